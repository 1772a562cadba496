#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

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
    EXPECT_EQ(picture.pixels.capacity(), 0u);
    EXPECT_EQ(picture.width, 0);
    EXPECT_EQ(picture.height, 0);
}
} // namespace
