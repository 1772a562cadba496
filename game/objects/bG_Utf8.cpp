/*
 * Converts between code points and UTF-8 for the text objects: EncodeUtf8 writes one code point,
 * DecodeUtf8Codes reads code points through the font markup's decoder, and SplitUtf8 cuts a string
 * into per-character byte strings.
 */
#include "objects/bG_Utf8.h"

#include "platform/font/bV_TextMarkup.h"

namespace
{
constexpr uint32_t kLastCode = 0x10FFFF;

char Byte(uint32_t uValue)
{
    return static_cast<char>(static_cast<unsigned char>(uValue));
}

// 10xxxxxx
bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How many continuation bytes a lead byte announces; 0 for any other byte.
size_t FollowingBytes(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0xC0 && u < 0xE0)
        return 1;
    if (u >= 0xE0 && u < 0xF0)
        return 2;
    if (u >= 0xF0 && u < 0xF8)
        return 3;
    return 0;
}
} // namespace

std::string EncodeUtf8(uint32_t uCode)
{
    std::string sOut;
    if (uCode < 0x80)
    {
        sOut += Byte(uCode);
    }
    else if (uCode < 0x800)
    {
        // Example: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        sOut += Byte(0xC0 | uCode >> 6);
        sOut += Byte(0x80 | (uCode & 0x3F));
    }
    else if (uCode <= 0xFFFF)
    {
        sOut += Byte(0xE0 | ((uCode >> 12) & 0x0F));
        sOut += Byte(0x80 | ((uCode >> 6) & 0x3F));
        sOut += Byte(0x80 | (uCode & 0x3F));
    }
    else if (uCode <= kLastCode)
    {
        sOut += Byte(0xF0 | ((uCode >> 18) & 0x07));
        sOut += Byte(0x80 | ((uCode >> 12) & 0x3F));
        sOut += Byte(0x80 | ((uCode >> 6) & 0x3F));
        sOut += Byte(0x80 | (uCode & 0x3F));
    }
    // A code above kLastCode gives an empty string, which callers take as no character.
    return sOut;
}

std::vector<uint32_t> DecodeUtf8Codes(const std::string& sText)
{
    bV_GlyphList vGlyphs;
    DecodeUtf8(sText.data(), sText.size(), vGlyphs);
    std::vector<uint32_t> vCodes;
    vCodes.reserve(vGlyphs.size());
    for (const bV_Glyph& glyph : vGlyphs)
        if (glyph.code != kGlyphEnd)
            vCodes.push_back(glyph.code);
    return vCodes;
}

std::vector<std::string> SplitUtf8(const std::string& sText)
{
    std::vector<std::string> vChars;
    for (size_t i = 0; i < sText.size();)
    {
        size_t uLength = 1;
        const size_t uAnnounced = FollowingBytes(sText[i]);
        // A lead byte takes only continuation bytes that are present, up to its announced count;
        // any other byte stands alone, so the pieces join back into the input.
        while (uLength <= uAnnounced && i + uLength < sText.size() && IsContinuation(sText[i + uLength]))
            ++uLength;
        vChars.push_back(sText.substr(i, uLength));
        i += uLength;
    }
    return vChars;
}
