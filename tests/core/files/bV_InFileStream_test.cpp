/*
 * Tests bV_InFileStream over a real file written into a temporary folder: the fixture opens it for
 * binary reading and hands the FILE pointer to a stream used through bV_InStreamInterface. The
 * expectations fix that GetLength reports zero for this stream while Tell follows the true
 * position, that reads stop at the end, and that negative sizes or offsets fail.
 */
#include "core/files/bV_InFileStream.h"

#include <gtest/gtest.h>

#include "support/FileSandbox.h"

namespace
{
class InFileStreamTest : public ::testing::Test
{
protected:
    std::shared_ptr<bV_InStreamInterface> OpenStream(const std::string& sContent)
    {
        const std::string sPath = m_temp.GetPath() + "/stream.bin";
        WriteWholeFile(sPath, sContent);
        FILE* pFile = std::fopen(sPath.c_str(), "rb");
        // EXPECT, not ASSERT, because ASSERT works only in functions returning void; a failed open
        // still goes on to build a stream.
        EXPECT_NE(pFile, nullptr);
        return std::make_shared<bV_InFileStream>(pFile);
    }
    TempFolder m_temp;
};

TEST_F(InFileStreamTest, ReadsSeeksAndTellsTheRealPosition)
{
    auto pStream = OpenStream("0123456789");
    EXPECT_EQ(pStream->GetLength(), 0);
    EXPECT_EQ(pStream->Tell(), 0);

    uint8_t aBytes[4] = {};
    EXPECT_EQ(pStream->Read(3, aBytes), 3);
    EXPECT_EQ(std::string(aBytes, aBytes + 3), "012");
    EXPECT_EQ(pStream->Tell(), 3);

    ASSERT_TRUE(pStream->Seek(8));
    EXPECT_EQ(pStream->Tell(), 8);
    EXPECT_FALSE(pStream->IsEof());
    // From position 8 of a ten-byte file only two bytes remain, so asking for four returns 2 and
    // reaches end of file.
    EXPECT_EQ(pStream->Read(4, aBytes), 2);
    EXPECT_EQ(std::string(aBytes, aBytes + 2), "89");
    EXPECT_TRUE(pStream->IsEof());

    EXPECT_FALSE(pStream->Seek(-1));
    EXPECT_EQ(pStream->Read(-5, aBytes), 0);
    EXPECT_EQ(pStream->Read(0, aBytes), 0);
}

TEST_F(InFileStreamTest, ReadToVectorTakesWhatIsLeft)
{
    auto pStream = OpenStream("abcdef");
    std::vector<uint8_t> vOut;
    ASSERT_TRUE(pStream->ReadToVector(4, vOut));
    EXPECT_EQ(ToText(vOut), "abcd");
    // A count far beyond the file (as damaged data may give) reads the rest
    // without reserving the count.
    ASSERT_TRUE(pStream->ReadToVector(2000000000, vOut));
    EXPECT_EQ(ToText(vOut), "ef");
    // Nothing remains after the previous read, so a request for 10 fails and leaves the vector
    // empty.
    EXPECT_FALSE(pStream->ReadToVector(10, vOut));
    EXPECT_TRUE(vOut.empty());
    EXPECT_FALSE(pStream->ReadToVector(-1, vOut));
}
}
