#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded picture: 4 bytes per pixel in memory order blue, green, red, alpha,
// rows top to bottom, no padding.
struct bV_Image
{
    int iWidth = 0;
    int iHeight = 0;
    std::vector<uint8_t> vPixels;
    std::string sPath;  // for messages
};

// Largest side a decoder accepts; anything bigger is treated as a damaged file.
constexpr int kMaxImageSide = 16384;

// PNG: 8 bits per channel with alpha only. Logs and returns false on anything else.
bool DecodePng(const uint8_t* pBytes, size_t uSize, bV_Image& rImage);
// JPEG: decoded to RGB (greyscale is expanded), alpha 255.
bool DecodeJpeg(const uint8_t* pBytes, size_t uSize, bV_Image& rImage);

// Reads one image file through the file manager and decodes it with the given
// decoder. False when the file does not exist, cannot be read or does not decode.
using bV_ImageDecoder = bool (*)(const uint8_t*, size_t, bV_Image&);
bool ReadImageFile(const std::string& sFile, bV_ImageDecoder decode, bV_Image& rImage);
