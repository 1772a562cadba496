#include "platform/font/bV_GlyphBlend.h"

#include <algorithm>

namespace
{
// Truncates a channel value held at 0..255. The small lift keeps a value that is
// an exact integer in arithmetic (a colour laid over itself) from losing one to
// rounding noise.
uint8_t ChannelByte(double dValue)
{
    return static_cast<uint8_t>(std::clamp(dValue + 1e-6, 0.0, 255.0));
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

void BlendBitmap(const bV_TextCanvas& rCanvas, const bV_GlyphBitmap& rBitmap, int iPenX, int iBaseline,
                 const float* pColor, float fAlpha)
{
    const int iX = iPenX + rBitmap.iLeft;
    const int iY = iBaseline - rBitmap.iTop;
    const int iFirstRow = std::max(0, -iY);
    const int iLastRow = std::min(rBitmap.iRows, rCanvas.iHeight - iY);
    const int iFirstColumn = std::max(0, -iX);
    const int iLastColumn = std::min(rBitmap.iWidth, rCanvas.iWidth - iX);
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
