/*
 * Loads frame-texture atlases through the texture hub. An XML description lists frames cut from a
 * page image. The hub turns it into a bV_FrameTexture, which maps a frame index or alias to a
 * rectangle placed around the frame's origin, UVs on the page, and the page's device texture.
 * Before each test the fixture writes a 64 x 32 page with a transparent corner square, together
 * with the atlas text. The tests then read frames and aliases and hit-test through the page's
 * alpha. They also check that broken descriptions load nothing and that an atlas naming its own
 * image as its page loads only once.
 */
#include <gtest/gtest.h>

#include "platform/texture/bV_FrameTexture.h"
#include "support/ImageFiles.h"
#include "support/TextureDevice.h"

namespace
{
// A 64 x 32 page: opaque everywhere but a transparent 4 x 4 square at (20, 0).
uint32_t Page(int x, int y)
{
    // Returns 0 (transparent) for x 20..23, y 0..3, and one fully opaque value everywhere else.
    return (x >= 20 && x < 24 && y < 4) ? 0u : 0xFF00FF00u;
}

// Frame 0: 16 x 16 at (0, 0), origin (8, 8). Frame 1: no texture, alias 5.
// Frame 2: 8 x 8 at (20, 0), origin (0, 0), alias 7. Frame 3: 10 x 6 at (40, 10).
const char* kAtlas = R"(<?xml version="1.0"?>
<frametexture>
  <frame texture="pages/sheet" left="0" top="0" widht="16" height="16" x="8" y="8"/>
  <frame alias="5" left="3" top="3" widht="3" height="3"/>
  <frame texture="pages/sheet" left="20" top="0" widht="8" height="8" x="0" y="0" alias="7"/>
  <frame texture="pages/sheet" left="40" top="10" widht="10" height="6" x="5" y="3" width="99"/>
</frametexture>
)";

// Compares the four fields with float tolerance and labels each failure with sWhat.
void ExpectRect(const bV_Rect& rActual, const bV_Rect& rExpected, const std::string& sWhat)
{
    EXPECT_FLOAT_EQ(rActual.x, rExpected.x) << sWhat;
    EXPECT_FLOAT_EQ(rActual.y, rExpected.y) << sWhat;
    EXPECT_FLOAT_EQ(rActual.w, rExpected.w) << sWhat;
    EXPECT_FLOAT_EQ(rActual.h, rExpected.h) << sWhat;
}
}  // namespace

class FrameTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The atlas names its page "pages/sheet", relative to the atlas's folder and without
        // extension, so the page is written under assets/ui/pages.
        m_env.Assets().WriteAsset("assets/ui/pages/sheet.png", EncodePngFromBgra(64, 32, MakeBgra(64, 32, Page)));
        m_env.Assets().WriteAsset("assets/ui/atlas.xml", kAtlas);
    }

    TextureDevice m_env;
};

