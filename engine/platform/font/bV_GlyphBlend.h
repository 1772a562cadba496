#pragma once

#include <cstdint>

#include "platform/font/bV_GlyphCache.h"

// Where text is rasterized: 32-bit pixels in memory order blue, green, red, alpha,
// straight (not premultiplied) alpha, rows of iWidth pixels, top row first.
struct bV_TextCanvas
{
    uint8_t* pPixels;
    int iWidth;
    int iHeight;
};

// Lays a colour (components 0..1) with alpha iCoverage / 255 over one pixel. A
// coverage outside 0..255 is held at the nearer end.
void BlendCoverage(uint8_t* pPixel, float fR, float fG, float fB, int iCoverage);

// Blends a glyph whose pen is at (iPenX, iBaseline) in the colour (r, g, b), each
// coverage scaled by fAlpha (and truncated; fAlpha within ±255). Pixels outside the
// canvas are dropped at every edge, however far away the pen is.
void BlendBitmap(const bV_TextCanvas& rCanvas, const bV_GlyphBitmap& rBitmap, int64_t iPenX, int64_t iBaseline,
                 const float* pColor, float fAlpha);
