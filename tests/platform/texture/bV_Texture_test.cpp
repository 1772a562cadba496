/*
 * Tests the texture layer against a test device: power-of-two rounding and the bit-packed hit
 * mask, then file textures loaded through the fixture's hub from PNG or JPEG assets, generated and
 * render-target textures, and hit testing through a render state. Each fixture test writes assets
 * into the sandbox held by TextureDevice, changes the device's rules with SetRules where a case
 * needs refusal or power-of-two sizes, and reads pixels back with TextureDevice::PixelOf. Image
 * content comes from Diagonal, so every expected pixel and every transparent spot can be
 * recomputed from its coordinates. The archive test builds its own sandbox, device and hub instead
 * of using the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "bv_settings.h"
#include "core/math/bV_RenderState.h"
#include "host/gpu/texture.h"
#include "platform/texture/bV_FileTexture.h"
#include "platform/texture/bV_GeneratedTexture.h"
#include "platform/texture/bV_HitMask.h"
#include "platform/texture/bV_RenderTargetTexture.h"
#include "support/FileSandbox.h"
#include "support/ImageFiles.h"
#include "support/TestArchive.h"
#include "support/TextureDevice.h"

namespace
{
// Opaque colours with a transparent diagonal, so alpha and position both show.
uint32_t Diagonal(int x, int y)
{
    // The conditional binds looser than the ORs, so the whole OR chain is the off-diagonal branch:
    // there alpha is 0xFF, x sits in the third byte and y in the second, while on the diagonal
    // alpha is zero. For example (2, 1) gives 0xFF020140.
    return x == y ? 0x00FFFFFFu : 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 | 0x40u;
}

std::vector<uint8_t> DiagonalPng(int iWidth, int iHeight)
{
    // Encodes the Diagonal pattern as a PNG, so decoded pixels can be checked against Diagonal(x,
    // y) directly.
    return EncodePngFromBgra(iWidth, iHeight, MakeBgra(iWidth, iHeight, Diagonal));
}

std::vector<uint8_t> GreyJpeg(int iWidth, int iHeight)
{
    // Single-channel JPEG filled with 128, which the load test expects back as opaque grey
    // 0xFF808080.
    return EncodeJpeg(iWidth, iHeight, 1, std::vector<uint8_t>(static_cast<size_t>(iWidth) * iHeight, 128));
}

// Checks all four fields with float tolerance and reports each mismatch on its own.
void ExpectRect(const bV_Rect& rActual, float fX, float fY, float fW, float fH)
{
    EXPECT_FLOAT_EQ(rActual.x, fX);
    EXPECT_FLOAT_EQ(rActual.y, fY);
    EXPECT_FLOAT_EQ(rActual.w, fW);
    EXPECT_FLOAT_EQ(rActual.h, fH);
}
}  // namespace

TEST(NextPowerOfTwoTest, RoundsUpToAtLeastTwo)
{
    // The table pins the edges: 0 stays 0, 1 rounds up to 2, exact powers stay as they are,
    // 0x80000000 is the largest result, and anything above it has no 32-bit power and gives 0.
    const std::pair<unsigned, unsigned> aCases[] = {{0, 0},     {1, 2},       {2, 2},     {3, 4},
                                                     {4, 4},     {5, 8},       {8, 8},     {9, 16},
                                                     {300, 512}, {1024, 1024}, {1025, 2048}, {0x80000000u, 0x80000000u},
                                                     {0x80000001u, 0}};
    for (const auto& [uIn, uOut] : aCases)
        EXPECT_EQ(NextPowerOfTwo(uIn), uOut) << uIn;
}

TEST(HitMaskTest, StoresBitsInColumnBlocksAndReadsOutsideAsTransparent)
{
    // Bits are stored per block of 32 columns, each block holding one word per row, so the word
    // index is block * height + row and the bit is column % 32.
    std::unique_ptr<bV_HitMask> pMask = bV_HitMask::Create(40, 3);
    ASSERT_TRUE(pMask);
    EXPECT_EQ(pMask->GetWords().size(), 6u);  // two blocks of 32 columns, three rows each
    // (33, 2) falls in block 1, row 2, so it lands in word 1 * 3 + 2 = 5 as bit 1, which the next
    // lines check.
    pMask->SetOpaque(33, 2, true);
    pMask->SetOpaque(0, 1, true);
    EXPECT_EQ(pMask->GetWords()[1 * 3 + 2], 1u << 1);
    EXPECT_EQ(pMask->GetWords()[0 * 3 + 1], 1u);
    EXPECT_TRUE(pMask->IsOpaque(33, 2));
    pMask->SetOpaque(33, 2, false);
    EXPECT_FALSE(pMask->IsOpaque(33, 2));
    // Coordinates left of, right of, below or above the mask all read as not opaque.
    for (auto [x, y] : {std::pair{-1, 1}, {40, 1}, {0, 3}, {0, -1}})
        EXPECT_FALSE(pMask->IsOpaque(x, y)) << x << "," << y;

    // 32768 columns is refused and 32767 accepted, so the width limit sits exactly there; a
    // negative height is refused too.
    EXPECT_FALSE(bV_HitMask::Create(32768, 1));
    EXPECT_FALSE(bV_HitMask::Create(1, -1));
    EXPECT_TRUE(bV_HitMask::Create(32767, 1));
}

TEST(HitMaskTest, WholeRowsGiveTheSameBitsAsPixelByPixel)
{
    // 70 columns: two full blocks and six columns of a third.
    constexpr int kWidth = 70;
    // Four bytes per pixel with alpha in the fourth; columns with x % 3 == 0 and column 33 get
    // alpha 0, and every other column gets a non-zero alpha equal to its index.
    std::vector<uint8_t> vRow(kWidth * 4, 0xFF);
    for (int x = 0; x < kWidth; ++x)
        vRow[x * 4 + 3] = (x % 3 == 0 || x == 33) ? 0 : static_cast<uint8_t>(x);
    std::unique_ptr<bV_HitMask> pByRow = bV_HitMask::Create(kWidth, 2);
    std::unique_ptr<bV_HitMask> pByPixel = bV_HitMask::Create(kWidth, 2);
    // Row 0 is filled by SetAllOpaque and row 1 from the alpha bytes, while pByPixel sets the same
    // bits one at a time, so equal words show that both bulk paths agree with SetOpaque.
    pByRow->SetAllOpaque();
    pByRow->SetRowFromAlpha(1, vRow.data());
    for (int x = 0; x < kWidth; ++x)
    {
        pByPixel->SetOpaque(x, 0, true);
        pByPixel->SetOpaque(x, 1, vRow[x * 4 + 3] != 0);
    }
    EXPECT_EQ(pByRow->GetWords(), pByPixel->GetWords());
    // Word 2 * 2 + 0 is block 2, row 0: columns 64..69 give six bits, 0x3F, so SetAllOpaque leaves
    // the bits past the width clear.
    EXPECT_EQ(pByRow->GetWords()[2 * 2 + 0], 0x3Fu) << "no bit past the width";
}

class TextureTest : public ::testing::Test
{
protected:
    // Paths are passed without an extension and the hub chooses the image file.
    std::shared_ptr<bV_Texture> LoadFile(const std::string& sPath) { return m_env.Hub().GetFileTexture(sPath); }

    // Holds the asset sandbox, the device and the hub that the tests load through.
    TextureDevice m_env;
};

TEST_F(TextureTest, PngBecomesDeviceTextureWithAlphaHitMask)
{
    m_env.Assets().WriteAsset("assets/img/diag.png", DiagonalPng(6, 4));
    std::shared_ptr<bV_Texture> pTexture = LoadFile("assets/img/diag");
    ASSERT_TRUE(pTexture);
    EXPECT_EQ(pTexture->GetName(), "assets/img/diag");
    EXPECT_FLOAT_EQ(pTexture->GetWidth(), 6.0f);
    EXPECT_FLOAT_EQ(pTexture->GetHeight(), 4.0f);
    // Frame 5 still yields the whole 6 x 4 image centred on the origin, and frame 0 covers the
    // full UV range since no padding was needed.
    ExpectRect(pTexture->GetFrameRect(5), -3.0f, -2.0f, 6.0f, 4.0f);
    ExpectRect(pTexture->GetFrameUV(0), 0.0f, 0.0f, 1.0f, 1.0f);
    const std::shared_ptr<bV_DeviceTexture>& pDevice = pTexture->GetDeviceTexture(3);
    ASSERT_TRUE(pDevice);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            // Every pixel must arrive unchanged, and the hit mask marks exactly the diagonal as
            // transparent.
            EXPECT_EQ(TextureDevice::PixelOf(*pDevice, x, y), Diagonal(x, y)) << x << "," << y;
            EXPECT_EQ(pTexture->IsTransparentAt(x, y), x == y) << x << "," << y;
        }
}

TEST_F(TextureTest, PngWinsOverJpegAndJpegAloneIsOpaqueEverywhere)
{
    m_env.Assets().WriteAsset("assets/both.png", DiagonalPng(4, 4));
    m_env.Assets().WriteAsset("assets/both.jpg", GreyJpeg(8, 8));
    m_env.Assets().WriteAsset("assets/photo.jpg", GreyJpeg(8, 6));
    // With both files present the 4 x 4 PNG is loaded rather than the 8 x 8 JPEG, as its width and
    // transparent diagonal show.
    std::shared_ptr<bV_Texture> pBoth = LoadFile("assets/both");
    ASSERT_TRUE(pBoth);
    EXPECT_FLOAT_EQ(pBoth->GetWidth(), 4.0f);
    EXPECT_TRUE(pBoth->IsTransparentAt(1, 1));

    std::shared_ptr<bV_Texture> pPhoto = LoadFile("assets/photo");
    ASSERT_TRUE(pPhoto);
    EXPECT_FLOAT_EQ(pPhoto->GetWidth(), 8.0f);
    EXPECT_FLOAT_EQ(pPhoto->GetHeight(), 6.0f);
    // A JPEG carries no alpha, so no pixel of the photo is transparent.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_FALSE(pPhoto->IsTransparentAt(x, y)) << x << "," << y;
    EXPECT_EQ(TextureDevice::PixelOf(*pPhoto->GetDeviceTexture(0), 4, 3), 0xFF808080u);
}

TEST_F(TextureTest, RefusedSizeIsRetriedAtPowersOfTwoWithMatchingUv)
{
    // Under these rules the device refuses 300 x 301, so the texture is recreated at the next
    // powers of two, 512 x 512, while GetWidth and GetHeight keep the image size.
    m_env.SetRules(true, 0, false);
    m_env.Assets().WriteAsset("assets/odd.png", DiagonalPng(300, 301));
    std::shared_ptr<bV_Texture> pTexture = LoadFile("assets/odd");
    ASSERT_TRUE(pTexture);
    EXPECT_FLOAT_EQ(pTexture->GetWidth(), 300.0f);
    EXPECT_FLOAT_EQ(pTexture->GetHeight(), 301.0f);
    EXPECT_FLOAT_EQ(pTexture->GetTextureWidth(), 512.0f);
    EXPECT_FLOAT_EQ(pTexture->GetTextureHeight(), 512.0f);
    // The UV shrinks to the image's share of the padded texture: 300 / 512 by 301 / 512.
    ExpectRect(pTexture->GetFrameUV(0), 0.0f, 0.0f, 300.0f / 512.0f, 301.0f / 512.0f);
    bV_DeviceTexture& rDevice = *pTexture->GetDeviceTexture(0);
    // Rows land at the device's pitch; the padding stays transparent black.
    for (auto [x, y] : {std::pair{0, 1}, {299, 0}, {17, 300}, {299, 300}})
        EXPECT_EQ(TextureDevice::PixelOf(rDevice, x, y), Diagonal(x, y)) << x << "," << y;
    // Column 300 and row 301 are padding and read 0.
    EXPECT_EQ(TextureDevice::PixelOf(rDevice, 300, 5), 0u);
    EXPECT_EQ(TextureDevice::PixelOf(rDevice, 5, 301), 0u);
    // (150, 150) is on the diagonal and (151, 150) is just beside it.
    EXPECT_TRUE(pTexture->IsTransparentAt(150, 150));
    EXPECT_FALSE(pTexture->IsTransparentAt(151, 150));
}

TEST_F(TextureTest, LoadFailuresAreLoggedAndTriedAgain)
{
    m_env.Assets().WriteAsset("assets/big.png", DiagonalPng(300, 200));
    // While creation fails the load returns null and logs the padded size, so 300 x 200 is
    // reported as 512 x 256.
    m_env.SetRules(false, 0, true);
    EXPECT_FALSE(LoadFile("assets/big"));
    EXPECT_TRUE(m_env.Assets().LogContains("Error: could not load \"assets/big\" texture. Size: 512 x 256. Error: "));

    m_env.SetRules(false, 0, false);
    // A missing file is logged on every attempt, two entries for two calls, so the miss is not
    // remembered.
    EXPECT_FALSE(LoadFile("assets/none"));
    EXPECT_FALSE(LoadFile("assets/none"));
    EXPECT_EQ(m_env.Assets().LogCount("Error: texture could not find \"assets/none\" file!"), 2);

    // The refused texture was not cached: with room on the device it loads now.
    EXPECT_TRUE(LoadFile("assets/big"));

    m_env.Assets().WriteAsset("assets/late.png", DiagonalPng(2, 2));
    // Once the device is gone, even an existing file yields no texture.
    m_env.DestroyDevice();
    EXPECT_FALSE(LoadFile("assets/late"));
}

TEST_F(TextureTest, TextureOutlivesItsDevice)
{
    m_env.Assets().WriteAsset("assets/keep.png", DiagonalPng(4, 4));
    std::shared_ptr<bV_Texture> pTexture = LoadFile("assets/keep");
    // A generated texture is made as well, so both kinds are held while the device goes away.
    std::shared_ptr<bV_GeneratedTexture> pGenerated(CreateGeneratedTexture());
    ASSERT_TRUE(pGenerated->Create(4, 4, nullptr));
    ASSERT_TRUE(pTexture);
    // The hub is cleared and the device destroyed while both pointers are still held; reading a
    // size and releasing them afterwards checks that neither needs the device to stay alive.
    m_env.Hub().Clear();
    m_env.DestroyDevice();
    EXPECT_FLOAT_EQ(pTexture->GetWidth(), 4.0f);
    pTexture.reset();
    pGenerated.reset();
}

TEST_F(TextureTest, GeneratedTexturesAreEvenSizedAndFilled)
{
    // 101 x 20 pixels of one colour, with a different last pixel in row 0.
    std::vector<uint32_t> vPixels(101 * 20, 0xFF336699u);
    vPixels[100] = 0x80112233u;  // the last pixel of the first row
    std::unique_ptr<bV_GeneratedTexture> pTexture(CreateGeneratedTexture());
    ASSERT_TRUE(pTexture->CreateFromPixels(vPixels.data(), 101, 20));
    // The odd width 101 is padded to 102 and the height 20 is kept.
    EXPECT_FLOAT_EQ(pTexture->GetWidth(), 102.0f);
    EXPECT_FLOAT_EQ(pTexture->GetHeight(), 20.0f);
    bV_DeviceTexture& rDevice = *pTexture->GetDeviceTexture(0);
    EXPECT_EQ(TextureDevice::PixelOf(rDevice, 0, 0), 0xFF336699u);
    EXPECT_EQ(TextureDevice::PixelOf(rDevice, 100, 0), 0x80112233u);
    EXPECT_EQ(TextureDevice::PixelOf(rDevice, 99, 19), 0xFF336699u);
    // Column 101 is padding and reads 0.
    EXPECT_EQ(TextureDevice::PixelOf(rDevice, 101, 0), 0u);

    // Components clamp to 0..255 (1.5 is 255, not a wrapped byte) and land in memory order.
    const float aColor[3] = {1.5f, 0.5f, -1.0f};
    // Create with a colour also fills the padding, so (3, 3) of the 3 x 3 request holds the
    // colour: 1.5 clamps to 0xFF, 0.5 gives 127.5 cut to 0x7F and -1 clamps to 0, read back as
    // 0xFF007FFF with the first component in the lowest byte.
    ASSERT_TRUE(pTexture->Create(3, 3, aColor));
    EXPECT_FLOAT_EQ(pTexture->GetWidth(), 4.0f);
    EXPECT_EQ(TextureDevice::PixelOf(*pTexture->GetDeviceTexture(0), 3, 3), 0xFF007FFFu);
    const float aNotANumber[3] = {NAN, 1.0f, 0.25f};
    // NaN becomes 0, 1.0 gives 0xFF and 0.25 gives 63.75 cut to 0x3F, so the pixel reads
    // 0xFF3FFF00.
    ASSERT_TRUE(pTexture->Create(2, 2, aNotANumber));
    EXPECT_EQ(TextureDevice::PixelOf(*pTexture->GetDeviceTexture(0), 1, 1), 0xFF3FFF00u);
    // With no colour every pixel is 0, alpha included.
    ASSERT_TRUE(pTexture->Create(2, 2, nullptr));
    EXPECT_EQ(TextureDevice::PixelOf(*pTexture->GetDeviceTexture(0), 1, 1), 0u);
}

TEST_F(TextureTest, GeneratedTextureFailuresReturnFalse)
{
    std::unique_ptr<bV_GeneratedTexture> pTexture(CreateGeneratedTexture());
    const uint32_t aPixels[4] = {};
    // Zero or negative sizes and null pixels are rejected.
    EXPECT_FALSE(pTexture->Create(0, 4, nullptr));
    EXPECT_FALSE(pTexture->Create(4, -2, nullptr));
    EXPECT_FALSE(pTexture->CreateFromPixels(nullptr, 2, 2));
    m_env.SetRules(true, 0, false);
    // Under power-of-two rules 6 x 6 gets a device texture 8 wide, while GetWidth keeps 6.
    ASSERT_TRUE(pTexture->Create(6, 6, nullptr));
    EXPECT_FLOAT_EQ(pTexture->GetWidth(), 6.0f);
    EXPECT_FLOAT_EQ(pTexture->GetTextureWidth(), 8.0f);
    m_env.SetRules(false, 0, true);
    // When the device refuses, the call fails and logs the size, and the texture that existed
    // before is gone too.
    EXPECT_FALSE(pTexture->CreateFromPixels(aPixels, 2, 2));
    EXPECT_FALSE(pTexture->GetDeviceTexture(0));
    EXPECT_TRUE(m_env.Assets().LogContains("Error: could not create texture. Size: 2 x 2. Error: "));
}

TEST_F(TextureTest, RenderTargetsAreListedAndReleasedTogether)
{
    bV_RenderTargetTexture_Impl first(301, 200);
    bV_RenderTargetTexture_Impl second(16, 16);
    ASSERT_TRUE(first.GetDeviceTexture(0));
    EXPECT_TRUE(first.GetDeviceTexture(0)->IsRenderTarget());
    // Render targets also widen odd widths, 301 to 302.
    EXPECT_FLOAT_EQ(first.GetWidth(), 302.0f);
    const uint32_t aPixel[1] = {0xFFFFFFFFu};
    // Pixel uploads into a render target are refused.
    EXPECT_FALSE(first.CreateFromPixels(aPixel, 1, 1));
    {
        // A target destroyed before ReleaseAll must already have left the shared list, or
        // ReleaseAll would reach a dead object.
        bV_RenderTargetTexture_Impl gone(8, 8);
    }
    // ReleaseAll drops the device texture of every living target at once.
    bV_RenderTargetTexture_Impl::ReleaseAll();
    EXPECT_FALSE(first.GetDeviceTexture(0));
    EXPECT_FALSE(second.GetDeviceTexture(0));

    m_env.SetRules(false, 0, true);
    // A target that the device refuses is still constructed, only without a device texture.
    bV_RenderTargetTexture_Impl refused(8, 8);
    EXPECT_FALSE(refused.GetDeviceTexture(0));
}

TEST_F(TextureTest, HitTestFollowsTheStateAndTheMask)
{
    // 6 x 4 image centred on the origin: pixel (x, y) covers [x - 3, x - 2) x [y - 2, y - 1).
    m_env.Assets().WriteAsset("assets/diag.png", DiagonalPng(6, 4));
    std::shared_ptr<bV_Texture> pTexture = LoadFile("assets/diag");
    ASSERT_TRUE(pTexture);
    bV_RenderState state;
    state.worldMatrix.Compose(100.0f, 50.0f, 0.0f, 2.0f, 2.0f);  // scaled by 2, centred at (100, 50)
    struct Case
    {
        float fX, fY;
        bool bHit;
    };
    // Local pixel (x, y) covers world [100 + 2(x - 3), +2) by [50 + 2(y - 2), +2); for example
    // pixel (5, 3) covers 104..106 by 52..54, so (105.5, 53.5) hits and 106.5 is past the right
    // edge at 106.
    const Case aCases[] = {
        {100.0f - 6.0f + 0.5f, 50.0f - 4.0f + 0.5f, false},  // pixel (0, 0): transparent
        {100.0f - 4.0f + 0.5f, 50.0f - 4.0f + 0.5f, true},   // pixel (1, 0)
        {100.0f + 5.5f, 50.0f + 3.5f, true},                 // pixel (5, 3)
        {100.0f + 6.5f, 50.0f, false},                       // outside the quad
    };
    for (const Case& c : aCases)
        EXPECT_EQ(pTexture->HitTest(c.fX, c.fY, state), c.bHit) << c.fX << "," << c.fY;

    // The draw offset moves the quad before the world matrix: by (1, 0) local pixels.
    state.drawoffX = 1.0f;
    // With the offset, 96.5 now maps to pixel (0, 0), which is transparent, 94.5 lies before the
    // quad's new left edge at 96, and 98.5 lands on pixel (1, 0).
    EXPECT_FALSE(pTexture->HitTest(100.0f - 6.0f + 0.5f + 2.0f, 50.0f - 4.0f + 0.5f, state));
    EXPECT_FALSE(pTexture->HitTest(100.0f - 6.0f + 0.5f, 50.0f - 4.0f + 0.5f, state));  // now left of the quad
    EXPECT_TRUE(pTexture->HitTest(100.0f - 4.0f + 0.5f + 2.0f, 50.0f - 4.0f + 0.5f, state));

    // A generated texture has no mask: every point of its quad hits.
    std::unique_ptr<bV_GeneratedTexture> pGenerated(CreateGeneratedTexture());
    std::vector<uint32_t> vClear(16, 0u);
    ASSERT_TRUE(pGenerated->CreateFromPixels(vClear.data(), 4, 4));
    // With a default state the 4 x 4 quad spans [-2, 2): -2 is inside, while 2 is on the open
    // right edge and misses, even though every pixel is clear.
    EXPECT_TRUE(pGenerated->HitTest(0.0f, 0.0f, bV_RenderState()));
    EXPECT_TRUE(pGenerated->HitTest(-2.0f, -2.0f, bV_RenderState()));
    EXPECT_FALSE(pGenerated->HitTest(2.0f, 0.0f, bV_RenderState()));
}

TEST(ArchiveTextureTest, ArchiveImagesLoadAndTheirExistenceTestKeepsCase)
{
    // The archive is written into the work folder before Start, using the password from the
    // settings.
    FileSandbox sandbox(false);
    const std::vector<uint8_t> vPng = DiagonalPng(4, 2);
    ASSERT_TRUE(WriteTestArchive(sandbox.GetWorkFolder() + "/assets/data.pck",
                                 {{"assets/menu/button.png", std::string(vPng.begin(), vPng.end())}},
                                 bv_settings::kArchivePassword));
    sandbox.Start();
    const std::unique_ptr<bvhost::gpu::RecordingDevice> pDevice =
        bvhost::gpu::CreateRecordingDevice(bvhost::gpu::PresentParams{64, 64, false});
    // The hub lives in an inner scope, so it and its textures are gone before the device is unset.
    SetTextureDevice(pDevice.get());
    {
        bV_ResHub hub;
        std::shared_ptr<bV_Texture> pButton = hub.GetTexture("assets/menu/button");
        ASSERT_TRUE(pButton);
        EXPECT_FLOAT_EQ(pButton->GetWidth(), 4.0f);
        EXPECT_TRUE(pButton->IsTransparentAt(1, 1));
        // Reads from the archive ignore case, but the existence test that a texture
        // makes first does not.
        EXPECT_FALSE(hub.GetTexture("assets/Menu/Button"));
        // The failed lookup is logged to logfile.txt in the save folder.
        EXPECT_NE(ReadWholeFile(sandbox.GetSaveFolder() + "/logfile.txt")
                      .find("Error: texture could not find \"assets/Menu/Button\" file!"),
                  std::string::npos);
    }
    SetTextureDevice(nullptr);
}
