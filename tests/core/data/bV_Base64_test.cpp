/*
 * Checks that Base64Encode pads its output with '=' and that Base64Decode reverses it.
 * Base64Decode stops at the first character outside the alphabet, without needing padding. Byte
 * strings of lengths 250 to 255 must survive a round trip.
 */
#include "core/data/bV_Base64.h"

#include <gtest/gtest.h>

namespace
{
TEST(Base64Test, EncodesWithPadding)
{
    struct Case
    {
        std::string sPlain;
        std::string sEncoded;
    };
    // One byte gives two characters plus "==", two bytes give three plus "=", and three bytes give
    // four with no padding.
    const Case aCases[] = {
        { "", "" },
        { "M", "TQ==" },
        { "Ma", "TWE=" },
        { "Man", "TWFu" },
        { "Hello, World!", "SGVsbG8sIFdvcmxkIQ==" },
        { std::string("\x00\xff\xfe", 3), "AP/+" },
        { "Ann\xc3\xa9", "QW5uw6k=" },
    };
    for (const Case& c : aCases)
    {
        EXPECT_EQ(Base64Encode(c.sPlain), c.sEncoded) << c.sEncoded;
        EXPECT_EQ(Base64Decode(c.sEncoded), c.sPlain) << c.sEncoded;
    }
}

TEST(Base64Test, DecodingStopsAtTheFirstForeignCharacter)
{
    struct Case
    {
        std::string sEncoded;
        std::string sPlain;
    };
    const Case aCases[] = {
        { "TW E=", "M" },          // stops at the blank
        { "TWFu\nTWFu", "Man" },   // no line breaks are skipped
        { "TQ", "M" },             // padding is not needed
        { "TWE", "Ma" },
        { "T", "" },               // a single character gives nothing
        { "TWFuTQ==TWFu", "ManM" },
        { "-TWFu", "" },
    };
    for (const Case& c : aCases)
        EXPECT_EQ(Base64Decode(c.sEncoded), c.sPlain) << c.sEncoded;
}

TEST(Base64Test, EveryByteValueRoundTrips)
{
    std::string sAll;
    for (int i = 0; i < 256; ++i)
        sAll += static_cast<char>(i);
    // Lengths 250 to 255 cover every remainder modulo 3 twice, and so each padding case.
    for (size_t uLength = 0; uLength <= 5; ++uLength)
    {
        const std::string sPart = sAll.substr(0, 250 + uLength);
        EXPECT_EQ(Base64Decode(Base64Encode(sPart)), sPart) << uLength;
    }
}
}
