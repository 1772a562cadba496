// Text rendered by bV_Font, compared pixel by pixel with what the layout rules
// give when the same glyphs are taken straight from the source fonts: texture
// sizes, pen positions and baselines, which face drew a run, colours, wrapping,
// alignment, outline and shadow, and clipping at the texture's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <map>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "host/gpu/texture.h"
#include "platform/font/bV_Font.h"
#include "platform/font/bV_FontFile.h"
#include "platform/font/bV_TextStyle.h"
#include "platform/texture/bV_GeneratedTexture.h"
#include "support/FileSandbox.h"
#include "support/TestFonts.h"
#include "support/TextureDevice.h"

namespace
{
// Most layout numbers below follow from this size: texture height 20 × 1.5 = 30, width margin 20 /
// 2 = 10, left pen 20 / 4 = 5, first baseline 20.
constexpr int kSize = 20;

// A rendered text texture's pixels, read back from the device.
struct Rendered
{
    int iWidth = 0;
    int iHeight = 0;
    std::vector<uint32_t> vArgb;

    // Row-major: pixel (x, y) is at y × width + x, the product taken in size_t.
    uint32_t Argb(int x, int y) const { return vArgb[static_cast<size_t>(y) * iWidth + x]; }
    // Alpha is the top byte of the packed 0xAARRGGBB value.
    uint8_t Alpha(int x, int y) const { return static_cast<uint8_t>(Argb(x, y) >> 24); }
};

// Copies device texture 0 into packed ARGB values; a lock that fails gives an empty 0 × 0 result,
// which the callers' size checks then reject.
Rendered ReadBack(const bV_GeneratedTexture& rTexture)
{
    Rendered result;
    bV_DeviceTexture& rDevice = *rTexture.GetDeviceTexture(0);
    bvhost::gpu::LockedRect locked;
    if (bvhost::gpu::Failed(rDevice.LockRect(locked, bvhost::gpu::LockFlags::ReadOnly)))
        return result;
    result.iWidth = static_cast<int>(rTexture.GetWidth());
    result.iHeight = static_cast<int>(rTexture.GetHeight());
    for (int y = 0; y < result.iHeight; ++y)
    {
        // Rows are stepped by the lock's pitch, which may be larger than width × 4.
        const auto* pRow = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.iPitch;
        for (int x = 0; x < result.iWidth; ++x)
        {
            const uint8_t* p = pRow + x * 4;
            // Each pixel is stored as blue, green, red, alpha bytes and packed here as alpha, red,
            // green, blue from the high byte down.
            result.vArgb.push_back(static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
                                   static_cast<uint32_t>(p[1]) << 8 | p[0]);
        }
    }
    rDevice.UnlockRect();
    return result;
}

// Rounds up to an even number: 21 gives 22 & ~1 = 22, while 20 gives 21 & ~1 = 20.
int EvenUp(int iValue)
{
    return (iValue + 1) & ~1;
}

// Only the alignment (0 left, 1 centre, 2 right, as Layout reads it) and kSize are set; every
// other field keeps bV_TextStyle's defaults.
bV_TextStyle Style(int iAlign = 0)
{
    bV_TextStyle style;
    style.align = iAlign;
    style.fontsize = kSize;
    return style;
}

// How many pixels' alpha differ from the map; the first difference in rWhere.
int AlphaDifferences(const Rendered& rRendered, const AlphaMap& rExpected, std::string& rWhere)
{
    // Walks only the expected map's area, so the rendered size must already match, as the macro
    // below asserts; iDifferent++ == 0 is true only for the first difference, so rWhere describes
    // that one.
    int iDifferent = 0;
    for (int y = 0; y < rExpected.Height(); ++y)
        for (int x = 0; x < rExpected.Width(); ++x)
            if (rRendered.Alpha(x, y) != rExpected.At(x, y) && iDifferent++ == 0)
                rWhere = std::string("(") + std::to_string(x) + ", " + std::to_string(y) + "): " +
                         std::to_string(rRendered.Alpha(x, y)) + " drawn, " + std::to_string(rExpected.At(x, y)) +
                         " expected";
    return iDifferent;
}

// ASSERT_EQ returns from the calling test on a size mismatch, which stops the rest of a loop's
// cases and keeps AlphaDifferences from reading past vArgb; do/while(false) makes the macro one
// statement.
#define EXPECT_ALPHA_MATCHES(rendered, expected, context)                                                   \
    do                                                                                                     \
    {                                                                                                      \
        const Rendered& rDrawn = (rendered);                                                               \
        const AlphaMap& rWanted = (expected);                                                              \
        ASSERT_EQ(rDrawn.iWidth, rWanted.Width()) << context;                                              \
        ASSERT_EQ(rDrawn.iHeight, rWanted.Height()) << context;                                            \
        std::string sWhere;                                                                                \
        EXPECT_EQ(AlphaDifferences(rDrawn, rWanted, sWhere), 0) << context << ": first at " << sWhere;     \
    } while (false)

// A piece of an expected line: text in one face.
struct TextRun
{
    TestFace eFace;
    std::u32string sText;
};
}  // namespace

class FontTest : public ::testing::Test
{
protected:
    // InstallSansFont gives this path a face for every style, as the hub test below checks; other
    // fonts are installed by the tests that use them.
    FontTest() { InstallSansFont(m_env.Assets(), "assets/fonts/sans"); }

    // Fonts come from the hub, so repeated calls for one path return the same object.
    std::shared_ptr<bV_Font> Font(const std::string& sPath = "assets/fonts/sans")
    {
        return m_env.Hub().GetFont(sPath);
    }

    // A missing font or a refused text gives an empty 0 × 0 result here rather than a failure; the
    // callers' size checks catch it.
    Rendered Render(const std::string& sText, int iMaxWidth, const bV_TextStyle& rStyle,
                    const std::string& sFont = "assets/fonts/sans")
    {
        std::shared_ptr<bV_Font> pFont = Font(sFont);
        if (!pFont)
            return {};
        std::shared_ptr<bV_GeneratedTexture> pTexture = pFont->RenderText(sText, iMaxWidth, rStyle);
        return pTexture ? ReadBack(*pTexture) : Rendered{};
    }

