#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

// An 8-bit coverage bitmap of a glyph and where it sits: its top-left pixel is
// iLeft right of the pen and iTop above the baseline.
struct bV_GlyphBitmap
{
    int iLeft = 0;
    int iTop = 0;
    int iWidth = 0;
    int iRows = 0;
    std::vector<uint8_t> vCoverage;
};

// The glyphs of a font's faces at one size, each loaded from FreeType once: a
// paragraph measures every character, and then draws it up to four times (shadow,
// outlined shadow, outline, text).
class bV_GlyphCache
{
public:
    // Forgets every glyph: the faces' size changed.
    void Clear() { m_mGlyphs.clear(); }

    // Whole-pixel advance of the character; 0 when the face lacks it.
    int Advance(FT_Face pFace, int iStyle, uint32_t uCode);
    // The glyph filled, and outlined by the stroker (whose radius follows
    // iOutlineSize); empty when the face lacks it or it cannot be drawn.
    const bV_GlyphBitmap& Filled(FT_Face pFace, int iStyle, uint32_t uCode);
    const bV_GlyphBitmap& Stroked(FT_Face pFace, int iStyle, uint32_t uCode, FT_Stroker pStroker, int iOutlineSize);

private:
    struct Entry
    {
        bool bPresent = false;
        int iAdvance = 0;
        bool bFilled = false;
        bV_GlyphBitmap filled;
        int iStrokedSize = -1;  // the outline size `stroked` was made for; -1 none yet
        bV_GlyphBitmap stroked;
    };

    Entry& EntryOf(FT_Face pFace, int iStyle, uint32_t uCode);

    std::unordered_map<uint64_t, Entry> m_mGlyphs;
};
