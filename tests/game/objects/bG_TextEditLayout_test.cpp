/*
 * Tests PlaceCaret, which takes a field's glyphs, a caret index and a maximum width. It reports
 * the caret's line, its x, that line's width and the line count under the field's word wrap.
 * Glyphs makes test glyphs with advances of 10, or 5 for a blank, so every expected x is a sum of
 * those.
 */
#include "objects/bG_TextEditLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Glyphs of a text of ASCII letters, each 10 wide, blanks 5.
std::vector<SGlyph> Glyphs(const std::u32string& sText)
{
    std::vector<SGlyph> vGlyphs;
    for (char32_t c : sText)
        vGlyphs.push_back(SGlyph{"", static_cast<int32_t>(c), c == U' ' ? 5 : 10, false});
    return vGlyphs;
}
} // namespace

TEST(TextEditLayout, TheCaretIsPlacedInTheLinesOfTheFieldsOwnWordWrap)
{
    const struct
    {
        const char* pWhat;
        std::u32string sText;
        int iCaret;
        int iMaxWidth;
        bG_CaretPlace expected;  // line, x, line width, line count
    } aCases[] = {
        {"an empty field", U"", 0, 100, {0, 0, 0, 1}},
        {"before the first character", U"ab", 0, 100, {0, 0, 20, 1}},
        {"between two characters", U"ab", 1, 100, {0, 10, 20, 1}},
        {"an unwrapped field keeps one line", U"aaaa bbbb cccc", 14, -1, {0, 130, 130, 1}},
        {"at the end of the second line", U"aa bb", 5, 30, {1, 20, 20, 2}},
        {"after the blank that the break dropped", U"aa bb", 3, 30, {0, 20, 20, 2}},
        {"at the end of the first line", U"aa bb", 2, 30, {0, 20, 20, 2}},
        {"a word too wide stands alone", U"aaaa bb", 7, 30, {1, 20, 20, 2}},
        {"the alone word's line", U"aaaa bb", 4, 30, {0, 40, 40, 2}},
        {"punctuation ends words", U"aa,bb", 5, 30, {1, 20, 20, 2}},
        {"every ideograph is a word", U"\u4E2D\u6587\u5B57", 3, 25, {1, 10, 10, 2}},
    };
    for (const auto& c : aCases)
    {
        // Each of the four reported fields is checked on its own, so a failure names the one that
        // differs.
        const bG_CaretPlace place = PlaceCaret(Glyphs(c.sText), c.iCaret, c.iMaxWidth);
        EXPECT_EQ(place.iLine, c.expected.iLine) << c.pWhat;
        EXPECT_EQ(place.iX, c.expected.iX) << c.pWhat;
        EXPECT_EQ(place.iLineWidth, c.expected.iLineWidth) << c.pWhat;
        EXPECT_EQ(place.iLineCount, c.expected.iLineCount) << c.pWhat;
    }
}

// Widths are summed wider than an int: a line of glyphs a billion pixels wide each.
TEST(TextEditLayout, LinesWiderThanAnIntHoldsAreMeasuredWhole)
{
    // Three glyphs of 1e9 sum to 3e9, past the 2147483647 an int32 holds.
    const SGlyph wide{"W", 'W', 1000000000, false};
    const SGlyph blank{" ", ' ', 5, false};
    const bG_CaretPlace unwrapped = PlaceCaret({wide, wide, wide}, 3, -1);
    EXPECT_EQ(unwrapped.iX, 3000000000LL);
    EXPECT_EQ(unwrapped.iLineWidth, 3000000000LL);
    const bG_CaretPlace wrapped = PlaceCaret({wide, blank, wide, blank, wide}, 5, 2147483647);
    EXPECT_EQ(wrapped.iLine, 1);
    EXPECT_EQ(wrapped.iX, 1000000000LL);
    EXPECT_EQ(wrapped.iLineCount, 2);
}