    // Reference faces are built on first use at kSize and kept for the fixture's life, so the
    // references handed out stay valid.
    const ReferenceFace& Face(TestFace eFace)
    {
        std::unique_ptr<ReferenceFace>& rFace = m_mFaces[static_cast<int>(eFace)];
        if (!rFace)
            rFace = std::make_unique<ReferenceFace>(eFace, kSize);
        return *rFace;
    }

    // The sum of the runs' widths, each measured in its own face.
    int Width(const std::vector<TextRun>& rLine)
    {
        int iWidth = 0;
        for (const TextRun& rRun : rLine)
            iWidth += Face(rRun.eFace).Width(rRun.sText);
        return iWidth;
    }

    // The alpha bV_Font's layout gives lines of runs: a texture fontsize × 1.5 high
    // plus a line step for each further line, as wide as the widest line (at least
    // iWidest) plus half the font size; each line from its aligned pen position.
    AlphaMap Layout(const std::vector<std::vector<TextRun>>& rLines, int iAlign, float fLineSpacing = 1.0f,
                    int iWidest = 0)
    {
        for (const auto& rLine : rLines)
            iWidest = std::max(iWidest, Width(rLine));
        const int iLines = static_cast<int>(rLines.size());
        // Only the lines after the first add a step, and the unrounded kSize × spacing is summed
        // before the height is truncated once.
        const float fHeight = kSize * 1.5f + (iLines < 2 ? 0.0f : kSize * fLineSpacing * (iLines - 1));
        AlphaMap map(EvenUp(iWidest + kSize / 2), EvenUp(static_cast<int>(fHeight)));
        int iBaseline = kSize;
        for (const auto& rLine : rLines)
        {
            const int iLineWidth = Width(rLine);
            int iPen = kSize / 4;
            if (iAlign == 1)
                iPen = (map.Width() - iLineWidth) / 2;
            else if (iAlign == 2)
                iPen = map.Width() - kSize / 4 - iLineWidth;
            for (const TextRun& rRun : rLine)
                iPen = map.LayText(Face(rRun.eFace), rRun.sText, iPen, iBaseline);
            // The baseline step is truncated on its own: spacing 1.75 steps by 35.
            iBaseline += static_cast<int>(kSize * fLineSpacing);
        }
        return map;
    }

    // Lines of one face.
    AlphaMap Layout(TestFace eFace, const std::vector<std::u32string>& rLines, int iAlign, int iWidest = 0)
    {
        // Each line becomes one run in the given face.
        std::vector<std::vector<TextRun>> vLines;
        for (const std::u32string& sLine : rLines)
            vLines.push_back({{eFace, sLine}});
        return Layout(vLines, iAlign, 1.0f, iWidest);
    }

    FreeTypeScope m_freeType;  // outlives the hub and the fonts in it
    TextureDevice m_env;
    // Keyed by the TestFace value and filled by Face on first use.
    std::map<int, std::unique_ptr<ReferenceFace>> m_mFaces;
};

TEST_F(FontTest, TextureSizeFollowsTheLineCountAndTheWidestLine)
{
    const ReferenceFace& rSans = Face(TestFace::Sans);
    // The widest of the three letters sets the width when lines go up at negative spacing.
    const int iWidestLetter = std::max({rSans.Width(U"a"), rSans.Width(U"b"), rSans.Width(U"c")});
    const struct
    {
        const char* pText;
        float fLineSpacing;
        int iWidth;
        int iHeight;
    } aCases[] = {
        {"Hello", 1.0f, EvenUp(rSans.Width(U"Hello") + 10), 30},
        {"", 1.0f, 10, 30},
        {"a\nbb\nc", 1.2f, EvenUp(rSans.Width(U"bb") + 10), 78},  // truncate(30 + 48)
        {"a\nb", 2.5f, EvenUp(std::max(rSans.Width(U"a"), rSans.Width(U"b")) + 10), 80},
        {"Hi\n", 1.0f, EvenUp(rSans.Width(U"Hi") + 10), 30},  // a closing line break opens no line
        {"\n\nx", 1.0f, EvenUp(rSans.Width(U"x") + 10), 70},
        {"a\nb\nc", -1.0f, EvenUp(iWidestLetter + 10), 2},  // lines going up: the smallest texture
    };
    // No width limit is given, so the line count comes only from line breaks.
    for (const auto& c : aCases)
    {
        bV_TextStyle style = Style();
        style.linespacing = c.fLineSpacing;
        const Rendered rendered = Render(c.pText, 0, style);
        EXPECT_EQ(rendered.iWidth, c.iWidth) << c.pText;
        EXPECT_EQ(rendered.iHeight, c.iHeight) << c.pText;
    }
    // Odd sizes: 21 × 1.5 = 31.5, truncated to 31 and rounded up to 32; 21 / 2 = 10.
    bV_TextStyle style = Style();
    style.fontsize = 21;
    // A reference face at size 21 measures the expected width, apart from the fixture's size-20
    // cache.
    const ReferenceFace sans21(TestFace::Sans, 21);
    const Rendered rendered = Render("x", 0, style);
    EXPECT_EQ(rendered.iHeight, 32);
    EXPECT_EQ(rendered.iWidth, EvenUp(sans21.Width(U"x") + 10));
}

TEST_F(FontTest, EachRunIsMeasuredAndDrawnWithTheFaceItsMarkupChose)
{
    using F = TestFace;
    const struct
    {
        const char* pMarkup;
        int iFontType;
        std::vector<TextRun> vRuns;
    } aCases[] = {
        {"<b>Hello</b> world", 0, {{F::SansBold, U"Hello"}, {F::Sans, U" world"}}},
        {"<b>Hello</i> world", 0, {{F::SansBold, U"Hello"}, {F::Sans, U" world"}}},
        {"<i>Wave</i><bi>Wave", 0, {{F::SansItalic, U"Wave"}, {F::SansBoldItalic, U"Wave"}}},
        // A closing tag returns to the style's own face, whichever that is.
        {"<b>AV</b>AV", 2, {{F::SansBold, U"AV"}, {F::SansItalic, U"AV"}}},
    };
    // Layout draws the expected runs in their faces one after another, so a wrong face shows both
    // in the width and in the pixels.
    for (const auto& c : aCases)
    {
        bV_TextStyle style = Style();
        // Font type 2 makes the untagged runs italic, as the last case expects.
        style.fonttype = c.iFontType;
        EXPECT_ALPHA_MATCHES(Render(c.pMarkup, 0, style), Layout({c.vRuns}, 0), c.pMarkup);
    }
}

