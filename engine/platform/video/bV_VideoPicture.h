#pragma once

#include <cstdint>

// One decoded Y'CbCr picture as the decoder hands it out: three planes (luma, blue
// chroma, red chroma), each with its own size and stride, and the chroma layout.
// The planes belong to the decoder and stay valid until its next picture.
struct bV_VideoPlane
{
    int iWidth = 0;
    int iHeight = 0;
    int iStride = 0;
    const uint8_t* pData = nullptr;
};

// Chroma layouts, numbered as Theora numbers them.
enum bV_VideoChroma
{
    bV_VideoChroma420 = 0,  // chroma halved in both directions
    bV_VideoChroma422 = 2,  // chroma halved across
    bV_VideoChroma444 = 3,  // full-size chroma
};

struct bV_VideoPicture
{
    bV_VideoPlane aPlanes[3];
    int iFormat = bV_VideoChroma420;
};
