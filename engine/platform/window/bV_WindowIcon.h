#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program's window icon, a 32-bit PNG among the game's assets, ready for the
// host window: 32-bit ARGB pixels, row 0 at the top.
struct bV_WindowIcon
{
    static constexpr const char* kPath = "assets/icon.png";

    std::vector<uint32_t> vArgb;
    int iWidth = 0;
    int iHeight = 0;

    // Reads and decodes the picture through the file manager. False without a
    // file manager or the file (a game without an icon is not an error); a file
    // that is not a 32-bit PNG is logged by the decoder.
    bool Read(const std::string& sPath);
};
