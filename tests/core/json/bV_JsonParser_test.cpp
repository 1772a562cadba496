/*
 * Tests bV_JsonParser by feeding it exact-size byte buffers and checking either the bV_Data tree
 * it returns or a null result with the lines it logs. A LogCapture fixture, cleared before each
 * test, collects those lines, so successful parses are also expected to log nothing. The cases
 * cover how a number's text picks Int, Long, Float or Double, escapes turned into UTF-8 bytes,
 * structures and literals, the wording and position of each error, the cut of long error tokens, a
 * nesting limit, and input cut at every length.
 */
#include "core/json/bV_JsonParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/CommaLocale.h"
#include "support/LogCapture.h"

namespace
{
// Parses exactly the bytes of sText, from a buffer of that size, so that a read
// past the end is caught by the address sanitizer.
std::unique_ptr<bV_Data> Parse(const std::string& sText)
{
    std::vector<char> vBytes(sText.begin(), sText.end());
    // An empty text gives null for both begin and end, so no pointer into an empty vector is
    // formed.
    const char* pBegin = vBytes.empty() ? nullptr : vBytes.data();
    return std::unique_ptr<bV_Data>(bV_JsonParser().Parse(pBegin, pBegin + vBytes.size()));
}

std::string Bytes(const std::unique_ptr<bV_Data>& pValue)
{
    // A null result turns into "<fail>", so a failed parse shows up as a mismatch instead of a
    // null dereference.
    return pValue ? pValue->ToString() : "<fail>";
}
}

class JsonParser : public ::testing::Test
{
protected:
    void SetUp() override { m_log.Clear(); }
    LogCapture m_log;
};

TEST_F(JsonParser, NumbersGetTheirKindFromTheToken)
{
    struct Case
    {
        const char* sText;
        int iType;
        double dValue;
    } const cases[] = {
        {"2147483647", Data_Int, 2147483647.0},
        {"-2147483648", Data_Int, -2147483648.0},
        {"2147483648", Data_Long, 2147483648.0},
        {"-2147483649", Data_Long, -2147483649.0},
        {"0", Data_Int, 0.0},
        {"-", Data_Int, 0.0},
        {"1.5", Data_Float, 1.5},
        {"-1.5", Data_Double, -1.5},
        {"0.0", Data_Double, 0.0},
        {"1e-40", Data_Double, 1e-40},
        {"1e39", Data_Double, 1e39},
        {"1E2", Data_Float, 100.0},
        {"1e+2", Data_Float, 100.0},
        {"3.4028234663852886e+38", Data_Float, 3.4028234663852886e+38},
        {"1.1754943508222875e-38", Data_Float, 1.1754943508222875e-38},
        {"1.2345678901234567890123456789e1", Data_Float, 12.345678901234567},  // exactly 32 characters
        {"0.250000000000000000000000000000000000000000000000000000000001", Data_Float, 0.25},  // 62
        {"5-3", Data_Float, 5.0},  // a '-' inside makes a real; its leading part converts
    };
    // The rows sit on boundaries: the int32 limits stay Int and one step past them becomes Long, a
    // lone "-" gives Int 0, 1e-40 and 1e39 lie outside float range and come back Double, and the
    // float limits and very long mantissas still give Float.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sText);
        const auto pValue = Parse(c.sText);
        ASSERT_NE(pValue, nullptr);
        EXPECT_EQ(pValue->GetType(), c.iType);
        // Each kind is read through its own accessor; for Float the expected double is rounded to
        // float first, so 3.4028234663852886e+38 compares exactly.
        if (c.iType == Data_Float)
            EXPECT_EQ(pValue->ToFloat(), static_cast<float>(c.dValue));
        else if (c.iType == Data_Long)
            EXPECT_EQ(pValue->ToLong(), static_cast<int64_t>(c.dValue));
        else
            EXPECT_EQ(pValue->ToDouble(), c.dValue);
    }
    // 64-bit accumulation wraps.
    EXPECT_EQ(Parse("18446744073709551617")->ToLong(), 1);
    // None of these tokens, not even "-" or "5-3", logs anything.
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(JsonParser, RealsIgnoreADecimalCommaLocale)
{
    CommaLocale comma;
    // The check means something only while a comma-decimal locale is in force, so the test is
    // skipped, with the helper's reason, when none could be set.
    if (!comma.IsActive())
        GTEST_SKIP() << CommaLocale::Why();
    const auto pValue = Parse("[1.5, -0.25, 2.5e3]");
    ASSERT_NE(pValue, nullptr);
    EXPECT_EQ(pValue->At(0)->ToFloat(), 1.5f);
    EXPECT_EQ(pValue->At(1)->ToDouble(), -0.25);
    EXPECT_EQ(pValue->At(2)->ToFloat(), 2500.0f);
}

