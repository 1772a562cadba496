/*
 * Converts decoded Y'CbCr planes into blue, green, red, alpha bytes. Five 256-entry tables, built
 * at compile time, hold each matrix term already multiplied by 256; Red, Green and Blue add the
 * terms, and Saturate shifts back by 8 and clamps. ChromaShifts turns a chroma layout into column
 * and row shifts for the two chroma planes, and Covers checks that each plane holds every sample
 * the area reads. RowReader binds one row of every plane so that each pixel is only an index.
 * ConvertVideoPicture validates the colour picture and any alpha picture before it walks the rows.
 */
#include "platform/video/bV_VideoColour.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace
{
using Table = std::array<int32_t, 256>;

template <typename F>
constexpr Table MakeTable(F term)
{
    Table table{};
    for (int i = 0; i < 256; ++i)
        table[i] = term(i);
    return table;
}

// Terms of the matrix, scaled by 256, indexed by the sample; the luma term carries
// the rounding half.
constexpr Table kY = MakeTable([](int i) { return 298 * (i - 16) + 128; });
constexpr Table kCrR = MakeTable([](int i) { return 409 * (i - 128); });
constexpr Table kCrG = MakeTable([](int i) { return 208 * (i - 128); });
constexpr Table kCbG = MakeTable([](int i) { return 100 * (i - 128); });
constexpr Table kCbB = MakeTable([](int i) { return 516 * (i - 128); });

inline uint8_t Saturate(int32_t iScaled)
{
    // Y = 235 with neutral chroma gives 298 * 219 + 128 = 65390, which shifts to 255. Y = 16 with
    // Cr = 0 gives 128 - 52352 = -52224, which shifts to -204 and clamps to 0.
    return static_cast<uint8_t>(std::clamp(iScaled >> 8, 0, 255));
}

inline uint8_t Red(int iY, int iCr)
{
    return Saturate(kY[iY] + kCrR[iCr]);
}

inline uint8_t Green(int iY, int iCb, int iCr)
{
    // Green subtracts both chroma terms, whereas red and blue each add a single one.
    return Saturate(kY[iY] - kCrG[iCr] - kCbG[iCb]);
}

inline uint8_t Blue(int iY, int iCb)
{
    return Saturate(kY[iY] + kCbB[iCb]);
}

struct Shifts
{
    int iColumn = 0;
    int iRow = 0;
};

bool ChromaShifts(int iFormat, Shifts& rOut)
{
    switch (iFormat)
    {
    // 4:2:0 halves chroma in both directions, 4:2:2 halves only columns and 4:4:4 halves neither.
    case bV_VideoChroma420: rOut = {1, 1}; return true;
    case bV_VideoChroma422: rOut = {1, 0}; return true;
    case bV_VideoChroma444: rOut = {0, 0}; return true;
    default: return false;
    }
}

// The picture has planes that hold every sample the area reads.
bool Covers(const bV_VideoPicture& rPicture, const Shifts& shifts, int iWidth, int iHeight)
{
    for (int i = 0; i < 3; ++i)
    {
        const bV_VideoPlane& plane = rPicture.aPlanes[i];
        const int iColumnShift = i == 0 ? 0 : shifts.iColumn;
        const int iRowShift = i == 0 ? 0 : shifts.iRow;
        // The last sample read in each plane is (size - 1) shifted. For a 4:2:0 area 321 wide,
        // luma needs 321 columns and chroma needs 161, since 320 >> 1 is 160.
        if (!plane.pData || plane.iWidth <= ((iWidth - 1) >> iColumnShift) ||
            plane.iHeight <= ((iHeight - 1) >> iRowShift))
            return false;
    }
    return true;
}

const uint8_t* Row(const bV_VideoPlane& rPlane, int iRow)
{
    // The row is widened before the multiply, so a large row times stride is not computed in int.
    return rPlane.pData + static_cast<ptrdiff_t>(iRow) * rPlane.iStride;
}

// One picture's rows, chroma already placed for the row being read.
struct RowReader
{
    const bV_VideoPicture* pPicture = nullptr;
    Shifts shifts;

    void Bind(int iRow)
    {
        pY = Row(pPicture->aPlanes[0], iRow);
        // Under 4:2:0, luma rows 4 and 5 both read chroma row 2.
        pCb = Row(pPicture->aPlanes[1], iRow >> shifts.iRow);
        pCr = Row(pPicture->aPlanes[2], iRow >> shifts.iRow);
    }
    int Y(int iColumn) const { return pY[iColumn]; }
    int Cb(int iColumn) const { return pCb[iColumn >> shifts.iColumn]; }
    int Cr(int iColumn) const { return pCr[iColumn >> shifts.iColumn]; }

    const uint8_t* pY = nullptr;
    const uint8_t* pCb = nullptr;
    const uint8_t* pCr = nullptr;
};
}  // namespace

void ConvertVideoPicture(const bV_VideoPicture& rPicture, const bV_VideoAlpha& rAlpha, int iWidth, int iHeight,
                         uint8_t* pOut, int iRowLength)
{
    // The empty shifts are filled by ChromaShifts before any row is bound.
    RowReader colour{&rPicture, {}};
    if (!pOut || iWidth <= 0 || iHeight <= 0 || !ChromaShifts(rPicture.iFormat, colour.shifts) ||
        !Covers(rPicture, colour.shifts, iWidth, iHeight))
        return;
    // A row length of 0 means tight output rows.
    if (iRowLength == 0)
        iRowLength = iWidth;

    RowReader alpha{rAlpha.pPicture, {}};
    // Alpha bytes take precedence over an alpha video. An alpha video must pass the same layout
    // and coverage checks as the colour picture, or every pixel stays opaque.
    const bool bAlphaVideo = !rAlpha.pBytes && rAlpha.pPicture && ChromaShifts(rAlpha.pPicture->iFormat, alpha.shifts) &&
                             Covers(*rAlpha.pPicture, alpha.shifts, iWidth, iHeight);

    for (int r = 0; r < iHeight; ++r)
    {
        colour.Bind(r);
        if (bAlphaVideo)
            alpha.Bind(r);
        // Alpha bytes are always iWidth per row, whatever the output row length.
        const uint8_t* pAlphaBytes = rAlpha.pBytes ? rAlpha.pBytes + static_cast<size_t>(r) * iWidth : nullptr;
        uint8_t* pPixel = pOut + static_cast<size_t>(r) * iRowLength * 4;
        for (int c = 0; c < iWidth; ++c, pPixel += 4)
        {
            uint8_t uAlpha = 255;
            if (pAlphaBytes)
                uAlpha = pAlphaBytes[c];
            else if (bAlphaVideo)
                uAlpha = Red(alpha.Y(c), alpha.Cr(c));
            pPixel[3] = uAlpha;
            // A transparent pixel skips the colour conversion entirely.
            if (uAlpha == 0)
                continue;
            const int iY = colour.Y(c);
            const int iCb = colour.Cb(c);
            const int iCr = colour.Cr(c);
            pPixel[0] = Blue(iY, iCb);
            pPixel[1] = Green(iY, iCb, iCr);
            pPixel[2] = Red(iY, iCr);
        }
    }
}