TEST_F(FontTest, AStyleWithoutItsOwnFaceMeasuresAndDrawsWithTheFaceBeforeIt)
{
    // This font has only the regular and italic faces, so bold and bold italic must fall back.
    InstallFace(m_env.Assets(), "assets/fonts/two", bV_Font::kRegular, TestFace::Sans);
    InstallFace(m_env.Assets(), "assets/fonts/two", bV_Font::kItalic, TestFace::SansItalic);
    std::shared_ptr<bV_Font> pTwo = Font("assets/fonts/two");
    ASSERT_TRUE(pTwo);
    EXPECT_TRUE(pTwo->HasFace(bV_Font::kRegular));
    EXPECT_FALSE(pTwo->HasFace(bV_Font::kBold));
    EXPECT_TRUE(pTwo->HasFace(bV_Font::kItalic));
    EXPECT_FALSE(pTwo->HasFace(bV_Font::kBoldItalic));

    using F = TestFace;
    // Bold falls back to regular, and bold inside italic to italic.
    const std::vector<TextRun> vRuns = {{F::Sans, U"Hello "}, {F::SansItalic, U"World"}, {F::SansItalic, U"Wide"}};
    EXPECT_ALPHA_MATCHES(Render("<b>Hello</b> <i>World<b>Wide", 0, Style(), "assets/fonts/two"),
                         Layout({vRuns}, 0), "bold falls back");

    // The style's own face must exist; markup cannot stand in for it.
    bV_TextStyle bold = Style();
    bold.fonttype = bV_Font::kBold;
    // Without a bold face the text is refused outright even though its markup asks only for
    // italic; 7 is no style at all and is refused too.
    EXPECT_FALSE(pTwo->RenderText("<i>x</i>", 0, bold));
    bold.fonttype = 7;
    EXPECT_FALSE(pTwo->RenderText("x", 0, bold));
}

TEST_F(FontTest, ColourTagsColourTheirRunAndTheRestTakesTheStyleColour)
{
    bV_TextStyle style = Style();
    style.fontcolor_r = 0.0f;
    style.fontcolor_g = 0.0f;
    style.fontcolor_b = 1.0f;
    // The first H is tagged red; the second takes the style's blue.
    const Rendered rendered = Render("<color r=\"1\" g=\"0\" b=\"0\">H</color>H", 0, style);
    const ReferenceFace& rSans = Face(TestFace::Sans);
    AlphaMap first(rendered.iWidth, rendered.iHeight);
    // LayText returns the pen after the first H, where the second one starts.
    const int iSecondPen = first.LayText(rSans, U"H", kSize / 4, kSize);
    AlphaMap second(rendered.iWidth, rendered.iHeight);
    second.LayText(rSans, U"H", iSecondPen, kSize);
    int iRed = 0;
    int iBlue = 0;
    for (int y = 0; y < rendered.iHeight; ++y)
        for (int x = 0; x < rendered.iWidth; ++x)
        {
            // Only pixels fully covered by one H and not at all by the other are checked, which
            // leaves antialiased edges and any overlap out.
            if (first.At(x, y) == 255 && second.At(x, y) == 0)
            {
                ++iRed;
                EXPECT_EQ(rendered.Argb(x, y), 0xFFFF0000u) << x << ", " << y;
            }
            if (second.At(x, y) == 255 && first.At(x, y) == 0)
            {
                ++iBlue;
                EXPECT_EQ(rendered.Argb(x, y), 0xFF0000FFu) << x << ", " << y;
            }
        }
    // More than 20 pixels of each colour keep the test from passing on empty sets.
    EXPECT_GT(iRed, 20);
    EXPECT_GT(iBlue, 20);
}

TEST_F(FontTest, LinesWrapAfterBreakCharactersAndInsideWordsTooLong)
{
    const ReferenceFace& rSans = Face(TestFace::Sans);
    const struct
    {
        const char* pText;
        int iMaxWidth;
        std::vector<std::u32string> vLines;
    } aCases[] = {
        // Never wrapped without a width.
        {"abcd efgh", 0, {U"abcd efgh"}},
        {"abcd efgh", -5, {U"abcd efgh"}},
        // The blank becomes the break; the width still counts it.
        {"abcd efgh", rSans.Width(U"abcd e"), {U"abcd ", U"efgh"}},
        {"abcd efgh", rSans.Width(U"abcd efgh"), {U"abcd efgh"}},
        // Punctuation stays at the end of its line.
        {"one,two", rSans.Width(U"one,tw"), {U"one,", U"two"}},
        {"Why?Yes!", rSans.Width(U"Why?Ye"), {U"Why?", U"Yes!"}},
        // A word longer than the line is cut, and no line stays empty; the first
        // line keeps its second character (its start counts as a break position).
        {"abcdefgh", 1, {U"a", U"b", U"c", U"d", U"e", U"f", U"g", U"h"}},
        {"abcdefgh", rSans.Width(U"a") + 1, {U"ab", U"c", U"d", U"e", U"f", U"g", U"h"}},
        {"abcdefgh", rSans.Width(U"abcde"), {U"abcde", U"fgh"}},
        {"ab\ncdefgh", rSans.Width(U"cde"), {U"ab", U"cde", U"fgh"}},
        {"ab cdefghijkl", rSans.Width(U"ab cde"), {U"ab ", U"cdefg", U"hijkl"}},
    };
    // Layout puts each expected line on its own baseline, so both where a line breaks and which
    // characters it keeps must match.
    for (const auto& c : aCases)
        EXPECT_ALPHA_MATCHES(Render(c.pText, c.iMaxWidth, Style()), Layout(TestFace::Sans, c.vLines, 0),
                             c.pText << " at " << c.iMaxWidth);
}

