/*
 * Plays the sample game's real video through the Ogg player from copies placed in an asset
 * sandbox, checks its size, rate and alpha handling, decodes every picture, then loads its
 * subtitles and checks their ids against the string table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/video/bV_Subtitles.h"
#include "platform/video/bV_VideoImpl_Ogg.h"
#include "support/AssetSandbox.h"
#include "support/FileSandbox.h"
#include "support/ImageFiles.h"

// The sample game's video plays with its alpha and subtitles, and every subtitle
// names a text the game's string table has.
TEST(SampleVideoTest, MoonPlaysWithAlphaAndSubtitles)
{
    AssetSandbox assets;
    for (const char* sFile : {"moon.ogg", "moon.oggalpha", "moon.srt"})
        assets.WriteAsset(std::string("assets/video/") + sFile,
                          ReadFileBytes(std::string(BV_SOURCE_DIR) + "/assets/video/" + sFile));
    bV_VideoImpl_Ogg video("moon");
    ASSERT_TRUE(video.Open("assets/video/moon"));
    EXPECT_EQ(video.GetWidth(), 320);
    EXPECT_EQ(video.GetHeight(), 240);
    EXPECT_FLOAT_EQ(video.GetFPS(), 15.0f);
    // No log line may mention opaque while the alpha file is present.
    EXPECT_FALSE(assets.LogContains("opaque"));

    int iPictures = 0;
    std::vector<uint8_t> vPixels(320 * 240 * 4);
    while (video.DecodeFrame())
    {
        ++iPictures;
        // Zeroing first makes every checked alpha come from this picture and not from the one
        // before.
        std::fill(vPixels.begin(), vPixels.end(), 0);
        video.GetFrameRGBA(vPixels.data());
        EXPECT_EQ(vPixels[(120 * 320 + 160) * 4 + 3], 255) << "the moon's middle, picture " << iPictures;
        EXPECT_EQ(vPixels[3], 0) << "the corner, picture " << iPictures;
    }
    EXPECT_EQ(iPictures, 60);

    bV_Subtitles subtitles;
    subtitles.Load("assets/video/moon");
    ASSERT_EQ(subtitles.GetList().size(), 2u);
    const std::string sStrings = ReadWholeFile(std::string(BV_SOURCE_DIR) + "/assets_pack/strings/strings.xml");
    for (const bV_Subtitle& subtitle : subtitles.GetList())
    {
        EXPECT_NE(sStrings.find("<id>" + subtitle.sTextId + "</id>"), std::string::npos) << subtitle.sTextId;
        // Every subtitle ends before the 60 pictures at 15 per second run out, which is 4 seconds.
        EXPECT_LT(subtitle.fEnd, 60 / 15.0f);
    }
}