TEST_F(JsonParser, StructuresLiteralsAndTrailingContent)
{
    // All four whitespace characters lead in, spaces may surround the colon, and the text after
    // the closing brace is ignored rather than reported.
    const auto pValue = Parse(" \t\r\n{\"b\" : [1, true, false, null, [], {}], \"a\":\"x\", \"a\": \"y\"} trailing junk");
    ASSERT_NE(pValue, nullptr);
    const bV_DataTable* pTable = pValue->AsTable();
    ASSERT_NE(pTable, nullptr);
    // Two members, not three, because the second "a" replaces the first.
    EXPECT_EQ(pTable->Count(), 2u);
    EXPECT_EQ(pTable->Get("a")->ToString(), "y");  // a repeated name keeps the last value
    const bV_Data* pList = pTable->Get("b");
    ASSERT_NE(pList->AsArray(), nullptr);
    ASSERT_EQ(pList->AsArray()->Count(), 6u);
    const int types[] = {Data_Int, Data_Bool, Data_Bool, Data_Null, Data_Array, Data_Table};
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(pList->At(i)->GetType(), types[i]) << i;
    EXPECT_TRUE(pList->At(1)->ToBool());
    EXPECT_FALSE(pList->At(2)->ToBool());
    EXPECT_EQ(Parse("{}")->AsTable()->Count(), 0u);
    EXPECT_EQ(Parse("[ ]")->AsArray()->Count(), 0u);
    // The 11 bytes hold a zero after the closing quote; the value is the one-character string and
    // the rest is never looked at.
    EXPECT_EQ(Parse(std::string("\"a\"\0garbage", 11))->ToString(), "a");
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(JsonParser, StringEscapesAndUnicode)
{
    struct Case
    {
        const char* sJson;
        std::string sBytes;
    } const cases[] = {
        {R"("plain é")", "plain \xC3\xA9"},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u0041\u00e9\u00E9")", "A\xC3\xA9\xC3\xA9"},
        {R"("\u20ac")", "\xE2\x82\xAC"},
        {R"("\ud83d\ude00!")", "\xF0\x9F\x98\x80!"},
        {R"("\udbff\udfff")", "\xF4\x8F\xBF\xBF"},
        {R"("\ude00")", "\xED\xB8\x80"},  // a lone low surrogate is encoded like any code point
        {R"("a\u0000b")", std::string("a\0b", 3)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sJson);
        EXPECT_EQ(Bytes(Parse(c.sJson)), c.sBytes);
    }
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(JsonParser, ErrorsAreLoggedWithPositionAndToken)
{
    struct Case
    {
        const char* sJson;
        std::vector<std::string> vLines;
    } const cases[] = {
        {"", {"Error. bV_JsonParser : Syntax error: value, object or array expected.1 Pos: 0 Error token: "}},
        {"{\"a\":1,}", {"Error. bV_JsonParser : Missing '}' or object member name.1 Pos: 8 Error token: }"}},
        {"[1 2]", {"Error. bV_JsonParser : Missing ',' or ']' in array declaration.1 Pos: 4 Error token: 2"}},
        {"{\"a\" 1}", {"Error. bV_JsonParser : Missing ':' after object member name.1 Pos: 6 Error token: 1"}},
        {"{\"a\":1 \"b\"}", {"Error. bV_JsonParser : Missing ',' or '}' in object declaration.1 Pos: 10 Error token: \"b\""}},
        {"{1:2}", {"Error. bV_JsonParser : Missing '}' or object member name.1 Pos: 2 Error token: 1"}},
        {"[1,]", {"Error. bV_JsonParser : Syntax error: value, object or array expected.1 Pos: 4 Error token: ]"}},
        {"tru", {"Error. bV_JsonParser : Syntax error: value, object or array expected.1 Pos: 1 Error token: t"}},
        {"True", {"Error. bV_JsonParser : Syntax error: value, object or array expected.1 Pos: 1 Error token: T"}},
        {"\xEF\xBB\xBF{}", {"Error. bV_JsonParser : Syntax error: value, object or array expected.1 Pos: 1 Error token: \xEF"}},
        {"\"open", {"Error. bV_JsonParser : Syntax error: value, object or array expected.1 Pos: 5 Error token: \"open"}},
        {"-e", {"Error. bV_JsonParser : string is not a number.1 Pos: 2 Error token: -e"}},
        {"// note\n1",
         {"Error. bV_JsonParser : Comments are not compatible.1 Pos: 1 Error token: /",
          "Error. bV_JsonParser : Syntax error: value, object or array expected.1 Pos: 1 Error token: /"}},
        {R"("\x")", {"Error. bV_JsonParser : Bad escape sequence in string.1 Pos: 4 Error token: \"\\x\""}},
        {R"("\u12")",
         {"Error. bV_JsonParser : Bad unicode escape sequence in string: four digits expected.1 Pos: 6 Error token: \"\\u12\"",
          "Error. bV_JsonParser : Bad unicode sequence in string.1 Pos: 6 Error token: \"\\u12\""}},
        {R"("\u12G4")",
         {"Error. bV_JsonParser : Bad unicode escape sequence in string: hexadecimal digit expected.1 Pos: 8 Error token: \"\\u12G4\"",
          "Error. bV_JsonParser : Bad unicode sequence in string.1 Pos: 8 Error token: \"\\u12G4\""}},
        {R"("\ud83d")",
         {"Error. bV_JsonParser : additional six characters expected to parse unicode surrogate pair.1 Pos: 8 Error token: \"\\ud83d\"",
          "Error. bV_JsonParser : Bad unicode sequence in string.1 Pos: 8 Error token: \"\\ud83d\""}},
        {R"("\ud83dxxxxxx")",
         {"Error. bV_JsonParser : expecting another \\\\u token to begin the second half of a unicode surrogate pair.1 Pos: 14 Error token: \"\\ud83dxxxxxx\"",
          "Error. bV_JsonParser : Bad unicode sequence in string.1 Pos: 14 Error token: \"\\ud83dxxxxxx\""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sJson);
        // Cleared per case because string-escape errors log a second, general line. Pos is the
        // offset just past the token: in "[1 2]" the '2' is at index 3, so Pos is 4. An unknown
        // word logs only its first character, a byte order mark is not skipped, and a comment logs
        // its own line before the syntax error.
        m_log.Clear();
        EXPECT_EQ(Parse(c.sJson), nullptr);
        EXPECT_EQ(m_log.Lines(), c.vLines);
    }
}

TEST_F(JsonParser, AFailureDeepInsideFailsTheWholeParseWithOneLine)
{
    // The failure sits four levels deep yet logs exactly one line, so the enclosing levels add
    // none of their own.
    EXPECT_EQ(Parse("{\"a\": {\"b\": [1, 2, {\"c\": tx}]}}"), nullptr);
    EXPECT_EQ(m_log.Lines().size(), 1u);
    m_log.Clear();
    // A zero byte ends the text like its end does.
    EXPECT_EQ(Parse(std::string("[1,\0 2]", 7)), nullptr);
    // Pos 3 with an empty token: the zero byte right after "[1," is treated as the end of the
    // text.
    EXPECT_EQ(m_log.Lines(), std::vector<std::string>{
                                 "Error. bV_JsonParser : Syntax error: value, object or array expected.1 Pos: 3 Error token: "});
}

TEST_F(JsonParser, ErrorTokensAreCutTo500Characters)
{
    const std::string sLong = std::string("{") + std::string(800, ' ') + "\"" + std::string(600, 'k') + "\" 1}";
    EXPECT_EQ(Parse(sLong), nullptr);
    const auto vLines = m_log.Lines();
    ASSERT_EQ(vLines.size(), 1u);
    // Pos counts past the 500 cut: 1 brace, 800 spaces and the 602-byte quoted name bring the
    // offset to 1403, a space follows, and the '1' at index 1404 gives Pos 1405.
    EXPECT_EQ(vLines[0], "Error. bV_JsonParser : Missing ':' after object member name.1 Pos: 1405 Error token: 1");

    m_log.Clear();
    EXPECT_EQ(Parse("[\"" + std::string(600, 'v') + "\\q\"]"), nullptr);
    const auto vEscape = m_log.Lines();
    ASSERT_EQ(vEscape.size(), 1u);
    // The string is scanned to its closing quote before the bad escape is reported, hence Pos 605,
    // and the logged token is cut to 500 characters: the opening quote plus 499 v.
    EXPECT_EQ(vEscape[0], "Error. bV_JsonParser : Bad escape sequence in string.1 Pos: 605 Error token: \"" +
                              std::string(499, 'v'));
}

TEST_F(JsonParser, NestingIsBoundedInsteadOfOverflowingTheStack)
{
    const int iLimit = bV_JsonParser::kMaxDepth;
    const std::string sDeepest = std::string(iLimit, '[') + std::string(iLimit, ']');
    EXPECT_NE(Parse(sDeepest), nullptr);
    EXPECT_TRUE(m_log.Lines().empty());

    const std::string sTooDeep = std::string(iLimit + 1, '[') + std::string(iLimit + 1, ']');
    // Exactly kMaxDepth nested arrays parse, while one more level is refused.
    EXPECT_EQ(Parse(sTooDeep), nullptr);
    std::string sObjects;
    for (int i = 0; i < 100000; ++i)
        sObjects += "{\"a\":";
    EXPECT_EQ(Parse(sObjects), nullptr);
    const auto vLines = m_log.Lines();
    // The log was not cleared, so it holds one line for each of the two too-deep inputs; the
    // 100000 unclosed objects must stop at the limit, not recurse that deep.
    ASSERT_EQ(vLines.size(), 2u);
    EXPECT_EQ(vLines[0].rfind("Error. bV_JsonParser : Nesting too deep.1 Pos: ", 0), 0u) << vLines[0];
}

TEST_F(JsonParser, TruncatedInputNeverReadsPastTheEnd)
{
    const std::string sWhole = R"({"key": ["text \u00e9\ud83d\ude00", 12.5e3, -7, true, false, null, {"x": {}}]})";
    // Every prefix of a valid document must fail, from empty to one byte short, including cuts
    // inside escapes, surrogate pairs, numbers and literals.
    for (size_t uLength = 0; uLength < sWhole.size(); ++uLength)
    {
        SCOPED_TRACE(uLength);
        EXPECT_EQ(Parse(sWhole.substr(0, uLength)), nullptr);
    }
    EXPECT_NE(Parse(sWhole), nullptr);
}
