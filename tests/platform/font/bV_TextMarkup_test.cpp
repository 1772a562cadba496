// UTF-8 decoding and the markup that chooses faces and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font/bV_TextMarkup.h"

namespace
{
std::vector<uint32_t> Codes(const bV_GlyphList& rGlyphs)
{
    std::vector<uint32_t> vCodes;
    for (const bV_Glyph& rGlyph : rGlyphs)
        vCodes.push_back(rGlyph.code);
    return vCodes;
}

bV_GlyphList Decoded(const std::string& sText)
{
    bV_GlyphList vGlyphs;
    DecodeUtf8(sText.data(), sText.size(), vGlyphs);
    return vGlyphs;
}

bV_GlyphList Parsed(const std::string& sText)
{
    bV_GlyphList vGlyphs = Decoded(sText);
    ParseMarkup(vGlyphs);
    return vGlyphs;
}

std::string Text(const bV_GlyphList& rGlyphs)
{
    std::string sText;
    for (const bV_Glyph& rGlyph : rGlyphs)
        if (rGlyph.code != kGlyphEnd)
            sText += static_cast<char>(rGlyph.code);
    return sText;
}

// One letter per record: '.' for the style's face, 'r', 'b', 'i' or 'B' (bold italic).
std::string Styles(const bV_GlyphList& rGlyphs)
{
    std::string sStyles;
    for (const bV_Glyph& rGlyph : rGlyphs)
        if (rGlyph.code != kGlyphEnd)
            sStyles += ".rbiB"[rGlyph.style + 1];
    return sStyles;
}
}  // namespace

TEST(Utf8Test, SequencesOfOneToFourBytesBecomeCodePointsAndTheTextEndsWithZero)
{
    const struct
    {
        std::string sBytes;
        std::vector<uint32_t> vCodes;
    } aCases[] = {
        {"", {0}},
        {"Az", {'A', 'z', 0}},
        {"\xC3\xA9", {0xE9, 0}},
        {"\xE4\xB8\xAD\xE6\x96\x87", {0x4E2D, 0x6587, 0}},
        {"\xF0\x9F\x98\x80!", {0x1F600, '!', 0}},
        // Bytes that start no sequence stand for themselves.
        {"\x80\xFF\xF8", {0x80, 0xFF, 0xF8, 0}},
        // A sequence cut short by the end of the text ends the text there.
        {"A\xE4\xB8", {'A', 0}},
        {"A\xF0\x9F\x98", {'A', 0}},
        {"\xC3", {0}},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(Codes(Decoded(c.sBytes)), c.vCodes) << c.sBytes;
}

TEST(Utf8Test, ACutSequenceIsNeverReadPastTheEndOfTheText)
{
    // The lead byte is the last byte of a buffer that continues in memory: what
    // follows the given length must not be taken as continuation bytes.
    const char aBuffer[] = "x\xE4\xB8\xAD";
    bV_GlyphList vGlyphs;
    DecodeUtf8(aBuffer, 2, vGlyphs);
    EXPECT_EQ(Codes(vGlyphs), (std::vector<uint32_t>{'x', 0}));
}

TEST(MarkupTest, FaceTagsSetTheStyleUntilAnyClosingTag)
{
    const struct
    {
        const char* pMarkup;
        const char* pText;
        const char* pStyles;
    } aCases[] = {
        {"<b>Hello</b> world", "Hello world", "bbbbb......"},
        {"<b>ab</i>c", "abc", "bb."},  // any closing tag ends the face
        {"<i>a<bi>b</x>c", "abc", "iB."},
        {"a<u>b</u>c", "abc", "..."},  // unknown tags are dropped
        {"<B>x", "x", "."},  // tags are case sensitive
        {"<>x</>y", "xy", ".."},
        // A '<' without a later '>' is text, and so is everything after it.
        {"a<b", "a<b", "..."},
        {"<b>x<y", "x<y", "bbb"},
        {"a>b", "a>b", "..."},
    };
    for (const auto& c : aCases)
    {
        const bV_GlyphList vGlyphs = Parsed(c.pMarkup);
        EXPECT_EQ(Text(vGlyphs), c.pText) << c.pMarkup;
        EXPECT_EQ(Styles(vGlyphs), c.pStyles) << c.pMarkup;
        ASSERT_FALSE(vGlyphs.empty());
        EXPECT_EQ(vGlyphs.back().code, kGlyphEnd) << c.pMarkup;
    }
}

TEST(MarkupTest, ColourTagsColourTheRecordsUntilTheClosingColourTag)
{
    const bV_GlyphList vGlyphs = Parsed("<b><color r=\"1\" g=\"0.5\" b=\"0.25\">A</b>B</color>C");
    ASSERT_EQ(Text(vGlyphs), "ABC");
    EXPECT_TRUE(vGlyphs[0].hasColor);
    EXPECT_FLOAT_EQ(vGlyphs[0].r, 1.0f);
    EXPECT_FLOAT_EQ(vGlyphs[0].g, 0.5f);
    EXPECT_FLOAT_EQ(vGlyphs[0].b, 0.25f);
    EXPECT_EQ(vGlyphs[0].style, 1);  // the colour keeps the face
    EXPECT_TRUE(vGlyphs[1].hasColor);  // a face's closing tag keeps the colour
    EXPECT_FLOAT_EQ(vGlyphs[1].g, 0.5f);
    EXPECT_EQ(vGlyphs[1].style, -1);
    EXPECT_FALSE(vGlyphs[2].hasColor);
    EXPECT_FLOAT_EQ(vGlyphs[2].r, 1.0f);
    EXPECT_FLOAT_EQ(vGlyphs[2].g, 1.0f);
    EXPECT_FLOAT_EQ(vGlyphs[2].b, 1.0f);
}

TEST(MarkupTest, MissingOrBrokenColourAttributesReadAsZero)
{
    const struct
    {
        const char* pMarkup;
        float r, g, b;
    } aCases[] = {
        {"<color r=\"0.5\">x", 0.5f, 0.0f, 0.0f},
        {"<color>x", 0.0f, 0.0f, 0.0f},
        {"<color g=>x", 0.0f, 0.0f, 0.0f},
        {"<color b=\"x\" r=\"1\">x", 1.0f, 0.0f, 0.0f},
        {"<color r=\"2\" g=\"-1\" b=\"0.5\">x", 2.0f, -1.0f, 0.5f},
        {"<color g", 1.0f, 1.0f, 1.0f},  // no '>': text, not a tag
    };
    for (const auto& c : aCases)
    {
        const bV_GlyphList vGlyphs = Parsed(c.pMarkup);
        const bV_Glyph& rLast = vGlyphs[vGlyphs.size() - 2];
        EXPECT_FLOAT_EQ(rLast.r, c.r) << c.pMarkup;
        EXPECT_FLOAT_EQ(rLast.g, c.g) << c.pMarkup;
        EXPECT_FLOAT_EQ(rLast.b, c.b) << c.pMarkup;
    }
}
