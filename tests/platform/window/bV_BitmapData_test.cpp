/*
 * Tests bV_BitmapData, a picture stored as four bytes per pixel with its bottom row first. Table
 * cases build pictures by hand and check IsValid, Clear, area-averaging Scaled, and conversion to
 * opaque ARGB numbers in top-first rows. A scoped trace names each failing case.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window/bV_BitmapData.h"

namespace
{
TEST(BitmapData, ValidOnlyWhenThePixelsFillWidthTimesHeightExactly)
{
    struct Case
    {
        const char* name;
        size_t bytes;
        int32_t width;
        int32_t height;
        bool valid;
    };
    // A picture is valid only when both sides are positive and the byte count is width times
    // height times four. A 4 x 3 picture needs exactly 48 bytes; 47 or 64 bytes fail, and so do 16
    // bytes with a zero or negative side.
    const Case vCases[] = {
        {"empty record", 0, 0, 0, false},
        {"a whole picture", 4 * 3 * 4, 4, 3, true},
        {"one pixel", 4, 1, 1, true},
        {"no pixels for a size", 0, 4, 3, false},
        {"one byte short", 4 * 3 * 4 - 1, 4, 3, false},
        {"one row too many", 4 * 4 * 4, 4, 3, false},
        {"zero width", 16, 0, 4, false},
        {"negative width", 16, -2, -2, false},
        {"negative height", 16, 4, -1, false},
        // width x height x 4 overflows 32 bits: the bytes can never match
        {"absurd size", 16, 0x40000000, 0x40000000, false},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        bV_BitmapData picture;
        picture.pixels.assign(c.bytes, 0x7F);
        picture.width = c.width;
        picture.height = c.height;
        EXPECT_EQ(picture.IsValid(), c.valid);
    }
}

TEST(BitmapData, ClearFreesThePixelsAndZeroesTheSize)
{
    bV_BitmapData picture;
    picture.pixels.assign(2 * 2 * 4, 0xFF);
    picture.width = 2;
    picture.height = 2;
    ASSERT_TRUE(picture.IsValid());
    picture.Clear();
    EXPECT_FALSE(picture.IsValid());
    EXPECT_TRUE(picture.pixels.empty());
    // A capacity of zero shows that Clear releases the buffer rather than only emptying it.
    EXPECT_EQ(picture.pixels.capacity(), 0u);
    EXPECT_EQ(picture.width, 0);
    EXPECT_EQ(picture.height, 0);
}
// A picture from grey levels given bottom row first: each pixel's blue, green and
// red are the level, its alpha 255 minus the level.
bV_BitmapData Grey(int32_t iWidth, int32_t iHeight, const std::vector<int>& vLevels)
{
    bV_BitmapData picture;
    picture.width = iWidth;
    picture.height = iHeight;
    // Each level becomes four bytes in blue, green, red, alpha order, so Scaled averages the alpha
    // along with the colours.
    for (int iLevel : vLevels)
        for (int c : {iLevel, iLevel, iLevel, 255 - iLevel})
            picture.pixels.push_back(static_cast<uint8_t>(c));
    return picture;
}

TEST(BitmapData, ScalingAveragesTheAreaEachNewPixelCovers)
{
    struct Case
    {
        const char* name;
        bV_BitmapData from;
        int32_t width;
        int32_t height;
        bV_BitmapData expected;
    };
    // In the first case the bottom row is 0, 100, 200, 40 and the top row is 20, 60, 0, 80. The
    // left new pixel averages 0, 100, 20 and 60 to 45, and the right one averages 200, 40, 0 and
    // 80 to 80. A zero target side or an empty source gives an empty picture.
    const Case vCases[] = {
        {"2 x 2 blocks", Grey(4, 2, {0, 100, 200, 40, 20, 60, 0, 80}), 2, 1, Grey(2, 1, {45, 80})},
        // three pixels into two: each new pixel covers one and a half old ones
        {"fractions", Grey(3, 1, {0, 90, 180}), 2, 1, Grey(2, 1, {30, 150})},
        {"rows keep their order", Grey(1, 4, {0, 0, 200, 200}), 1, 2, Grey(1, 2, {0, 200})},
        {"enlarged", Grey(2, 1, {10, 250}), 4, 2, Grey(4, 2, {10, 10, 250, 250, 10, 10, 250, 250})},
        {"same size", Grey(2, 1, {7, 9}), 2, 1, Grey(2, 1, {7, 9})},
        {"no size", Grey(2, 1, {7, 9}), 0, 1, bV_BitmapData()},
        {"no picture", bV_BitmapData(), 2, 2, bV_BitmapData()},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        const bV_BitmapData scaled = c.from.Scaled(c.width, c.height);
        EXPECT_EQ(scaled.width, c.expected.width);
        EXPECT_EQ(scaled.height, c.expected.height);
        EXPECT_EQ(scaled.pixels, c.expected.pixels);
    }
}

TEST(BitmapData, ArgbNumbersComeTopRowFirstAndOpaque)
{
    bV_BitmapData picture;
    picture.width = 2;
    picture.height = 2;
    // bottom row: blue, then half-transparent green; top row: red, then transparent white
    picture.pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};
    // Bytes are blue, green, red, alpha, bottom row first, so the top row's red and white come out
    // first. Every alpha becomes FF, even for the half-transparent green and the transparent
    // white.
    EXPECT_EQ(picture.OpaqueArgbTopDown(), (std::vector<uint32_t>{0xFFFF0000u, 0xFFFFFFFFu, 0xFF0000FFu, 0xFF00FF00u}));
    EXPECT_TRUE(bV_BitmapData().OpaqueArgbTopDown().empty());
}
} // namespace