TEST_F(FontTest, ChineseWrapsBetweenAnyTwoIdeographsAndKeepsACommaOnItsLine)
{
    InstallFace(m_env.Assets(), "assets/fonts/cjk", bV_Font::kRegular, TestFace::Cjk);
    const ReferenceFace& rCjk = Face(TestFace::Cjk);
    // Without the ideograph in the face every width would be zero and the cases would show
    // nothing.
    ASSERT_GT(rCjk.Advance(U'\u4E2D'), 0);
    const struct
    {
        const char* pText;
        int iMaxWidth;
        std::vector<std::u32string> vLines;
    } aCases[] = {
        {"中文中文中文", rCjk.Width(U"中文中") - 1, {U"中文", U"中文", U"中文"}},
        {"中文中文中文", rCjk.Width(U"中文中"), {U"中文中", U"文中文"}},
        {"中文中文、中文", rCjk.Width(U"中文中文、"), {U"中文中文、", U"中文"}},
        {"中文中文中文", 0, {U"中文中文中文"}},
    };
    // One pixel short of three ideographs only two fit a line; the ideographic comma stays at the
    // end of the line it closes.
    for (const auto& c : aCases)
        EXPECT_ALPHA_MATCHES(Render(c.pText, c.iMaxWidth, Style(), "assets/fonts/cjk"),
                             Layout(TestFace::Cjk, c.vLines, 0), c.pText << " at " << c.iMaxWidth);
}

TEST_F(FontTest, LinesAreAlignedWithinTheTexture)
{
    using F = TestFace;
    // Left starts at pen 5, centre splits the spare width, right ends 5 from the edge.
    for (int iAlign : {0, 1, 2})
    {
        EXPECT_ALPHA_MATCHES(Render("i\nWWWW\n<b>mm", 0, Style(iAlign)),
                             Layout({{{F::Sans, U"i"}}, {{F::Sans, U"WWWW"}}, {{F::SansBold, U"mm"}}}, iAlign),
                             "align " << iAlign);
        // A wrapped line is aligned without the blank it broke at, which the
        // texture's width still counts.
        const int iMax = Face(F::Sans).Width(U"ab c");
        // The texture width counts "ab " through iWidest, while the line is aligned by "ab" alone.
        EXPECT_ALPHA_MATCHES(Render("ab cd", iMax, Style(iAlign)),
                             Layout(F::Sans, {U"ab", U"cd"}, iAlign, Face(F::Sans).Width(U"ab ")),
                             "wrapped, align " << iAlign);
    }
}

TEST_F(FontTest, LineSpacingStepsTheBaselines)
{
    bV_TextStyle style = Style();
    // The baseline steps by int(20 × 1.75) = 35 and the height is EvenUp(30 + 35) = 66.
    style.linespacing = 1.75f;
    EXPECT_ALPHA_MATCHES(Render("Ag\nAg", 0, style),
                         Layout({{{TestFace::Sans, U"Ag"}}, {{TestFace::Sans, U"Ag"}}}, 0, 1.75f), "spacing 1.75");
}

TEST_F(FontTest, OutlineAndShadowAreDrawnUnderTheText)
{
    const ReferenceFace& rSans = Face(TestFace::Sans);
    const std::u32string sText = U"Ho";
    // The pens of H and o: the left margin kSize / 4, then that plus H's advance.
    const int aPens[2] = {kSize / 4, kSize / 4 + rSans.Advance(U'H')};
    const struct
    {
        const char* pName;
        bool bOutline;
        bool bShadow;
    } aCases[] = {{"outline", true, false}, {"shadow", false, true}, {"both", true, true}};
    for (const auto& c : aCases)
    {
        bV_TextStyle style = Style();
        style.display_outline = c.bOutline;
        style.outline_size = 3;
        style.outline_alpha = 0.75f;
        style.display_shadow = c.bShadow;
        style.shadow_pos_x = 4.9f;  // truncated to 4
        style.shadow_pos_y = 3.0f;
        style.shadow_alpha = 0.5f;

        // One line at size 20: 30 high, and the text's width plus 10 wide.
        AlphaMap expected(EvenUp(rSans.Width(sText) + kSize / 2), 30);
        // The expected layers go down in this order: the shadow's outline and fill at (+4, +3)
        // with 0.5, then the outline at 0.75, then the text.
        if (c.bShadow)
            for (int k = 0; k < 2; ++k)
            {
                if (c.bOutline)
                    expected.LayGlyph(rSans.Stroked(sText[k], 3), aPens[k] + 4, kSize + 3, 0.5f);
                expected.LayGlyph(rSans.Filled(sText[k]), aPens[k] + 4, kSize + 3, 0.5f);
            }
        if (c.bOutline)
            for (int k = 0; k < 2; ++k)
                expected.LayGlyph(rSans.Stroked(sText[k], 3), aPens[k], kSize, 0.75f);
        for (int k = 0; k < 2; ++k)
            expected.LayGlyph(rSans.Filled(sText[k]), aPens[k], kSize);
        EXPECT_ALPHA_MATCHES(Render("Ho", 0, style), expected, c.pName);
    }
}

TEST_F(FontTest, EachRenderUsesTheGlyphsOfItsOwnSizeAndOutline)
{
    // One font renders at one size after another: nothing of an earlier size or
    // outline may show in a later text.
    const struct
    {
        int iSize;
        int iOutline;
    } aRenders[] = {{20, 3}, {31, 3}, {20, 1}, {20, 3}};
    // The last render repeats the first after a thinner outline, so glyphs kept from the render
    // before would show.
    for (const auto& r : aRenders)
    {
        // A new reference face per size; the texture is EvenUp(int(size × 1.5)) high, 30 for 20
        // and 46 for 31, and size / 2 wider than the text.
        const ReferenceFace face(TestFace::Sans, r.iSize);
        bV_TextStyle style = Style();
        style.fontsize = r.iSize;
        style.display_outline = true;
        style.outline_size = r.iOutline;
        AlphaMap expected(EvenUp(face.Width(U"Ho") + r.iSize / 2), EvenUp(static_cast<int>(r.iSize * 1.5f)));
        const int aPens[2] = {r.iSize / 4, r.iSize / 4 + face.Advance(U'H')};
        expected.LayGlyph(face.Stroked(U'H', r.iOutline), aPens[0], r.iSize);
        expected.LayGlyph(face.Stroked(U'o', r.iOutline), aPens[1], r.iSize);
        expected.LayGlyph(face.Filled(U'H'), aPens[0], r.iSize);
        expected.LayGlyph(face.Filled(U'o'), aPens[1], r.iSize);
        EXPECT_ALPHA_MATCHES(Render("Ho", 0, style), expected, "size " << r.iSize << ", outline " << r.iOutline);
    }
}

