#pragma once

#include <cstdint>
#include <string>

// Writes pixels (4 bytes each, memory order blue, green, red, ignored alpha; rows of
// iWidth pixels, top first) as a JPEG file of quality 97. A failed open or write
// (bad folder, full disk) leaves no file behind and returns false.
bool WriteJpegFile(const uint8_t* pPixels, int iWidth, int iHeight, const std::string& sPath);
