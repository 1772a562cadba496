/*
 * Checks the byte buffer's storage and read rules. An empty buffer, or one reset to a non-positive
 * size, keeps one byte of capacity, a non-null data pointer and a size of 0. Reset sets the
 * content size and rewinds the position. Every read either takes all the bytes it asks for or
 * fails and leaves the position where it was. MakeBuffer loads bytes through AssignStorage, the
 * same call TagStreamWriter::FillBuffer makes.
 */
#include "core/serialize/bV_ByteBuffer.h"

#include <gtest/gtest.h>

namespace
{
// Takes the bytes by value and moves them into the buffer, which starts at position 0.
bV_ByteBuffer MakeBuffer(std::vector<uint8_t> vBytes)
{
    bV_ByteBuffer buffer;
    buffer.AssignStorage(std::move(vBytes));
    return buffer;
}
}

TEST(bV_ByteBuffer, EmptyBufferKeepsOneByteOfStorage)
{
    bV_ByteBuffer buffer;
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 1);
    EXPECT_NE(buffer.GetData(), nullptr);
    uint8_t u = 0;
    EXPECT_FALSE(buffer.Read(&u, 1));
    // A zero-byte read succeeds even when nothing is left.
    EXPECT_TRUE(buffer.Read(&u, 0));

    buffer.AssignStorage({});
    EXPECT_EQ(buffer.GetCapacity(), 1);
    EXPECT_EQ(buffer.GetSize(), 0);
}

TEST(bV_ByteBuffer, ResetSizesTheContentAndRewinds)
{
    bV_ByteBuffer buffer = MakeBuffer({1, 2, 3});
    uint8_t u = 0;
    ASSERT_TRUE(buffer.Read(&u, 1));
    buffer.Reset(8);
    EXPECT_EQ(buffer.GetSize(), 8);
    EXPECT_EQ(buffer.GetCapacity(), 8);
    EXPECT_EQ(buffer.GetPosition(), 0);
    // A negative size is handled like 0: the size drops to 0 and the capacity falls back to one
    // byte.
    buffer.Reset(-5);
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 1);
}

TEST(bV_ByteBuffer, ReadsAreAllOrNothing)
{
    bV_ByteBuffer buffer = MakeBuffer({10, 20, 30, 40});
    std::unique_ptr<uint8_t[]> pBlock;
    // A zero-length block read succeeds and hands back no allocation. A negative length fails, and
    // so does a length past the end (5 of 4).
    EXPECT_TRUE(buffer.ReadBytes(pBlock, 0));
    EXPECT_EQ(pBlock, nullptr);
    EXPECT_FALSE(buffer.ReadBytes(pBlock, -1));
    EXPECT_FALSE(buffer.ReadBytes(pBlock, 5));
    EXPECT_EQ(buffer.GetPosition(), 0);

    ASSERT_TRUE(buffer.ReadBytes(pBlock, 3));
    EXPECT_EQ(pBlock[0], 10);
    EXPECT_EQ(pBlock[2], 30);
    EXPECT_EQ(buffer.GetPosition(), 3);
    EXPECT_EQ(buffer.GetRemaining(), 1);
    // Only 1 byte is left at position 3, so asking for 2 fails and the position stays at 3.
    EXPECT_FALSE(buffer.ReadBytes(pBlock, 2));
    EXPECT_EQ(buffer.GetPosition(), 3);
}

TEST(bV_ByteBuffer, ReadStringNeedsALengthAndEveryByte)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        bool ok;
        std::string text;
    };
    // A length of 0 counts as a failure, like a short string. On success the position is 1 +
    // length: "abc" ends at 4, and the trailing 9 is left unread.
    const Case cases[] = {
        {{3, 'a', 'b', 'c', 9}, true, "abc"},
        {{0, 'a'}, false, ""},          // length 0
        {{4, 'a', 'b', 'c'}, false, ""}, // short
        {{}, false, ""},                // no length byte
    };
    for (const Case& c : cases)
    {
        bV_ByteBuffer buffer = MakeBuffer(c.bytes);
        // The sentinel shows that a failed read never writes to the output string.
        std::string sOut = "unchanged";
        EXPECT_EQ(buffer.ReadString(sOut), c.ok);
        EXPECT_EQ(sOut, c.ok ? c.text : "unchanged");
        EXPECT_EQ(buffer.GetPosition(), c.ok ? 1 + static_cast<int>(c.text.size()) : 0);
    }
}