TEST_F(FontTest, OutlineAndShadowHaveTheirColoursWhereOnlyTheyCover)
{
    const ReferenceFace& rSans = Face(TestFace::Sans);
    bV_TextStyle style = Style();
    style.display_outline = true;
    style.outline_size = 4;  // two pixels out: wide enough to cover pixels wholly
    style.outline_color_g = 1.0f;
    style.display_shadow = true;
    style.shadow_pos_x = 6.0f;
    style.shadow_pos_y = 6.0f;
    style.shadow_color_b = 1.0f;
    const Rendered rendered = Render("O", 0, style);
    AlphaMap text(rendered.iWidth, rendered.iHeight);
    text.LayGlyph(rSans.Filled(U'O'), kSize / 4, kSize);
    AlphaMap outline(rendered.iWidth, rendered.iHeight);
    outline.LayGlyph(rSans.Stroked(U'O', 4), kSize / 4, kSize);
    AlphaMap shadow(rendered.iWidth, rendered.iHeight);
    // With the outline on, the shadow takes the stroked shape, moved by (6, 6).
    shadow.LayGlyph(rSans.Stroked(U'O', 4), kSize / 4 + 6, kSize + 6);
    int aSeen[3] = {};
    for (int y = 0; y < rendered.iHeight; ++y)
        for (int x = 0; x < rendered.iWidth; ++x)
        {
            // Each pixel is sorted by its topmost full layer: text in the style's unchanged
            // colour, which is white here, outline green where the text leaves it bare, shadow
            // blue where neither covers it.
            const uint32_t uPixel = rendered.Argb(x, y);
            if (text.At(x, y) == 255)
            {
                ++aSeen[0];
                EXPECT_EQ(uPixel, 0xFFFFFFFFu) << "text at " << x << ", " << y;
            }
            else if (outline.At(x, y) == 255 && text.At(x, y) == 0)
            {
                ++aSeen[1];
                EXPECT_EQ(uPixel, 0xFF00FF00u) << "outline at " << x << ", " << y;
            }
            else if (shadow.At(x, y) == 255 && outline.At(x, y) == 0 && text.At(x, y) == 0)
            {
                ++aSeen[2];
                EXPECT_EQ(uPixel, 0xFF0000FFu) << "shadow at " << x << ", " << y;
            }
        }
    // Each colour must appear on more than 10 pixels for its check to mean anything.
    for (int iSeen : aSeen)
        EXPECT_GT(iSeen, 10);
}

TEST_F(FontTest, GlyphsPastAnEdgeOfTheTextureAreClippedThere)
{
    const ReferenceFace& rSans = Face(TestFace::Sans);
    const struct
    {
        float fX;
        float fY;
    } aOffsets[] = {{30.0f, 0.0f}, {-30.0f, 0.0f}, {0.0f, 25.0f}, {0.0f, -25.0f}, {12.0f, 9.0f}};
    // Offsets of ±30 and ±25 push the shadow past each edge of the texture in turn; the last one
    // keeps it partly inside.
    for (const auto& offset : aOffsets)
    {
        bV_TextStyle style = Style();
        style.display_shadow = true;
        style.shadow_pos_x = offset.fX;
        style.shadow_pos_y = offset.fY;
        AlphaMap expected(EvenUp(rSans.Width(U"WM") + kSize / 2), 30);
        // The shadow goes down first so the text lies over it, at the same truncated offset the
        // font uses.
        expected.LayText(rSans, U"WM", kSize / 4 + static_cast<int>(offset.fX), kSize + static_cast<int>(offset.fY));
        expected.LayText(rSans, U"WM", kSize / 4, kSize);
        EXPECT_ALPHA_MATCHES(Render("WM", 0, style), expected, "shadow at " << offset.fX << ", " << offset.fY);
    }
}

TEST_F(FontTest, FontsComeFromTheHubOnceAndMissingOnesAreToldAndTriedAgain)
{
    std::shared_ptr<bV_Font> pFont = Font();
    ASSERT_TRUE(pFont);
    EXPECT_EQ(pFont->GetName(), "assets/fonts/sans");
    // A backslashed path finds the same font object, and so does the generic Get with the font
    // kind.
    EXPECT_EQ(m_env.Hub().GetFont("assets\\fonts\\sans"), pFont);
    EXPECT_EQ(m_env.Hub().Get("assets/fonts/sans", bV_ResKind_Font), pFont);
    for (int iStyle = 0; iStyle < bV_Font::kStyleCount; ++iStyle)
        EXPECT_TRUE(pFont->HasFace(iStyle)) << iStyle;

    const std::string sMissing = "Error: font assets/fonts/none could not find \"assets/fonts/none\" file to load!";
    // A missing font is looked up again on each request, so its error is logged twice and nothing
    // is kept in the hub.
    EXPECT_FALSE(Font("assets/fonts/none"));
    EXPECT_FALSE(Font("assets/fonts/none"));
    EXPECT_EQ(m_env.Assets().LogCount(sMissing), 2);
    EXPECT_FALSE(m_env.Assets().LogContains("file not found"));
    EXPECT_FALSE(m_env.Hub().Find("assets/fonts/none"));
    // A default-constructed font carries the name dummyfont.
    EXPECT_EQ(bV_Font().GetName(), "dummyfont");
}

