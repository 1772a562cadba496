#pragma once

#include <cstdint>
#include <vector>

// A picture of the scene that the platform engine keeps for the desktop's window
// previews: height rows of width 32-bit pixels in the device's byte order (blue,
// green, red, alpha), the bottom row first.
struct bV_BitmapData
{
    std::vector<uint8_t> pixels; // owned; its length is the picture's byte size
    int32_t width = 0;
    int32_t height = 0;

    // A picture with pixels whose byte size is exactly width x height x 4.
    bool IsValid() const;
    // Frees the pixels and zeroes the size.
    void Clear();
    // The picture stretched to iWidth x iHeight, each new pixel the average of the
    // area of the old picture that it covers (halftoning, so that a thumbnail keeps
    // thin lines as a shade rather than dropping them). An invalid picture or size
    // gives an empty one.
    bV_BitmapData Scaled(int32_t iWidth, int32_t iHeight) const;
    // The pixels as ARGB numbers, the top row first, fully opaque: the scene as the
    // screen shows it, over black.
    std::vector<uint32_t> OpaqueArgbTopDown() const;
};
