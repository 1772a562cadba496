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

// One past the last record that is not code point 0: a line break at or after it
// opens no further line, since only the end of the text follows.
size_t ContentEnd(const bV_GlyphList& rGlyphs)
{
    size_t uEnd = rGlyphs.size();
    while (uEnd > 0 && rGlyphs[uEnd - 1].code == kGlyphEnd)
        --uEnd;
    return uEnd;
}

// A copy of the record as a line break: a break keeps the face and colour of the
// record it follows.
bV_Glyph BreakLike(const bV_Glyph& rGlyph)
{
    bV_Glyph lineBreak = rGlyph;
    lineBreak.code = kGlyphLineBreak;
    return lineBreak;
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

int64_t bV_Font::MeasureLine(const bV_GlyphList& rGlyphs, size_t uStart)
{
    int64_t iWidth = 0;
    for (size_t i = uStart; i < rGlyphs.size() && rGlyphs[i].code != kGlyphLineBreak; ++i)
        if (rGlyphs[i].code != kGlyphEnd)
            iWidth += GetAdvance(rGlyphs[i].code, rGlyphs[i].style);
    return iWidth;
}

// The lines are written into a new list, which holds what is laid out so far. A
// break at the line's last break opportunity drops the records after it, and they
// are read from the input again on the next line; no record is ever inserted in
// front of others, so the time grows with the text.
int bV_Font::WrapLines(bV_GlyphList& rGlyphs, int iMaxWidth, int64_t& rWidest)
{
    const size_t uContentEnd = ContentEnd(rGlyphs);
    bV_GlyphList vOut;
    vOut.reserve(rGlyphs.size());
    // The line's width up to and including its last break opportunity, the width
    // since then, where that opportunity is in the lines (the line's start before
    // any) and where it came from in the input.
    int64_t iCommitted = 0;
    int64_t iPending = 0;
    size_t uBreak = 0;
    size_t uBreakInput = 0;
    int iLines = 1;
    rWidest = 0;
    // Ends the line with the break just written; uNext is the input record after it.
    const auto endLine = [&](size_t uNext) {
        rWidest = std::max(rWidest, iCommitted + iPending);
        iCommitted = iPending = 0;
        if (uNext < uContentEnd)
        {
            ++iLines;
            uBreak = vOut.size() - 1;
        }
    };
    size_t i = 0;
    while (i < rGlyphs.size())
    {
        const bV_Glyph& rGlyph = rGlyphs[i];
        if (rGlyph.code == kGlyphLineBreak || rGlyph.code == kGlyphEnd)
        {
            vOut.push_back(rGlyph);
            if (rGlyph.code == kGlyphLineBreak)
                endLine(i + 1);
            ++i;
            continue;
        }
        const int iAdvance = GetAdvance(rGlyph.code, rGlyph.style);
        iPending += iAdvance;
        if (iMaxWidth < 1 || iCommitted + iPending <= iMaxWidth)
        {
            vOut.push_back(rGlyph);
            if (IsBreakCharacter(rGlyph.code))
            {
                uBreak = vOut.size() - 1;
                uBreakInput = i;
                iCommitted += iPending;
                iPending = 0;
            }
            ++i;
            continue;
        }
        if (iCommitted > 0)
        {
            // Too wide: the line breaks at its last opportunity, a blank becoming the
            // break, and what followed it is measured again on the next line.
            iPending = 0;
            vOut.resize(uBreak + 1);
            if (vOut.back().code == ' ')
                vOut.back().code = kGlyphLineBreak;
            else
                vOut.push_back(BreakLike(vOut.back()));
            i = uBreakInput + 1;
            endLine(i);
        }
        else if (uBreak + 1 < vOut.size())
        {
            // A word longer than the line: this character starts the next line.
            iPending -= iAdvance;
            vOut.push_back(BreakLike(vOut.back()));
            endLine(i);
        }
        else
        {
            // Never an empty line: the character stays.
            vOut.push_back(rGlyph);
            vOut.push_back(BreakLike(rGlyph));
            ++i;
            endLine(i);
        }
    }
    rWidest = std::max(rWidest, iCommitted + iPending);
    rGlyphs.swap(vOut);
    return iLines;
}
