// Measuring and line breaking of bV_Font.
#include <algorithm>

#include "platform/font/bV_Font.h"

namespace
{
// A line may break after these: blanks, punctuation and the CJK ideographs,
// between any two of which Chinese and Japanese text can break.
bool IsBreakCharacter(uint32_t uCode)
{
    switch (uCode)
    {
    case ' ':
    case '.':
    case ',':
    case '!':
    case '?':
    case ':':
    case ';': return true;
    default: return uCode > 0x2E80 && uCode < 0x9FFF;
    }
}

// A line break that only the end of the text follows opens no further line.
bool EndsText(const bV_GlyphList& rGlyphs, size_t uIndex)
{
    return uIndex + 1 >= rGlyphs.size() || rGlyphs[uIndex + 1].code == kGlyphEnd;
}

// Inserts a line break before record uAt; its index.
size_t InsertBreak(bV_GlyphList& rGlyphs, size_t uAt)
{
    bV_Glyph lineBreak = rGlyphs[uAt == 0 ? 0 : uAt - 1];
    lineBreak.code = kGlyphLineBreak;
    rGlyphs.insert(rGlyphs.begin() + static_cast<std::ptrdiff_t>(uAt), lineBreak);
    return uAt;
}
}

void bV_Font::ResolveFaces(bV_GlyphList& rGlyphs, int iDefaultStyle) const
{
    int iPrevious = iDefaultStyle;
    for (bV_Glyph& rGlyph : rGlyphs)
    {
        const int iWanted = rGlyph.style < 0 ? iDefaultStyle : rGlyph.style;
        rGlyph.style = HasFace(iWanted) ? iWanted : iPrevious;
        iPrevious = rGlyph.style;
    }
}

int bV_Font::GetAdvance(uint32_t uCode, int iStyle)
{
    FT_Face pFace = FaceOf(iStyle);
    return pFace ? m_glyphs.Advance(pFace, iStyle, uCode) : 0;
}

int bV_Font::MeasureLine(const bV_GlyphList& rGlyphs, size_t uStart)
{
    int iWidth = 0;
    for (size_t i = uStart; i < rGlyphs.size(); ++i)
    {
        const uint32_t uCode = rGlyphs[i].code;
        if (uCode == kGlyphLineBreak || uCode == kGlyphEnd)
            break;
        iWidth += GetAdvance(uCode, rGlyphs[i].style);
    }
    return iWidth;
}

int bV_Font::WrapLines(bV_GlyphList& rGlyphs, int iMaxWidth, int& rWidest)
{
    // The line's width up to and including its last break opportunity, the width
    // since then, and where that opportunity is (the line's start before any).
    int iCommitted = 0;
    int iPending = 0;
    size_t uBreak = 0;
    int iLines = 1;
    rWidest = 0;
    size_t i = 0;
    while (i < rGlyphs.size() && rGlyphs[i].code != kGlyphEnd)
    {
        const bV_Glyph& rGlyph = rGlyphs[i];
        if (rGlyph.code == kGlyphLineBreak)
        {
            rWidest = std::max(rWidest, iCommitted + iPending);
            iCommitted = iPending = 0;
            if (!EndsText(rGlyphs, i))
            {
                ++iLines;
                uBreak = i;
            }
            ++i;
            continue;
        }
        const int iAdvance = GetAdvance(rGlyph.code, rGlyph.style);
        iPending += iAdvance;
        if (iMaxWidth < 1 || iCommitted + iPending <= iMaxWidth)
        {
            if (IsBreakCharacter(rGlyph.code))
            {
                uBreak = i;
                iCommitted += iPending;
                iPending = 0;
            }
            ++i;
            continue;
        }
        // Too wide: break the line and measure what follows the break again.
        if (iCommitted > 0)
        {
            iPending = 0;
            if (rGlyphs[uBreak].code == ' ')
            {
                rGlyphs[uBreak].code = kGlyphLineBreak;
                i = uBreak;
            }
            else
            {
                i = InsertBreak(rGlyphs, uBreak + 1);
            }
        }
        else if (uBreak + 1 < i)
        {
            // A word longer than the line: this character starts the next line.
            iPending -= iAdvance;
            i = InsertBreak(rGlyphs, i);
        }
        else
        {
            // Never an empty line: the character stays.
            i = InsertBreak(rGlyphs, i + 1);
        }
    }
    rWidest = std::max(rWidest, iCommitted + iPending);
    return iLines;
}
