/*
 * Scales and converts the picture kept for the desktop's window previews. AxisTaps works out, per
 * axis, which source pixels each new pixel covers and by what fraction; Scaled weights every
 * source pixel under a new one by the product of its row and column shares. IsValid gates each
 * operation, and OpaqueArgbTopDown turns the bottom-up byte rows into top-down ARGB numbers.
 */
#include "platform/window/bV_BitmapData.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// Which old pixels a new pixel covers along one axis, and by how much.
struct Tap
{
    int32_t iSource;
    float fWeight;
};

// For each of iTo new pixels, the old pixels (of iFrom) under its span with their
// share of it; the shares of one new pixel add up to 1.
std::vector<std::vector<Tap>> AxisTaps(int32_t iFrom, int32_t iTo)
{
    std::vector<std::vector<Tap>> vTaps(static_cast<size_t>(iTo));
    // Example: 3 pixels to 2 gives a scale of 1.5, so new pixel 0 spans 0 to 1.5 and takes old
    // pixel 0 at 1/1.5 ≈ 0.67 and old pixel 1 at 0.5/1.5 ≈ 0.33.
    const double dScale = static_cast<double>(iFrom) / iTo;
    for (int32_t i = 0; i < iTo; ++i)
    {
        const double dStart = i * dScale;
        const double dEnd = (i + 1) * dScale;
        // The last old pixel that the span reaches, held inside the picture.
        const auto iLast = std::min<int32_t>(iFrom - 1, static_cast<int32_t>(std::ceil(dEnd)) - 1);
        for (auto iSource = static_cast<int32_t>(dStart); iSource <= iLast; ++iSource)
        {
            const double dCover = std::min<double>(dEnd, iSource + 1) - std::max<double>(dStart, iSource);
            if (dCover > 0.0)
                vTaps[static_cast<size_t>(i)].push_back({iSource, static_cast<float>(dCover / dScale)});
        }
    }
    return vTaps;
}
} // namespace

bool bV_BitmapData::IsValid() const
{
    if (pixels.empty() || width <= 0 || height <= 0)
        return false;
    // The product is taken in 64 bits so that a large size cannot wrap before the comparison.
    return pixels.size() == static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
}

void bV_BitmapData::Clear()
{
    // Swapping with an empty vector frees the storage itself, which clear() alone would keep.
    std::vector<uint8_t>().swap(pixels);
    width = 0;
    height = 0;
}

bV_BitmapData bV_BitmapData::Scaled(int32_t iWidth, int32_t iHeight) const
{
    bV_BitmapData result;
    if (!IsValid() || iWidth <= 0 || iHeight <= 0)
        return result;
    // The same size gives a plain copy, with no weighting.
    if (iWidth == width && iHeight == height)
        return *this;
    const std::vector<std::vector<Tap>> vColumns = AxisTaps(width, iWidth);
    const std::vector<std::vector<Tap>> vRows = AxisTaps(height, iHeight);
    result.width = iWidth;
    result.height = iHeight;
    result.pixels.resize(static_cast<size_t>(iWidth) * static_cast<size_t>(iHeight) * 4u);
    uint8_t* pOut = result.pixels.data();
    for (const std::vector<Tap>& vRowTaps : vRows)
    {
        for (const std::vector<Tap>& vColumnTaps : vColumns)
        {
            float aSum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (const Tap& row : vRowTaps)
            {
                const uint8_t* pRow = &pixels[static_cast<size_t>(row.iSource) * static_cast<size_t>(width) * 4u];
                for (const Tap& column : vColumnTaps)
                {
                    const uint8_t* pPixel = pRow + static_cast<size_t>(column.iSource) * 4u;
                    const float fWeight = row.fWeight * column.fWeight;
                    for (int c = 0; c < 4; ++c)
                        aSum[c] += pPixel[c] * fWeight;
                }
            }
            for (int c = 0; c < 4; ++c)
                *pOut++ = static_cast<uint8_t>(std::clamp(std::lround(aSum[c]), 0L, 255L));
        }
    }
    return result;
}

std::vector<uint32_t> bV_BitmapData::OpaqueArgbTopDown() const
{
    std::vector<uint32_t> vArgb;
    if (!IsValid())
        return vArgb;
    vArgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Row height - 1 is the top one, as rows are stored bottom first.
    for (int32_t iRow = height - 1; iRow >= 0; --iRow)
    {
        const uint8_t* pPixel = &pixels[static_cast<size_t>(iRow) * static_cast<size_t>(width) * 4u];
        for (int32_t x = 0; x < width; ++x, pPixel += 4)
            vArgb.push_back(0xFF000000u | static_cast<uint32_t>(pPixel[2]) << 16 |
                            static_cast<uint32_t>(pPixel[1]) << 8 | pPixel[0]);
    }
    return vArgb;
}
