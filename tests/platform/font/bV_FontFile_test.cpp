// The stored form of font files: blocks of the key's length, a filler after each
// whole block, a key that moves on from block to block; and the check for fonts
// cut short.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/font/bV_FontFile.h"
#include "support/FileSandbox.h"
#include "support/TestFonts.h"

namespace
{
std::vector<uint8_t> SourceBytes(TestFace eFace)
{
    const std::string sBytes = ReadWholeFile(SourceFontPath(eFace));
    return std::vector<uint8_t>(sBytes.begin(), sBytes.end());
}
}  // namespace

TEST(FontFileTest, BlocksAreFollowedByAFillerThatReadingSkips)
{
    const size_t n = kFontKeyLength;
    for (size_t uLength : {size_t{0}, size_t{1}, n - 1, n, n + 1, 3 * n, 3 * n + 7})
    {
        std::vector<uint8_t> vFont(uLength);
        for (size_t i = 0; i < uLength; ++i)
            vFont[i] = static_cast<uint8_t>(i * 7 + 3);
        std::vector<uint8_t> vFile = ScrambleFont(vFont.data(), vFont.size());
        ASSERT_EQ(vFile.size(), uLength + uLength / n) << uLength;
        EXPECT_EQ(UnscrambleFont(vFile.data(), vFile.size()), vFont) << uLength;
        // The fillers carry nothing: changing them changes nothing read.
        for (size_t i = n; i < vFile.size(); i += n + 1)
            vFile[i] ^= 0xFF;
        EXPECT_EQ(UnscrambleFont(vFile.data(), vFile.size()), vFont) << uLength;
    }
}

TEST(FontFileTest, TheKeyMovesOnWithEveryBlock)
{
    // Equal blocks are stored differently, and no byte is stored as itself
    // throughout (a key that never changes the bytes would pass that test only by chance).
    const std::vector<uint8_t> vFont(4 * kFontKeyLength, 0);
    const std::vector<uint8_t> vFile = ScrambleFont(vFont.data(), vFont.size());
    const size_t uStride = kFontKeyLength + 1;
    for (size_t uBlock = 1; uBlock < 4; ++uBlock)
        EXPECT_FALSE(std::equal(vFile.begin(), vFile.begin() + kFontKeyLength, vFile.begin() + uBlock * uStride))
            << uBlock;
    size_t uUnchanged = 0;
    for (size_t i = 0; i < kFontKeyLength; ++i)
        uUnchanged += vFile[i] == 0 ? 1 : 0;
    EXPECT_LT(uUnchanged, kFontKeyLength / 2);

    bV_FontKey key;
    key.Step();
    for (size_t j = 0; j < kFontKeyLength; ++j)
        EXPECT_EQ(vFile[j], key.ByteAt(j)) << j;  // zero bytes show the first block's key
}

TEST(FontFileTest, AFontCutShortIsToldFromAWholeOne)
{
    for (TestFace eFace : {TestFace::Sans, TestFace::Cjk})
    {
        const std::vector<uint8_t> vFont = SourceBytes(eFace);
        ASSERT_GT(vFont.size(), 1000u);
        EXPECT_FALSE(IsSfntCutShort(vFont.data(), vFont.size()));
        for (size_t uKeep : {vFont.size() - 4, vFont.size() * 9 / 10, size_t{100}, size_t{12}, size_t{3}, size_t{0}})
            EXPECT_TRUE(IsSfntCutShort(vFont.data(), uKeep)) << uKeep;
    }
}

TEST(FontFileTest, ACollectionIsCheckedAtItsFirstFont)
{
    // A collection header naming one font whose directory follows at offset 16:
    // one table of 4 bytes at offset 44, in a file of 48 bytes.
    std::vector<uint8_t> vFile = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16,
                                  0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 'h', 'e', 'a', 'd'};
    const std::vector<uint8_t> vRecord = {0, 0, 0, 0, 0, 0, 0, 44, 0, 0, 0, 4};
    vFile.insert(vFile.end(), vRecord.begin(), vRecord.end());
    vFile.resize(48, 0);
    EXPECT_FALSE(IsSfntCutShort(vFile.data(), vFile.size()));
    EXPECT_TRUE(IsSfntCutShort(vFile.data(), vFile.size() - 1));
    vFile[15] = 200;  // the directory lies past the end
    EXPECT_TRUE(IsSfntCutShort(vFile.data(), vFile.size()));
}