TEST_F(FontTest, FilesThatAreNoWholeFontGiveNoFaceAndALoggedError)
{
    const std::string sBytes = ReadWholeFile(SourceFontPath(TestFace::Sans));
    const std::vector<uint8_t> vSource(sBytes.begin(), sBytes.end());
    // The first nine tenths of the source font, scrambled below so that it gets as far as the
    // cut-short check.
    const std::vector<uint8_t> vCut(vSource.begin(), vSource.begin() + static_cast<std::ptrdiff_t>(vSource.size() * 9 / 10));
    const std::string sWords = "This is no font at all, only some words.";
    const struct
    {
        const char* pName;
        std::vector<uint8_t> vFile;
        const char* pError;
    } aCases[] = {
        {"words", ScrambleFont(reinterpret_cast<const uint8_t*>(sWords.data()), sWords.size()), "is not a font"},
        {"unscrambled", vSource, "is not a font"},
        {"cut", ScrambleFont(vCut.data(), vCut.size()), "is cut short"},
    };
    // Words and an unscrambled font fail as no font, the shortened one as cut short; each case
    // also logs that the font as a whole could not be found.
    for (const auto& c : aCases)
    {
        const std::string sPath = std::string("assets/fonts/") + c.pName;
        m_env.Assets().WriteAsset(sPath + ".bvfnt", c.vFile);
        EXPECT_FALSE(Font(sPath)) << c.pName;
        EXPECT_TRUE(m_env.Assets().LogContains("Error: font file \"" + sPath + ".bvfnt\" " + c.pError)) << c.pName;
        EXPECT_TRUE(m_env.Assets().LogContains("Error: font " + sPath + " could not find")) << c.pName;

        // Beside a good face, the broken one is only missing.
        InstallFace(m_env.Assets(), sPath, bV_Font::kBold, TestFace::SansBold);
        // Each case uses a new path, so this load sees the good bold face beside the broken
        // regular one.
        std::shared_ptr<bV_Font> pFont = Font(sPath);
        ASSERT_TRUE(pFont) << c.pName;
        EXPECT_FALSE(pFont->HasFace(bV_Font::kRegular)) << c.pName;
        // The default style asks for the regular face, which is missing, so nothing renders.
        EXPECT_FALSE(pFont->RenderText("x", 0, Style())) << c.pName;
    }
}

TEST_F(FontTest, SizesBelowOnePixelRenderNothing)
{
    // Sizes 0 and -20 are both refused; only the message for -20 is checked.
    for (int iSize : {0, -20})
    {
        bV_TextStyle style = Style();
        style.fontsize = iSize;
        EXPECT_FALSE(Font()->RenderText("x", 0, style)) << iSize;
    }
    EXPECT_TRUE(m_env.Assets().LogContains("Error: font assets/fonts/sans can not render text at size -20"));
}

// Numbers that no texture could show (not finite, or far beyond its largest side)
// draw as the nearest number that can be shown, or as the key's default for NaN.
TEST_F(FontTest, StyleNumbersThatCanNotBeDrawnDrawAsTheNearestThatCan)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* pKey;
        float bV_TextStyle::*pField;
        float fValue;
        float fDrawnAs;
    } aCases[] = {
        {"linespacing", &bV_TextStyle::linespacing, kNaN, 1.0f},
        {"linespacing", &bV_TextStyle::linespacing, -kInf, -16384.0f},
        {"linespacing", &bV_TextStyle::linespacing, 1e30f, 16384.0f},
        {"shadow_pos_x", &bV_TextStyle::shadow_pos_x, kNaN, 0.0f},
        {"shadow_pos_x", &bV_TextStyle::shadow_pos_x, kInf, 32768.0f},
        {"shadow_pos_y", &bV_TextStyle::shadow_pos_y, -1e30f, -32768.0f},
        {"fontcolor_r", &bV_TextStyle::fontcolor_r, kNaN, 1.0f},
        {"shadow_color_g", &bV_TextStyle::shadow_color_g, kNaN, 0.0f},
        {"outline_color_b", &bV_TextStyle::outline_color_b, kNaN, 0.0f},
        {"shadow_aplha", &bV_TextStyle::shadow_alpha, kNaN, 1.0f},
        {"shadow_aplha", &bV_TextStyle::shadow_alpha, kInf, 255.0f},
        {"outline_alpha", &bV_TextStyle::outline_alpha, -1e30f, -255.0f},
    };
    const struct
    {
        int iValue;
        int iDrawnAs;
    } aOutlines[] = {{INT_MAX, 1024}, {INT_MIN, 0}, {-3, 0}};
    // Shadow, outline and coloured text are all on, so each held number has something visible to
    // change.
    bV_TextStyle base = Style();
    base.display_shadow = true;
    base.shadow_pos_x = 3.0f;
    base.shadow_pos_y = 2.0f;
    base.shadow_color_r = 0.5f;
    base.display_outline = true;
    base.outline_size = 2;
    base.outline_color_g = 0.5f;
    base.fontcolor_b = 0.25f;
    // Renders both styles in turn and wants their sizes and every pixel equal: the out-of-range
    // value must draw exactly as its held value.
    const auto expectSame = [this](const bV_TextStyle& rWrong, const bV_TextStyle& rHeld, const std::string& sWhat) {
        const Rendered drawn = Render("Ag\nWy", 0, rWrong);
        const Rendered expected = Render("Ag\nWy", 0, rHeld);
        EXPECT_EQ(drawn.iWidth, expected.iWidth) << sWhat;
        EXPECT_EQ(drawn.iHeight, expected.iHeight) << sWhat;
        EXPECT_TRUE(drawn.vArgb == expected.vArgb) << sWhat;
    };
    // The pointer to a member lets one loop set the same float in the wrong style and the held
    // one.
    for (const auto& c : aCases)
    {
        bV_TextStyle wrong = base;
        wrong.*c.pField = c.fValue;
        bV_TextStyle held = base;
        held.*c.pField = c.fDrawnAs;
        expectSame(wrong, held, std::string(c.pKey) + " " + std::to_string(c.fValue));
    }
    // outline_size is an int held to 0 … 1024: INT_MAX draws as 1024, INT_MIN and -3 as 0.
    for (const auto& c : aOutlines)
    {
        bV_TextStyle wrong = base;
        wrong.outline_size = c.iValue;
        bV_TextStyle held = base;
        held.outline_size = c.iDrawnAs;
        expectSame(wrong, held, "outline_size " + std::to_string(c.iValue));
    }
}

