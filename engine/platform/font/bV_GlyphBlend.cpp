#include "platform/font/bV_GlyphBlend.h"

#include <algorithm>
#include <utility>

namespace
{
// Truncates a channel value held at 0..255. The small lift keeps a value that is
// an exact integer in arithmetic (a colour laid over itself) from losing one to
// rounding noise.
uint8_t ChannelByte(double dValue)
{
    return static_cast<uint8_t>(std::clamp(dValue + 1e-6, 0.0, 255.0));
}

// The part [first, last) of a bitmap's rows (or columns) from iStart on that lies
// inside a canvas of iCanvas rows.
std::pair<int, int> InsideCanvas(int64_t iStart, int iLength, int iCanvas)
{
    return {static_cast<int>(std::clamp<int64_t>(-iStart, 0, iLength)),
            static_cast<int>(std::clamp<int64_t>(iCanvas - iStart, 0, iLength))};
}
}

void BlendCoverage(uint8_t* pPixel, float fR, float fG, float fB, int iCoverage)
{
    const int iC = std::clamp(iCoverage, 0, 255);
    const int iOldAlpha = pPixel[3];
    const double f = iC / 255.0;
    const double h = iOldAlpha / 255.0;
    const double a = iOldAlpha == 0 ? f : (1.0 - f) * h + f;
    // ((1 - f) h + f) * 255 in whole numbers: c + old (255 - c) / 255, truncated.
    pPixel[3] = static_cast<uint8_t>(iOldAlpha == 0 ? iC : iC + iOldAlpha * (255 - iC) / 255);
    if (a <= 0.0)
        return;
    const float aColor[3] = {fB, fG, fR};
    for (int k = 0; k < 3; ++k)
        pPixel[k] = ChannelByte((pPixel[k] / 255.0 * h * (1.0 - f) / a + f * aColor[k] / a) * 255.0);
}

void BlendBitmap(const bV_TextCanvas& rCanvas, const bV_GlyphBitmap& rBitmap, int64_t iPenX, int64_t iBaseline,
                 const float* pColor, float fAlpha)
{
    const int64_t iX = iPenX + rBitmap.iLeft;
    const int64_t iY = iBaseline - rBitmap.iTop;
    const auto [iFirstRow, iLastRow] = InsideCanvas(iY, rBitmap.iRows, rCanvas.iHeight);
    const auto [iFirstColumn, iLastColumn] = InsideCanvas(iX, rBitmap.iWidth, rCanvas.iWidth);
    for (int row = iFirstRow; row < iLastRow; ++row)
    {
        const uint8_t* pSource = rBitmap.vCoverage.data() + static_cast<size_t>(row) * rBitmap.iWidth;
        uint8_t* pRow = rCanvas.pPixels + static_cast<size_t>(iY + row) * rCanvas.iWidth * 4;
        for (int column = iFirstColumn; column < iLastColumn; ++column)
        {
            // Zero coverage changes nothing, whatever lies beneath.
            const int iCoverage = static_cast<int>(pSource[column] * fAlpha);
            if (iCoverage > 0)
                BlendCoverage(pRow + static_cast<size_t>(iX + column) * 4, pColor[0], pColor[1], pColor[2], iCoverage);
        }
    }
}
