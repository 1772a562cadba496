/*
 * Tests how bV_WindowIcon reads assets/icon.png inside an AssetSandbox. A 32-bit PNG written from
 * known BGRA pixels must come back as ARGB numbers, top row first, with alpha kept. A missing,
 * non-PNG or alpha-less file makes Read fail, leaves vArgb empty and logs the expected message.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/bV_WindowIcon.h"
#include "support/AssetSandbox.h"
#include "support/ImageFiles.h"

namespace
{
// Three pixels, each channel different, so a swapped or shifted channel shows.
uint32_t IconPixel(int x, int y)
{
    // Row 0 is the top row. The alphas 80, 00, 01 and 7F check that Read keeps transparency
    // instead of forcing pixels opaque.
    const uint32_t vPixels[2][3] = {{0xFF102030u, 0x80A0B0C0u, 0x00000000u}, {0x01020304u, 0xFFFFFFFFu, 0x7F00FF00u}};
    return vPixels[y][x];
}

TEST(WindowIcon, ReadsA32BitPictureAsArgbRowsTopFirst)
{
    AssetSandbox sandbox;
    sandbox.WriteAsset("assets/icon.png", EncodePngFromBgra(3, 2, MakeBgra(3, 2, IconPixel)));
    bV_WindowIcon icon;
    ASSERT_TRUE(icon.Read(bV_WindowIcon::kPath));
    EXPECT_EQ(icon.iWidth, 3);
    EXPECT_EQ(icon.iHeight, 2);
    ASSERT_EQ(icon.vArgb.size(), 6u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(icon.vArgb[static_cast<size_t>(y * 3 + x)], IconPixel(x, y)) << x << ", " << y;
}

TEST(WindowIcon, AMissingOrUnusablePictureGivesNoIcon)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes; // empty: no file
        const char* logged;         // null: nothing is logged
    };
    const std::vector<Case> vCases = {
        {"no file", {}, nullptr},
        {"not a picture", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "is not recognized as a PNG file"},
        {"no alpha channel", EncodePng(2, 2, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(2 * 2 * 3, 0x55)),
         "PNG image is not 32 bit format"},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        AssetSandbox sandbox;
        // With no bytes no file is written, and that case must fail without logging anything.
        if (!c.bytes.empty())
            sandbox.WriteAsset("assets/icon.png", c.bytes);
        bV_WindowIcon icon;
        EXPECT_FALSE(icon.Read(bV_WindowIcon::kPath));
        EXPECT_TRUE(icon.vArgb.empty());
        if (c.logged)
            EXPECT_TRUE(sandbox.LogContains(c.logged));
        else
            EXPECT_EQ(sandbox.LogCount(""), 0) << "a game without an icon is not an error";
    }
    // Read must also fail once every sandbox from the loop has been destroyed.
    bV_WindowIcon icon;
    EXPECT_FALSE(icon.Read(bV_WindowIcon::kPath)) << "no file manager";
}
} // namespace