// A texture is bounded by its bytes as well as its side, and a size whose line
// alone is higher than any texture is refused before anything is measured.
TEST_F(FontTest, TextsLargerThanATextureMayBeAreRefusedAndLogged)
{
    // For the size just too high, one line needs 10924 × 1.5 = 16386 rows, while 10923 × 1.5
    // truncates to 16384.
    const struct
    {
        const char* pWhat;
        int iSize;
        std::string sText;
        const char* pLogged;
    } aCases[] = {
        {"16228 x 16350 pixels, 1 GiB", 10900, "W", "a text of 16228 x 16350 pixels is too large for a texture"},
        {"a size no line fits", INT_MAX, "x", "can not render text at fontsize 2147483647"},
        {"a size just too high", 10924, "x", "can not render text at fontsize 10924"},
        // Wider than any int counts pixels: 1.5 million wide letters at size 2000.
        {"one line of 1.5 million letters", 2000, std::string(1500000, 'W'), "pixels is too large for a texture"},
    };
    for (const auto& c : aCases)
    {
        // The log is cleared per case so that each message is checked against its own render.
        m_env.Assets().ClearLog();
        bV_TextStyle style = Style();
        style.fontsize = c.iSize;
        EXPECT_FALSE(Font()->RenderText(c.sText, 0, style)) << c.pWhat;
        EXPECT_TRUE(m_env.Assets().LogContains(c.pLogged)) << c.pWhat;
    }
    // The largest size whose line fits still renders; a text of 16 Mi pixels does too.
    bV_TextStyle style = Style();
    style.fontsize = 2700;
    EXPECT_TRUE(Font()->RenderText("i", 0, style));
}

// Code point 0 draws nothing and takes no room, and what follows it is measured as
// it is drawn.
TEST_F(FontTest, TextAfterANulCharacterIsMeasuredAsItIsDrawn)
{
    const struct
    {
        std::string sWithNul;
        std::string sWithout;
    } aCases[] = {
        {std::string("ab\0cd", 5), "abcd"},
        {std::string("\0\0W", 3), "W"},
        {std::string("ab\0\ncd", 6), "ab\ncd"},
        {std::string("ab\n\0", 4), "ab\n"},
        {std::string("ab c\0d ef", 9), "ab cd ef"},
    };
    // The wrap width fits "ab cd", so every case is checked both unwrapped and wrapped, centred.
    const int iWrap = Face(TestFace::Sans).Width(U"ab cd");
    for (const auto& c : aCases)
        for (int iMaxWidth : {0, iWrap})
        {
            // The same text without its zero bytes is what is expected: the same size and every
            // pixel equal.
            const Rendered drawn = Render(c.sWithNul, iMaxWidth, Style(1));
            const Rendered expected = Render(c.sWithout, iMaxWidth, Style(1));
            EXPECT_EQ(drawn.iWidth, expected.iWidth) << c.sWithout << " at " << iMaxWidth;
            EXPECT_EQ(drawn.iHeight, expected.iHeight) << c.sWithout << " at " << iMaxWidth;
            EXPECT_TRUE(drawn.vArgb == expected.vArgb) << c.sWithout << " at " << iMaxWidth;
        }
}

namespace
{
// The wrapping rule as first written, breaking the list in place: each break is
// inserted into the records, and after a break at a blank or after a break
// character the records that followed it are measured again.
int WrapInPlace(bV_Font& rFont, bV_GlyphList& rGlyphs, int iMaxWidth, int64_t& rWidest)
{
    // Blanks, the punctuation . , ! ? : ; and code points strictly between 0x2E80 and 0x9FFF are
    // break positions.
    const auto isBreak = [](uint32_t u) {
        return u == ' ' || u == '.' || u == ',' || u == '!' || u == '?' || u == ':' || u == ';' ||
               (u > 0x2E80 && u < 0x9FFF);
    };
    // The new record copies the one before uAt (the first when uAt is 0) so that it carries a
    // style, becomes a line break, and uAt is returned so scanning resumes on that break.
    const auto insertBreak = [&rGlyphs](size_t uAt) {
        bV_Glyph lineBreak = rGlyphs[uAt == 0 ? 0 : uAt - 1];
        lineBreak.code = kGlyphLineBreak;
        rGlyphs.insert(rGlyphs.begin() + static_cast<std::ptrdiff_t>(uAt), lineBreak);
        return uAt;
    };
    // iCommitted is the line's width up to and including its last break character, iPending the
    // width since then; uBreak is the last break position and starts at 0, so a line's start
    // counts as one.
    int64_t iCommitted = 0;
    int64_t iPending = 0;
    size_t uBreak = 0;
    int iLines = 1;
    rWidest = 0;
    for (size_t i = 0; i < rGlyphs.size() && rGlyphs[i].code != kGlyphEnd;)
    {
        // A line break records the finished line's width; it opens a new line only when a record
        // other than the end follows, so a closing line break adds none.
        if (rGlyphs[i].code == kGlyphLineBreak)
        {
            rWidest = std::max(rWidest, iCommitted + iPending);
            iCommitted = iPending = 0;
            if (i + 1 < rGlyphs.size() && rGlyphs[i + 1].code != kGlyphEnd)
            {
                ++iLines;
                uBreak = i;
            }
            ++i;
            continue;
        }
        const int iAdvance = rFont.GetAdvance(rGlyphs[i].code, rGlyphs[i].style);
        iPending += iAdvance;
        // A width below 1 never wraps.
        if (iMaxWidth < 1 || iCommitted + iPending <= iMaxWidth)
        {
            if (isBreak(rGlyphs[i].code))
            {
                uBreak = i;
                iCommitted += iPending;
                iPending = 0;
            }
            ++i;
        }
        else if (iCommitted > 0)
        {
            // Overflow after a break position: a blank there becomes the line break itself and
            // scanning restarts at it, so what followed is measured again; after any other break
            // character a break is inserted behind it.
            iPending = 0;
            if (rGlyphs[uBreak].code == ' ')
                rGlyphs[uBreak].code = kGlyphLineBreak, i = uBreak;
            else
                i = insertBreak(uBreak + 1);
        }
        else if (uBreak + 1 < i)
        {
            // Overflow with nothing committed but characters since the break: the overflowing
            // glyph is taken out of the width before the break in front of it records the line's
            // width.
            iPending -= iAdvance;
            i = insertBreak(i);
        }
        else
        {
            // The glyph is the first of its line, so the break goes after it and no line stays
            // empty. For "abcdefgh" at width advance(a) + 1, a fits, then b overflows with uBreak
            // = 0 and i = 1, so the break follows b and the first line is "ab".
            i = insertBreak(i + 1);
        }
    }
    // The last line ends without a break record, so its width is taken here.
    rWidest = std::max(rWidest, iCommitted + iPending);
    return iLines;
}
}  // namespace

