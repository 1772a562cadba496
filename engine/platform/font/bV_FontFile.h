#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The stored form of font files (".bvfnt"): the font's bytes in blocks as long as
// the font key, each byte raised by the key byte of its place in the block, and
// one filler byte after every whole block. The key table is stepped before each
// block, so equal blocks of the font do not look alike in the file.

inline constexpr size_t kFontKeyLength = 35;

// The key table of one file walk: built from the font-key setting.
class bV_FontKey
{
public:
    bV_FontKey();

    // Moves every entry on by the stepping function; done before each block.
    void Step();
    // The key byte of position uPos (0 .. kFontKeyLength - 1) in the current block.
    uint8_t ByteAt(size_t uPos) const { return static_cast<uint8_t>(m_aTable[uPos] & 0xFF); }

private:
    std::array<int32_t, kFontKeyLength> m_aTable{};
};

// The font bytes as a ".bvfnt" file holds them.
std::vector<uint8_t> ScrambleFont(const uint8_t* pFont, size_t uLength);
// The font bytes of a ".bvfnt" file.
std::vector<uint8_t> UnscrambleFont(const uint8_t* pFile, size_t uLength);

// True when the bytes are a TrueType or OpenType font (or a collection) whose
// table directory lists a table that runs past the end of the bytes: the file
// was cut short. FreeType opens such a font and quietly drops the lost tables.
bool IsSfntCutShort(const uint8_t* pFont, size_t uLength);
