/*
 * Finds where a text field's caret sits in its wrapped lines. PlaceCaret marks the glyph before
 * the caret on its own copy, lets Wrap insert line breaks and drop line-ending blanks while the
 * marker travels with them, then sums the widths line by line to find the marked glyph's line and
 * offset.
 */
#include "objects/bG_TextEditLayout.h"

#include <cstddef>

namespace
{
constexpr int32_t kLineBreak = 10;
constexpr int32_t kFirstIdeograph = 0x2E81;
constexpr int32_t kLastIdeograph = 0x9FFE;

bool EndsWord(int32_t iCode)
{
    switch (iCode)
    {
    case ' ':
    case kLineBreak:
    case '.':
    case ',':
    case '!':
    case '?':
    case ':':
    case ';':
        return true;
    default:
        return iCode >= kFirstIdeograph && iCode <= kLastIdeograph;
    }
}

// Inserts line breaks (code 10, no width) where the lines end. A blank dropped at a
// line's end hands its caret marker to the break.
std::vector<SGlyph> Wrap(const std::vector<SGlyph>& vGlyphs, int iMaxWidth)
{
    std::vector<SGlyph> vOut;
    size_t uLineStart = 0;
    size_t uWordStart = 0;
    int64_t iLineWidth = 0;
    int64_t iWordWidth = 0;
    for (size_t i = 0; i < vGlyphs.size(); ++i)
    {
        // The last glyph ends its word even when it is no word end, so the final word is placed.
        const bool bLast = i + 1 == vGlyphs.size();
        vOut.push_back(vGlyphs[i]);
        iWordWidth += vGlyphs[i].width;
        if (!EndsWord(vGlyphs[i].code) && !bLast)
            continue;
        if (vGlyphs[i].code == kLineBreak)
        {
            iLineWidth = iWordWidth = 0;
            uLineStart = uWordStart = vOut.size();
            continue;
        }
        // Strict less-than: a line exactly iMaxWidth wide wraps.
        if (iLineWidth + iWordWidth < iMaxWidth)
        {
            iLineWidth += iWordWidth;
            iWordWidth = 0;
            uWordStart = vOut.size();
            continue;
        }
        // The line ends before the word; a word too wide for an empty line is its line.
        const bool bWordAlone = uWordStart == uLineStart;
        size_t uLineEnd = bWordAlone ? vOut.size() : uWordStart;
        SGlyph lineBreak{"\n", kLineBreak, 0, false};
        if (uLineEnd > uLineStart && vOut[uLineEnd - 1].code == ' ')
        {
            lineBreak.marker = vOut[uLineEnd - 1].marker;
            vOut.erase(vOut.begin() + static_cast<ptrdiff_t>(uLineEnd - 1));
            --uLineEnd;
        }
        // A last word alone on its line gets no break after it, so the text ends without an empty
        // line.
        if (!(bWordAlone && bLast))
            vOut.insert(vOut.begin() + static_cast<ptrdiff_t>(uLineEnd), lineBreak);
        uLineStart = bWordAlone ? vOut.size() : uLineEnd + 1;
        iLineWidth = bWordAlone ? 0 : iWordWidth;
        iWordWidth = 0;
        uWordStart = vOut.size();
    }
    return vOut;
}
} // namespace

bG_CaretPlace PlaceCaret(std::vector<SGlyph> vGlyphs, int iCaret, int iMaxWidth)
{
    if (iCaret > 0 && iCaret <= static_cast<int>(vGlyphs.size()))
        vGlyphs[static_cast<size_t>(iCaret - 1)].marker = true;
    if (iMaxWidth >= 1)
        vGlyphs = Wrap(vGlyphs, iMaxWidth);

    bG_CaretPlace place;
    std::vector<int64_t> vLineWidths;
    int64_t iWidth = 0;
    for (size_t i = 0; i < vGlyphs.size(); ++i)
    {
        iWidth += vGlyphs[i].width;
        // A line break has no width and belongs to the line it ends, so a marker handed to it puts
        // the caret at that line's end.
        if (vGlyphs[i].marker)
        {
            place.iLine = static_cast<int>(vLineWidths.size());
            place.iX = iWidth;
        }
        if (vGlyphs[i].code == kLineBreak || i + 1 == vGlyphs.size())
        {
            vLineWidths.push_back(iWidth);
            iWidth = 0;
        }
    }
    if (vLineWidths.empty())
        vLineWidths.push_back(0);
    place.iLineCount = static_cast<int>(vLineWidths.size());
    place.iLineWidth = vLineWidths[static_cast<size_t>(place.iLine)];
    return place;
}
