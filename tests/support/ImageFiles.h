#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Test pictures encoded with the real libraries, so decoders are checked against
// files the way an image editor writes them.

// PNG of iWidth x iHeight. vSamples holds the rows top first in PNG order for the
// colour type (RGBA, RGB, grey...), iBitDepth bits per sample (16-bit samples
// big-endian as in the file). bInterlace writes Adam7.
std::vector<uint8_t> EncodePng(int iWidth, int iHeight, int iColorType, int iBitDepth,
                               const std::vector<uint8_t>& vSamples, bool bInterlace = false);
// An 8-bit RGBA PNG from BGRA pixels (the engine's memory order).
std::vector<uint8_t> EncodePngFromBgra(int iWidth, int iHeight, const std::vector<uint8_t>& vBgra);
// An 8-bit palette PNG (a format the engine refuses).
std::vector<uint8_t> EncodePalettePng(int iWidth, int iHeight);

// JPEG with iComponents samples per pixel (1 grey, 3 RGB, 4 CMYK), rows top first.
std::vector<uint8_t> EncodeJpeg(int iWidth, int iHeight, int iComponents, const std::vector<uint8_t>& vSamples,
                                int iQuality = 100);

// A BGRA picture with a flat colour per pixel from a function of (x, y).
template <typename F>
std::vector<uint8_t> MakeBgra(int iWidth, int iHeight, F pixel)
{
    std::vector<uint8_t> vPixels(static_cast<size_t>(iWidth) * iHeight * 4);
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
        {
            const uint32_t uArgb = pixel(x, y);
            uint8_t* p = &vPixels[(static_cast<size_t>(y) * iWidth + x) * 4];
            p[0] = uArgb & 0xFF;
            p[1] = (uArgb >> 8) & 0xFF;
            p[2] = (uArgb >> 16) & 0xFF;
            p[3] = (uArgb >> 24) & 0xFF;
        }
    return vPixels;
}

bool WriteFileBytes(const std::string& sPath, const std::vector<uint8_t>& vBytes);
std::vector<uint8_t> ReadFileBytes(const std::string& sPath);
