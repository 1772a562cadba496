#include "platform/font/bV_TextMarkup.h"

#include <algorithm>
#include <string>

#include "core/values/bV_NumberText.h"

namespace
{
// How many continuation bytes follow a lead byte.
size_t FollowingBytes(uint8_t uLead)
{
    if (uLead >= 0xF0 && uLead <= 0xF7)
        return 3;
    if (uLead >= 0xE0 && uLead <= 0xEF)
        return 2;
    if (uLead >= 0xC0 && uLead <= 0xDF)
        return 1;
    return 0;
}

// The lead byte without its length marker.
uint32_t LeadBits(uint8_t uLead, size_t uFollowing)
{
    static constexpr uint8_t kMarker[4] = {0x00, 0xC0, 0xE0, 0xF0};
    return uLead ^ kMarker[uFollowing];
}

// The value of attribute cLetter in a colour tag written as r="1" g="0.5": the
// text from the letter to the next blank without the letter, '=' and the quotes.
// A missing or short attribute reads as 0.
float ParseMarkupNumber(const std::string& sTag, char cLetter)
{
    const size_t uStart = sTag.find(cLetter);
    if (uStart == std::string::npos)
        return 0.0f;
    const size_t uEnd = std::min(sTag.find(' ', uStart), sTag.size());
    if (uEnd - uStart < 4)
        return 0.0f;
    const std::string sNumber = sTag.substr(uStart + 3, uEnd - uStart - 4);
    return static_cast<float>(TextToDouble(sNumber.c_str()));
}

// Changes the face and colour that rState gives the records after the tag.
void ApplyTag(const std::string& sTag, bV_Glyph& rState)
{
    if (sTag == "b" || sTag == "i" || sTag == "bi")
    {
        rState.style = sTag == "b" ? 1 : sTag == "i" ? 2 : 3;
    }
    else if (!sTag.empty() && sTag[0] == '/')
    {
        if (sTag == "/color")
            rState.r = rState.g = rState.b = 1.0f, rState.hasColor = false;
        else
            rState.style = -1;
    }
    else if (sTag.find("color") != std::string::npos)
    {
        const std::string sAttributes = sTag.substr(std::min<size_t>(5, sTag.size()));
        rState.hasColor = true;
        rState.r = ParseMarkupNumber(sAttributes, 'r');
        rState.g = ParseMarkupNumber(sAttributes, 'g');
        rState.b = ParseMarkupNumber(sAttributes, 'b');
    }
}

// The index of the first '>' after uFrom; there must be one.
size_t FindTagEnd(const bV_GlyphList& rGlyphs, size_t uFrom)
{
    size_t i = uFrom + 1;
    while (rGlyphs[i].code != '>')
        ++i;
    return i;
}

// One past the index of the last '>', or 0 when there is none: a '<' before it opens a tag.
size_t TagsEnd(const bV_GlyphList& rGlyphs)
{
    for (size_t i = rGlyphs.size(); i > 0; --i)
        if (rGlyphs[i - 1].code == '>')
            return i;
    return 0;
}
}

void DecodeUtf8(const char* pBytes, size_t uLength, bV_GlyphList& rGlyphs)
{
    const auto* p = reinterpret_cast<const uint8_t*>(pBytes);
    for (size_t i = 0; i < uLength;)
    {
        const size_t uFollowing = FollowingBytes(p[i]);
        if (uFollowing >= uLength - i)
            break;
        uint32_t uCode = LeadBits(p[i], uFollowing);
        for (size_t k = 1; k <= uFollowing; ++k)
            uCode = uCode << 6 | (p[i + k] & 0x3F);
        rGlyphs.push_back(bV_Glyph{uCode});
        i += uFollowing + 1;
    }
    rGlyphs.push_back(bV_Glyph{kGlyphEnd});
}

void ParseMarkup(bV_GlyphList& rGlyphs)
{
    bV_Glyph state;  // the face and colour of the next character
    bV_GlyphList vOut;
    vOut.reserve(rGlyphs.size());
    const size_t uTagsEnd = TagsEnd(rGlyphs);
    size_t i = 0;
    while (i < rGlyphs.size())
    {
        if (rGlyphs[i].code == '<' && i + 1 < uTagsEnd)
        {
            const size_t uTagEnd = FindTagEnd(rGlyphs, i);
            // Tags are ASCII: any other character matches nothing.
            std::string sTag;
            for (size_t k = i + 1; k < uTagEnd; ++k)
                sTag += rGlyphs[k].code < 0x80 ? static_cast<char>(rGlyphs[k].code) : '\x7F';
            ApplyTag(sTag, state);
            i = uTagEnd + 1;
            continue;
        }
        state.code = rGlyphs[i++].code;
        vOut.push_back(state);
    }
    rGlyphs.swap(vOut);
}