// Random texts of words, blanks, punctuation, ideographs, faces and line breaks at
// many widths break exactly where the rule applied in place breaks them.
TEST_F(FontTest, WrappingBreaksWhereTheRuleAppliedInPlaceBreaks)
{
    // The cjk path gets a bold face too, so <b> in the random texts switches to a face with other
    // advances.
    InstallFace(m_env.Assets(), "assets/fonts/cjk", bV_Font::kRegular, TestFace::Cjk);
    InstallFace(m_env.Assets(), "assets/fonts/cjk", bV_Font::kBold, TestFace::SansBold);
    std::shared_ptr<bV_Font> pFont = Font("assets/fonts/cjk");
    ASSERT_TRUE(pFont);
    // The font's wrapping and the reference rule both read advances from this font at size 20.
    pFont->SetCharSize(kSize);
    const std::vector<std::string> vPieces = {"a", "W", "i", " ", "  ", ".", ",", "!", "\n", "中", "文", "、",
                                              "<b>", "</b>", "mm", "Wide"};
    // A fixed seed gives the same 400 texts on every run.
    std::mt19937 random(7);
    for (int iText = 0; iText < 400; ++iText)
    {
        std::string sText;
        const size_t uPieces = random() % 40;
        for (size_t k = 0; k < uPieces; ++k)
            sText += vPieces[random() % vPieces.size()];
        // Widths run from -10 to 109, so texts that never wrap (width below 1) are mixed in.
        const int iMaxWidth = static_cast<int>(random() % 120) - 10;
        bV_GlyphList vGlyphs;
        DecodeUtf8(sText.data(), sText.size(), vGlyphs);
        ParseMarkup(vGlyphs);
        pFont->ResolveFaces(vGlyphs, bV_Font::kRegular);
        // Both wrappers start from the same decoded, parsed and face-resolved records.
        bV_GlyphList vExpected = vGlyphs;

        // Starting at -1 shows whether each function set the widest width.
        int64_t iWidest = -1;
        int64_t iExpectedWidest = -1;
        const int iLines = pFont->WrapLines(vGlyphs, iMaxWidth, iWidest);
        const int iExpectedLines = WrapInPlace(*pFont, vExpected, iMaxWidth, iExpectedWidest);
        EXPECT_EQ(iLines, iExpectedLines) << sText << " at " << iMaxWidth;
        EXPECT_EQ(iWidest, iExpectedWidest) << sText << " at " << iMaxWidth;
        ASSERT_EQ(vGlyphs.size(), vExpected.size()) << sText << " at " << iMaxWidth;
        // Every record's code and style must match, so breaks are inserted at the same places and
        // blanks turned into breaks the same way.
        for (size_t k = 0; k < vGlyphs.size(); ++k)
        {
            EXPECT_EQ(vGlyphs[k].code, vExpected[k].code) << sText << " at " << iMaxWidth << ", record " << k;
            EXPECT_EQ(vGlyphs[k].style, vExpected[k].style) << sText << " at " << iMaxWidth << ", record " << k;
        }
    }
}

TEST(BlendCoverageTest, ColourIsLaidOverThePixelWithTheCoverageAsAlpha)
{
    const struct
    {
        uint8_t aBefore[4];  // blue, green, red, alpha
        float r, g, b;
        int iCoverage;
        uint8_t aAfter[4];
    } aCases[] = {
        // Over nothing: the colour itself, the coverage as alpha.
        {{0, 0, 0, 0}, 1.0f, 0.5f, 0.0f, 200, {0, 127, 255, 200}},
        // Blue at 0.2 over opaque red: alpha stays full, red keeps 0.8 of itself.
        {{0, 0, 255, 255}, 0.0f, 0.0f, 1.0f, 51, {51, 0, 204, 255}},
        // Half over half: alpha 128 + 128 × 127 / 255.
        {{0, 0, 255, 128}, 0.0f, 1.0f, 0.0f, 128, {0, 170, 84, 191}},
        // A colour over itself stays itself.
        {{40, 80, 120, 255}, 120 / 255.0f, 80 / 255.0f, 40 / 255.0f, 77, {40, 80, 120, 255}},
        // No coverage changes nothing; coverage and colours are held to their range.
        {{10, 20, 30, 40}, 1.0f, 1.0f, 1.0f, 0, {10, 20, 30, 40}},
        {{0, 0, 0, 0}, 2.0f, -1.0f, 0.5f, 300, {127, 0, 255, 255}},
        {{9, 9, 9, 9}, 1.0f, 1.0f, 1.0f, -5, {9, 9, 9, 9}},
    };
    // In the first case green 0.5 × 255 = 127.5 gives 127; in the sixth, coverage 300 is held to
    // 255, red 2 to 1 and green -1 to 0, so blue 0.5 again gives 127.
    for (const auto& c : aCases)
    {
        uint8_t aPixel[4] = {c.aBefore[0], c.aBefore[1], c.aBefore[2], c.aBefore[3]};
        // The pixel's bytes are blue, green, red, alpha, while the colour is passed as red, green,
        // blue.
        BlendCoverage(aPixel, c.r, c.g, c.b, c.iCoverage);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(aPixel[k], c.aAfter[k]) << "byte " << k << ", coverage " << c.iCoverage;
    }
}
