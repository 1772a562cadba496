/*
 * Checks bV_VideoFrame::UploadNext against a three-picture Theora clip that has a .zalpha alpha
 * track, written into a TextureDevice sandbox. SetUp encodes flat-coloured pictures, writes
 * clip.ogg and clip.zalpha under one base path and opens them with bV_VideoImpl_Ogg. Each test
 * then pulls pictures one at a time into a shared_ptr texture and reads texels back through
 * TextureDevice::PixelOf. Together the tests show that each call consumes one picture and replaces
 * the texture object, and that the call stops succeeding once the clip is used up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/texture/bV_Texture.h"
#include "platform/video/bV_VideoFrame.h"
#include "platform/video/bV_VideoImpl_Ogg.h"
#include "support/TextureDevice.h"
#include "support/VideoFiles.h"

namespace
{
constexpr int kWidth = 32;
constexpr int kHeight = 16;
// Three pictures, so column 3 (kPictures) is transparent in none of them and serves as the opaque
// probe.
constexpr int kPictures = 3;

// Picture i: flat colour (red 60 + 60 i), transparent in column i only.
BgraPicture Flat(int iPicture)
{
    BgraPicture picture(kWidth * kHeight * 4);
    for (size_t i = 0; i < picture.size(); i += 4)
    {
        // BGRA order: byte 0 is blue 40, byte 1 green 90, byte 2 red, byte 3 opaque; picture 2
        // gets red 60 + 120 = 180.
        picture[i] = 40;
        picture[i + 1] = 90;
        picture[i + 2] = static_cast<uint8_t>(60 + 60 * iPicture);
        picture[i + 3] = 255;
    }
    return picture;
}

std::vector<uint8_t> Alpha(int iPicture)
{
    // One byte per pixel, opaque everywhere except column iPicture, which is set to 0 on every
    // row.
    std::vector<uint8_t> vPlane(kWidth * kHeight, 255);
    for (int y = 0; y < kHeight; ++y)
        vPlane[static_cast<size_t>(y) * kWidth + iPicture] = 0;
    return vPlane;
}

class VideoFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<BgraPicture> vPictures;
        std::vector<std::vector<uint8_t>> vAlpha;
        for (int i = 0; i < kPictures; ++i)
        {
            vPictures.push_back(Flat(i));
            vAlpha.push_back(Alpha(i));
        }
        // 25 frames per second; an empty result means the encoder could not run.
        const std::vector<uint8_t> vOgg = EncodeTheora(vPictures, kWidth, kHeight, 25);
        ASSERT_FALSE(vOgg.empty()) << "ffmpeg with libtheora is needed (scripts/install-deps.sh)";
        m_env.Assets().WriteAsset("assets/clip.ogg", vOgg);
        m_env.Assets().WriteAsset("assets/clip.zalpha", WriteZAlpha(vAlpha));
        // Open takes the base path and finds both files by their extensions.
        ASSERT_TRUE(m_video.Open("assets/clip"));
    }

    TextureDevice m_env;
    bV_VideoImpl_Ogg m_video{"clip"};
    bV_VideoFrame m_frame;
};
}  // namespace

TEST_F(VideoFrameTest, EachPictureBecomesANewTextureWithItsColourAndAlpha)
{
    std::shared_ptr<bV_Texture> pTexture;
    for (int i = 0; i < kPictures; ++i)
    {
        SCOPED_TRACE(i);
        const std::shared_ptr<bV_Texture> pPrevious = pTexture;
        ASSERT_TRUE(m_frame.UploadNext(m_video, "clip_tex", pTexture));
        ASSERT_TRUE(pTexture);
        // Each upload hands back a different texture object, not the previous one refilled.
        EXPECT_NE(pTexture, pPrevious);
        EXPECT_EQ(pTexture->GetName(), "clip_tex");
        EXPECT_EQ(pTexture->GetWidth(), kWidth);
        EXPECT_EQ(pTexture->GetHeight(), kHeight);
        bV_DeviceTexture& rDevice = *pTexture->GetDeviceTexture(0);
        // Column kPictures is opaque in every picture; the value packs alpha, red, green and blue
        // from the top byte down, and the lossy codec is allowed 4 per channel.
        const uint32_t uOpaque = TextureDevice::PixelOf(rDevice, kPictures, 5);
        EXPECT_EQ(uOpaque >> 24, 255u);
        EXPECT_NEAR(static_cast<int>((uOpaque >> 16) & 0xFF), 60 + 60 * i, 4);
        EXPECT_NEAR(static_cast<int>((uOpaque >> 8) & 0xFF), 90, 4);
        EXPECT_NEAR(static_cast<int>(uOpaque & 0xFF), 40, 4);
        // Transparent pixels are transparent black, also where the previous picture
        // was opaque.
        EXPECT_EQ(TextureDevice::PixelOf(rDevice, i, 5), 0u);
    }
    const std::shared_ptr<bV_Texture> pLast = pTexture;
    // With all three pictures consumed the call fails and leaves the caller's pointer as it was.
    EXPECT_FALSE(m_frame.UploadNext(m_video, "clip_tex", pTexture));
    EXPECT_EQ(pTexture, pLast);
}

TEST_F(VideoFrameTest, ARefusedTextureLeavesNoneButConsumesThePicture)
{
    std::shared_ptr<bV_Texture> pTexture;
    ASSERT_TRUE(m_frame.UploadNext(m_video, "clip_tex", pTexture));
    m_env.SetRules(false, 0, true);
    // Under these rules the call still succeeds but leaves no texture, and the picture it read is
    // used up.
    EXPECT_TRUE(m_frame.UploadNext(m_video, "clip_tex", pTexture));
    EXPECT_FALSE(pTexture);
    m_env.SetRules(false, 0, false);
    ASSERT_TRUE(m_frame.UploadNext(m_video, "clip_tex", pTexture));
    ASSERT_TRUE(pTexture);
    // The third upload gets picture 2, so red is 60 + 60 * 2 = 180, not the 120 that picture 1
    // would give.
    EXPECT_NEAR(static_cast<int>((TextureDevice::PixelOf(*pTexture->GetDeviceTexture(0), 10, 5) >> 16) & 0xFF), 180, 4);
}
