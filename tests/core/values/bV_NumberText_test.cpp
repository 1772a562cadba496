/*
 * Tests the number text helpers. Parsing is checked to act like atoi and atof, except that ints
 * clamp at the 32-bit limits and a comma ends a number. Prefix reading is checked to stay inside a
 * bounded range. Formatting is checked against printf's %g, %.17g and %f in the C locale. The data
 * values built on these helpers are checked to keep using a point under a decimal-comma locale.
 */
#include "core/values/bV_NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/values/bV_Data.h"
#include "support/CommaLocale.h"

TEST(NumberText, ReadsLikeAtoiAndAtof)
{
    EXPECT_EQ(TextToInt("  42x"), 42);
    EXPECT_EQ(TextToInt("-17"), -17);
    EXPECT_EQ(TextToInt("+5"), 5);
    EXPECT_EQ(TextToInt("x1"), 0);
    // Out-of-range text clamps to INT32_MAX or INT32_MIN and does not wrap.
    EXPECT_EQ(TextToInt("99999999999"), INT32_MAX);
    EXPECT_EQ(TextToInt("-99999999999"), INT32_MIN);
    EXPECT_EQ(TextToDouble(" 1.25e2abc"), 125.0);
    EXPECT_EQ(TextToDouble("-.5"), -0.5);
    EXPECT_EQ(TextToDouble("1,5"), 1.0);  // the comma is never a decimal point
    EXPECT_EQ(TextToDouble("abc"), 0.0);
    EXPECT_TRUE(std::isinf(TextToDouble("1e999")));

    double dValue = 7.0;
    const char sToken[] = "2.5e1]";
    // Only the five characters before the end pointer are read, so the "]" is never seen: the
    // count returned is 5 and dValue becomes 25.
    EXPECT_EQ(ReadDoublePrefix(sToken, sToken + 5, dValue), 5u);
    EXPECT_EQ(dValue, 25.0);
    // No number can start at "e1", so nothing is consumed and dValue keeps its earlier 25.
    EXPECT_EQ(ReadDoublePrefix(sToken + 3, sToken + 5, dValue), 0u);  // "e1"
    EXPECT_EQ(dValue, 25.0);
}

TEST(NumberText, FormatsLikePrintfInTheCLocale)
{
    const double values[] = {0.0, -0.0, 0.1, 1.5, -2.75, 100000.0, 1234567.0, 1e-5, 1e-40, 3.4e38, 1e300, -1e-300};
    // 400 bytes hold "%f" of 1e300: 301 integer digits plus ".000000" make 308 characters, plus
    // the terminator.
    char sExpected[400];
    for (double dValue : values)
    {
        SCOPED_TRACE(dValue);
        std::snprintf(sExpected, sizeof sExpected, "%g", dValue);
        EXPECT_EQ(FormatGeneral(dValue), sExpected);
        std::snprintf(sExpected, sizeof sExpected, "%.17g", dValue);
        EXPECT_EQ(FormatGeneral(dValue, 17), sExpected);
        std::snprintf(sExpected, sizeof sExpected, "%f", dValue);
        EXPECT_EQ(FormatFixed(dValue), sExpected);
    }
    // INT64_MIN has no positive counterpart in 64 bits, so this checks that the most negative
    // value still prints in full.
    EXPECT_EQ(FormatInt(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(FormatInt(-7), "-7");
}

TEST(NumberText, DecimalCommaLocaleChangesNothing)
{
    CommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << CommaLocale::Why();
    char sProbe[16];
    std::snprintf(sProbe, sizeof sProbe, "%g", 0.5);
    ASSERT_STREQ(sProbe, "0,5");  // the locale really is in force

    EXPECT_EQ(TextToDouble("2.5"), 2.5);
    EXPECT_EQ(FormatGeneral(0.5), "0.5");
    EXPECT_EQ(FormatFixed(-1.25), "-1.250000");
    // A float prints as "0.1" and a double with six decimals, and both use a point although the
    // locale says comma.
    EXPECT_EQ(bV_DataFloat(0.1f).ToString(), "0.1");
    EXPECT_EQ(bV_DataDouble(0.5).ToString(), "0.500000");
    EXPECT_EQ(bV_DataString("3.75").ToDouble(), 3.75);
    EXPECT_EQ(bV_DataString("3.75").ToFloat(), 3.75f);
}
