#include "core/data/bV_SaveBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "bv_settings.h"

namespace
{
std::vector<uint8_t> Bytes(const std::string& sText)
{
    return std::vector<uint8_t>(sText.begin(), sText.end());
}

TEST(ByteSumTest, SumsUnsignedBytesWithoutWrapping)
{
    const std::vector<uint8_t> vAbc = Bytes("abc");
    EXPECT_EQ(ByteSum(vAbc.data(), vAbc.size()), 294);
    EXPECT_EQ(ByteSum(nullptr, 0), 0);
    const std::vector<uint8_t> vHigh(1000, 0xFF);
    EXPECT_EQ(ByteSum(vHigh.data(), vHigh.size()), 255000);
    // 9 MB of 0xFF sum past 2^31 only in 64 bits; a 32-bit sum would wrap.
    const std::vector<uint8_t> vHuge(9 * 1024 * 1024, 0xFF);
    EXPECT_EQ(ByteSum(vHuge.data(), vHuge.size()), int64_t(255) * 9 * 1024 * 1024);
}

TEST(ChecksumHeaderTest, IsSixteenZeroPaddedDigits)
{
    EXPECT_EQ(FormatChecksumHeader(294), "0000000000000294");
    EXPECT_EQ(FormatChecksumHeader(0), "0000000000000000");
    EXPECT_EQ(FormatChecksumHeader(int64_t(1) << 40), "0001099511627776");
}

TEST(ChecksumHeaderTest, MatchesAsAtolReads)
{
    const std::vector<uint8_t> vAbc = Bytes("abc");
    struct Case
    {
        const char* pHeader;
        bool bMatches;
    };
    const Case aCases[] = {
        { "0000000000000294", true },  { "0000000000000295", false }, { "294\0____________", true },
        { " \t294xxxxxxxxxxx", true }, { "+000000000000294", true },  { "-000000000000294", false },
        { "abc0000000000294", false },
    };
    for (const Case& c : aCases)
        EXPECT_EQ(MatchesChecksumHeader(reinterpret_cast<const uint8_t*>(c.pHeader), vAbc.data(), vAbc.size()),
                  c.bMatches)
            << c.pHeader;
}

TEST(ScramblerTest, RoundTripsInPlaceAndBetweenBuffers)
{
    std::vector<uint8_t> vPlain(5000);
    for (size_t i = 0; i < vPlain.size(); ++i)
        vPlain[i] = static_cast<uint8_t>(i * 31 + 7);

    std::vector<uint8_t> vScrambled(vPlain.size());
    ScrambleSaveData(vPlain.data(), vScrambled.data(), vPlain.size(), true);
    EXPECT_NE(vScrambled, vPlain);

    std::vector<uint8_t> vInPlace = vPlain;
    ScrambleSaveData(vInPlace.data(), vInPlace.data(), vInPlace.size(), true);
    EXPECT_EQ(vInPlace, vScrambled);

    ScrambleSaveData(vInPlace.data(), vInPlace.data(), vInPlace.size(), false);
    EXPECT_EQ(vInPlace, vPlain);
}

TEST(ScramblerTest, EveryFileStartsFromAFreshKey)
{
    // Scrambling a prefix gives the prefix of the scrambled whole: the key does
    // not carry over from one call to the next.
    const std::vector<uint8_t> vZeros(300, 0);
    std::vector<uint8_t> vWhole(300), vPart(120);
    ScrambleSaveData(vZeros.data(), vWhole.data(), vWhole.size(), true);
    ScrambleSaveData(vZeros.data(), vPart.data(), vPart.size(), true);
    ScrambleSaveData(vZeros.data(), vPart.data(), vPart.size(), true);
    EXPECT_TRUE(std::equal(vPart.begin(), vPart.end(), vWhole.begin()));

    // Scrambled zeros are the key bytes: the first ones come from the key text
    // stepped twice, and the key is stepped again after each pass over it.
    std::array<int32_t, kSaveKeyTableSize> aKey{};
    const int iCount = BuildSaveKey(aKey.data());
    ASSERT_EQ(iCount, static_cast<int>(std::strlen(bv_settings::kSaveKey)));
    EXPECT_EQ(aKey[0], static_cast<unsigned char>(bv_settings::kSaveKey[0]));
    EXPECT_EQ(aKey[iCount], 0);
    StepSaveKey(aKey.data(), iCount);
    StepSaveKey(aKey.data(), iCount);
    for (int i = 0; i < iCount; ++i)
        EXPECT_EQ(vWhole[i], static_cast<uint8_t>(aKey[i] & 0xFF)) << i;
    StepSaveKey(aKey.data(), iCount);
    for (int i = 0; i < iCount; ++i)
        EXPECT_EQ(vWhole[iCount + i], static_cast<uint8_t>(aKey[i] & 0xFF)) << i;
    EXPECT_FALSE(std::equal(vWhole.begin(), vWhole.begin() + iCount, vWhole.begin() + iCount));
}

TEST(ScramblerTest, StepValuesStayBounded)
{
    // Long files step the key many times; its entries must neither overflow nor
    // settle into a short cycle of one value.
    std::array<int32_t, kSaveKeyTableSize> aKey{};
    const int iCount = BuildSaveKey(aKey.data());
    int32_t iMin = aKey[0], iMax = aKey[0];
    for (int iStep = 0; iStep < 100000; ++iStep)
    {
        StepSaveKey(aKey.data(), iCount);
        for (int i = 0; i < iCount; ++i)
        {
            iMin = std::min(iMin, aKey[i]);
            iMax = std::max(iMax, aKey[i]);
        }
    }
    EXPECT_GE(iMin, 0);
    EXPECT_LT(iMax, 100000);
    EXPECT_GT(iMax - iMin, 16);
}
}
