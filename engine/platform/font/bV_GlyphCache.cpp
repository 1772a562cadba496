/*
 * Caches per style and character an advance plus filled and stroked coverage. Keys hold no face or
 * size, so entries are right only while each style has one face and the cache is cleared on size
 * changes.
 */
#include "platform/font/bV_GlyphCache.h"

#include FT_GLYPH_H

#include <algorithm>

namespace
{
// Loads the character into the face's slot as an outline. False when the face
// lacks it (FreeType would load its "missing" glyph instead) or loading fails.
bool LoadGlyph(FT_Face pFace, uint32_t uCode)
{
    return FT_Get_Char_Index(pFace, uCode) != 0 && FT_Load_Char(pFace, uCode, FT_LOAD_NO_HINTING) == 0;
}

// Only 8-bit coverage is drawn; other pixel modes (bitmap-only fonts) give nothing.
bV_GlyphBitmap CopyBitmap(const FT_Bitmap& rBitmap, int iLeft, int iTop)
{
    bV_GlyphBitmap result;
    // A negative pitch gives an empty bitmap; rows are copied by pitch because a buffer row may be
    // longer than the width.
    if (rBitmap.pixel_mode != FT_PIXEL_MODE_GRAY || rBitmap.pitch < 0 || !rBitmap.buffer)
        return result;
    result.iLeft = iLeft;
    result.iTop = iTop;
    result.iWidth = static_cast<int>(rBitmap.width);
    result.iRows = static_cast<int>(rBitmap.rows);
    result.vCoverage.resize(static_cast<size_t>(result.iWidth) * result.iRows);
    for (int y = 0; y < result.iRows; ++y)
    {
        const uint8_t* pRow = rBitmap.buffer + static_cast<size_t>(y) * rBitmap.pitch;
        std::copy(pRow, pRow + result.iWidth, result.vCoverage.begin() + static_cast<ptrdiff_t>(y) * result.iWidth);
    }
    return result;
}
}

bV_GlyphCache::Entry& bV_GlyphCache::EntryOf(FT_Face pFace, int iStyle, uint32_t uCode)
{
    // Style in the high 32 bits, code point in the low: style 1 and 'A' give 0x100000041.
    const uint64_t uKey = static_cast<uint64_t>(static_cast<uint32_t>(iStyle)) << 32 | uCode;
    auto [it, bNew] = m_mGlyphs.try_emplace(uKey);
    // Only a new entry loads, so a character the face lacks stays cached as absent and is not
    // looked up again.
    if (bNew && LoadGlyph(pFace, uCode))
    {
        it->second.bPresent = true;
        // advance.x is in 26.6 units; the shift truncates, so 700 gives 10 pixels.
        it->second.iAdvance = static_cast<int>(pFace->glyph->advance.x >> 6);
    }
    return it->second;
}

int bV_GlyphCache::Advance(FT_Face pFace, int iStyle, uint32_t uCode)
{
    return EntryOf(pFace, iStyle, uCode).iAdvance;
}

const bV_GlyphBitmap& bV_GlyphCache::Filled(FT_Face pFace, int iStyle, uint32_t uCode)
{
    Entry& rEntry = EntryOf(pFace, iStyle, uCode);
    if (rEntry.bPresent && !rEntry.bFilled)
    {
        // Marked before rendering, so a failed render is not retried; the glyph is reloaded since
        // the slot holds whatever loaded last.
        rEntry.bFilled = true;
        if (LoadGlyph(pFace, uCode) && FT_Render_Glyph(pFace->glyph, FT_RENDER_MODE_NORMAL) == 0)
            rEntry.filled = CopyBitmap(pFace->glyph->bitmap, pFace->glyph->bitmap_left, pFace->glyph->bitmap_top);
    }
    return rEntry.filled;
}

const bV_GlyphBitmap& bV_GlyphCache::Stroked(FT_Face pFace, int iStyle, uint32_t uCode, FT_Stroker pStroker,
                                             int iOutlineSize)
{
    Entry& rEntry = EntryOf(pFace, iStyle, uCode);
    // Reused only for the same outline size; another size strokes afresh.
    if (!rEntry.bPresent || rEntry.iStrokedSize == iOutlineSize)
        return rEntry.stroked;
    rEntry.iStrokedSize = iOutlineSize;
    rEntry.stroked = {};
    FT_Glyph pGlyph = nullptr;
    // With destroy set, stroking and bitmap conversion replace pGlyph in place, so one
    // FT_Done_Glyph frees what it became.
    if (LoadGlyph(pFace, uCode) && FT_Get_Glyph(pFace->glyph, &pGlyph) == 0 &&
        FT_Glyph_Stroke(&pGlyph, pStroker, 1) == 0 &&
        FT_Glyph_To_Bitmap(&pGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0)
    {
        const auto pBitmap = reinterpret_cast<FT_BitmapGlyph>(pGlyph);
        rEntry.stroked = CopyBitmap(pBitmap->bitmap, pBitmap->left, pBitmap->top);
    }
    if (pGlyph)
        FT_Done_Glyph(pGlyph);
    return rEntry.stroked;
}
