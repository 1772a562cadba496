#pragma once

#include <cstdint>

#include "platform/video/bV_VideoPicture.h"

// Y'CbCr to 32-bit pixels with the studio-range BT.601 matrix in 8.8 fixed point:
// integer lookups, additions and shifts per pixel, each result clamped to a byte
// (a full-range sample can overshoot 0..255 by well over a hundred).

// Where a converted pixel's alpha comes from: the bytes of a .zalpha picture (iWidth
// per row), else the red value of an alpha video's picture, else opaque.
struct bV_VideoAlpha
{
    const uint8_t* pBytes = nullptr;
    const bV_VideoPicture* pPicture = nullptr;
};

// Converts the iWidth x iHeight top-left area of the picture into pOut, 4 bytes per
// pixel in memory order blue, green, red, alpha, iRowLength pixels per output row (0
// means iWidth). A pixel whose alpha is 0 keeps the colour bytes pOut held. Nothing is
// written when the picture has no planes yet, its planes are smaller than the area or
// its chroma layout is unknown; an alpha picture that does not cover the area counts
// as opaque.
void ConvertVideoPicture(const bV_VideoPicture& rPicture, const bV_VideoAlpha& rAlpha, int iWidth, int iHeight,
                         uint8_t* pOut, int iRowLength);