TEST_F(FrameTextureTest, FramesAliasesAndMissingFrames)
{
    // Asked for a path without extension, the hub finds atlas.xml and returns the atlas.
    std::shared_ptr<bV_Texture> pAtlas = m_env.Hub().GetTexture("assets/ui/atlas");
    ASSERT_TRUE(pAtlas);
    auto* pFrames = dynamic_cast<bV_FrameTexture*>(pAtlas.get());
    ASSERT_TRUE(pFrames);
    // Four frame elements, counting the one without a texture; aliases add no frames.
    EXPECT_EQ(pFrames->GetFrameCount(), 4);
    // The page is shared through the hub.
    std::shared_ptr<bV_Texture> pPage = m_env.Hub().GetFileTexture("assets/ui/pages/sheet");
    ASSERT_TRUE(pPage);
    // The frame holds the same page object the hub hands out, so the page is loaded once.
    EXPECT_EQ(pPage.get(), pFrames->FindFrame(0)->pPage.get());

    struct Case
    {
        int iFrame;
        bV_Rect rect;
        bV_Rect uv;
        bool bTexture;
    };
    // Rect is the frame's size shifted back by its origin: frame 0's origin (8, 8) gives {-8, -8,
    // 16, 16}, and frame 3's (5, 3) gives {-5, -3, 10, 6}. UVs divide by the page size, for
    // example 20/64 for frame 2's left edge. Aliases 5 and 7 resolve to frames 1 and 2. Indices 4,
    // 9 and -1 return zeros and no texture.
    const Case aCases[] = {
        {0, {-8, -8, 16, 16}, {0, 0, 16 / 64.0f, 16 / 32.0f}, true},
        {1, {0, 0, 0, 0}, {0, 0, 0, 0}, false},  // no texture: nothing else was read
        {5, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
        {2, {0, 0, 8, 8}, {20 / 64.0f, 0, 8 / 64.0f, 8 / 32.0f}, true},
        {7, {0, 0, 8, 8}, {20 / 64.0f, 0, 8 / 64.0f, 8 / 32.0f}, true},
        {3, {-5, -3, 10, 6}, {40 / 64.0f, 10 / 32.0f, 10 / 64.0f, 6 / 32.0f}, true},  // "widht" wins over "width"
        {4, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
        {9, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
        {-1, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : aCases)
    {
        const std::string sWhat = "frame " + std::to_string(c.iFrame);
        ExpectRect(pAtlas->GetFrameRect(c.iFrame), c.rect, sWhat);
        ExpectRect(pAtlas->GetFrameUV(c.iFrame), c.uv, sWhat);
        // Valid frames share the page's device texture; the others give null.
        EXPECT_EQ(pAtlas->GetDeviceTexture(c.iFrame).get(), c.bTexture ? pPage->GetDeviceTexture(0).get() : nullptr)
            << sWhat;
    }
    // An atlas keeps the sizes of an unloaded texture.
    EXPECT_FLOAT_EQ(pAtlas->GetWidth(), 1.0f);
}

// The world matrix moves the frame to (100, 100). A point is first brought into frame space, then
// shifted by the origin onto the page, and tested against the page's alpha there.
TEST_F(FrameTextureTest, HitTestReadsThePageMaskUnderTheFrame)
{
    std::shared_ptr<bV_Texture> pAtlas = m_env.Hub().GetTexture("assets/ui/atlas");
    ASSERT_TRUE(pAtlas);
    bV_RenderState state;
    state.worldMatrix.Translate(100.0f, 100.0f);
    state.frame = 7;  // frame 2: page pixels (20..27, 0..7), transparent at (20..23, 0..3)
    // (101.5, 101.5) lands on page pixel (21.5, 1.5), inside the transparent square, so the frame
    // is missed; (105.5, 101.5) lands on (25.5, 1.5), which is opaque.
    EXPECT_FALSE(pAtlas->HitTest(101.5f, 101.5f, state));
    EXPECT_TRUE(pAtlas->HitTest(105.5f, 101.5f, state));
    EXPECT_TRUE(pAtlas->HitTest(101.5f, 105.5f, state));
    EXPECT_FALSE(pAtlas->HitTest(108.5f, 101.5f, state));  // past the frame
    state.frame = 0;                                         // origin (8, 8) sits on the point
    // For frame 0, (100, 100) is its origin, page (8, 8). (92, 92) is page (0, 0), the frame's
    // corner, while 91.5 falls half a pixel outside.
    EXPECT_TRUE(pAtlas->HitTest(100.0f, 100.0f, state));
    EXPECT_TRUE(pAtlas->HitTest(92.0f, 92.0f, state));
    EXPECT_FALSE(pAtlas->HitTest(91.5f, 92.0f, state));
    // Frames without a texture, and indices out of range, never hit.
    for (int iFrame : {1, 9, -1})
    {
        state.frame = iFrame;
        EXPECT_FALSE(pAtlas->HitTest(100.0f, 100.0f, state)) << iFrame;
    }
}

// A wrong root element, an unclosed element, blank text and a missing file each yield no frame
// texture, and leave no entry in the hub.
TEST_F(FrameTextureTest, BrokenDescriptionsLoadNothing)
{
    const std::pair<const char*, const char*> aCases[] = {
        {"assets/bad/wrongroot.xml", "<atlas><frame texture=\"x\"/></atlas>"},
        {"assets/bad/broken.xml", "<frametexture><frame texture=\"x\"></frametexture>"},
        {"assets/bad/empty.xml", " "},
    };
    for (const auto& [sFile, sText] : aCases)
        m_env.Assets().WriteAsset(sFile, sText);
    for (const char* sPath : {"assets/bad/wrongroot", "assets/bad/broken", "assets/bad/empty", "assets/bad/missing"})
    {
        EXPECT_FALSE(m_env.Hub().GetFrameTexture(sPath)) << sPath;
        EXPECT_FALSE(m_env.Hub().Find(sPath)) << sPath;
    }
    // The missing file is logged with the ".xml" the hub appended.
    EXPECT_TRUE(m_env.Assets().LogContains("Error: file not found assets/bad/missing.xml."));
}

TEST_F(FrameTextureTest, AtlasMayNameItsOwnImageAsPage)
{
    // items.xml with pages "items": the page request must find items.png instead of
    // loading the atlas again without end.
    m_env.Assets().WriteAsset("assets/items.png", EncodePngFromBgra(8, 8, MakeBgra(8, 8, Page)));
    // The page "items" resolves to items.png beside the atlas rather than back to items.xml.
    m_env.Assets().WriteAsset("assets/items.xml",
                              "<frametexture><frame texture=\"items\" left=\"2\" top=\"2\" widht=\"4\" height=\"4\"/>"
                              "</frametexture>");
    std::shared_ptr<bV_Texture> pAtlas = m_env.Hub().GetTexture("assets/items");
    ASSERT_TRUE(pAtlas);
    ASSERT_TRUE(dynamic_cast<bV_FrameTexture*>(pAtlas.get()));
    // A 4-pixel frame at (2, 2) on an 8-pixel page gives UVs of 2/8 and 4/8.
    ExpectRect(pAtlas->GetFrameUV(0), {2 / 8.0f, 2 / 8.0f, 4 / 8.0f, 4 / 8.0f}, "frame 0");
    EXPECT_TRUE(pAtlas->GetDeviceTexture(0));
    // A second request returns the cached atlas object.
    EXPECT_EQ(m_env.Hub().GetTexture("assets/items"), pAtlas);
}

TEST_F(FrameTextureTest, AtlasNamingItselfThroughFolderStepsLoadsOnce)
{
    // Each spelling names assets/ui/self again: the page must be the image, not a
    // new load of the atlas under a longer name.
    m_env.Assets().WriteAsset("assets/ui/self.png", EncodePngFromBgra(8, 8, MakeBgra(8, 8, Page)));
    // Creates the sub folder, so that "sub/../self" steps through a folder that exists.
    m_env.Assets().WriteAsset("assets/ui/sub/keep.txt", "a folder to step out of");
    for (const char* sPage : {"./self", "sub/../self", "../ui/self", ".//self"})
    {
        SCOPED_TRACE(sPage);
        // Drops textures no longer held, so that each spelling loads from an empty hub and the
        // count below reflects that load alone.
        m_env.Hub().CollectUnused(true);
        m_env.Assets().WriteAsset("assets/ui/self.xml", std::string("<frametexture><frame texture=\"") + sPage +
                                                            "\" left=\"2\" top=\"2\" widht=\"4\" height=\"4\"/>"
                                                            "</frametexture>");
        std::shared_ptr<bV_Texture> pAtlas = m_env.Hub().GetTexture("assets/ui/self");
        ASSERT_TRUE(pAtlas);
        ASSERT_TRUE(dynamic_cast<bV_FrameTexture*>(pAtlas.get()));
        ExpectRect(pAtlas->GetFrameUV(0), {2 / 8.0f, 2 / 8.0f, 4 / 8.0f, 4 / 8.0f}, "frame 0");
        EXPECT_EQ(m_env.Hub().GetCount(), 1u);
    }
}

TEST_F(FrameTextureTest, SampleGameAtlasAndBackgroundLoad)
{
    // Copies the game's own atlas and background out of the source tree into the sandbox.
    for (const char* sFile : {"items.xml", "items_page.png", "background.png"})
        m_env.Assets().WriteAsset(std::string("assets/textures/") + sFile,
                                  ReadFileBytes(std::string(BV_SOURCE_DIR) + "/assets/textures/" + sFile));
    std::shared_ptr<bV_Texture> pBackground = m_env.Hub().GetTexture("assets/textures/background");
    ASSERT_TRUE(pBackground);
    EXPECT_FLOAT_EQ(pBackground->GetWidth(), 1024.0f);
    EXPECT_FLOAT_EQ(pBackground->GetHeight(), 768.0f);
    EXPECT_FALSE(pBackground->IsTransparentAt(0, 0));

    std::shared_ptr<bV_Texture> pItems = m_env.Hub().GetTexture("assets/textures/items");
    ASSERT_TRUE(pItems);
    auto* pFrames = dynamic_cast<bV_FrameTexture*>(pItems.get());
    ASSERT_TRUE(pFrames);
    // The game atlas has five frames. Frame 10 is reached as well, and its rect is 32 × 32 around
    // its centre.
    EXPECT_EQ(pFrames->GetFrameCount(), 5);
    for (int iFrame : {0, 1, 2, 3, 4, 10})
        EXPECT_TRUE(pItems->GetDeviceTexture(iFrame)) << iFrame;
    ExpectRect(pItems->GetFrameRect(10), {-16, -16, 32, 32}, "button");
    bV_RenderState state;
    // With the default render state the point (0, 0) is the frame's centre. The point (-31, -31)
    // lies in a corner the page leaves transparent.
    EXPECT_TRUE(pItems->HitTest(0.0f, 0.0f, state));     // the gem's centre
    EXPECT_FALSE(pItems->HitTest(-31.0f, -31.0f, state));  // its transparent corner
}
