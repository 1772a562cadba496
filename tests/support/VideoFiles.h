#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Test videos made with the real tools, so the decoder is checked against files the
// way a video editor writes them: Theora through Debian's ffmpeg and its libtheora
// encoder, .zalpha alpha planes through zlib.

// A picture of iWidth x iHeight pixels, 4 bytes each in memory order blue, green,
// red, alpha, rows top first.
using BgraPicture = std::vector<uint8_t>;

// An Ogg Theora file of the pictures at iFps pictures per second, with the chroma
// layout sPixelFormat ("yuv420p", "yuv422p" or "yuv444p") and the best quality.
// Empty when ffmpeg is missing or fails.
std::vector<uint8_t> EncodeTheora(const std::vector<BgraPicture>& vPictures, int iWidth, int iHeight, int iFps,
                                  const std::string& sPixelFormat = "yuv420p");

// The same in yuv420p with a Vorbis sound track beside the pictures, whose stream
// comes first in the file when bSoundFirst.
std::vector<uint8_t> EncodeTheoraWithSound(const std::vector<BgraPicture>& vPictures, int iWidth, int iHeight,
                                           int iFps, bool bSoundFirst);

// A grey Theora video whose luma carries each plane's alpha bytes (iWidth per row):
// what a .oggalpha file holds.
std::vector<uint8_t> EncodeAlphaVideo(const std::vector<std::vector<uint8_t>>& vPlanes, int iWidth, int iHeight,
                                      int iFps);

// A .zalpha file: per plane, its zlib-compressed bytes behind their little-endian
// int32 length.
std::vector<uint8_t> WriteZAlpha(const std::vector<std::vector<uint8_t>>& vPlanes);
// One block as it stands in a .zalpha file, with any length field (damaged files).
void AppendZAlphaBlock(std::vector<uint8_t>& vFile, int32_t iLength, const std::vector<uint8_t>& vData);
