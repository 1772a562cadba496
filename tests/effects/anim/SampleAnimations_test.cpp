/*
 * Checks that the shipped lantern and bat animation assets load and play. Before each test, the
 * fixture copies their XML and image files from the source tree into the scene's asset store. Each
 * test then adds an animation object, checks which implementation was chosen for it, steps the
 * scene at 1/60 s and inspects drawn quads or recorded script calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/anim/AnimTestScene.h"
#include "effects/anim/bV_AnimImpl_Flash.h"
#include "effects/anim/bV_AnimImpl_Frame.h"
#include "platform/texture/bV_FrameTexture.h"
#include "support/FileSandbox.h"

namespace
{
class SampleAnimationsTest : public ::testing::Test
{
protected:
    SampleAnimationsTest()
    {
        // The files are read from the source tree and written under the same relative
        // "assets/anims/" path that the tests later load from.
        const std::string sSource = std::string(BV_SOURCE_DIR) + "/assets/anims/";
        for (const char* sFile : {"lantern/lantern.xml", "lantern/lantern_atlas.xml", "lantern/lantern_page.png",
                                  "bat/bat.xml", "bat/bat_body.png", "bat/bat_wing.png"})
            m_scene.m_textures.Assets().WriteAsset(std::string("assets/anims/") + sFile,
                                                   ReadFileBytes(sSource + sFile));
    }

    AnimTestScene m_scene;
};
} // namespace

// The lantern's functions show frames its atlas has; the flicker loops, the gust ends.
TEST_F(SampleAnimationsTest, TheLanternFlickersAndAGustPasses)
{
    bV_Animation* pLantern = m_scene.Add("lantern", "assets/anims/lantern/lantern", {{"animfunc", "flicker"}, {"playing", "1"}});
    auto* pImpl = dynamic_cast<bV_AnimImpl_Frame*>(pLantern->GetImpl());
    ASSERT_NE(pImpl, nullptr);
    auto* pAtlas = dynamic_cast<bV_FrameTexture*>(pLantern->GetTexture().get());
    ASSERT_NE(pAtlas, nullptr);
    EXPECT_EQ(pAtlas->GetFrameCount(), 12);
    // The parsed description is found in the resource hub under the animation path plus
    // "_bv_animation___"; its function list gives the frame indices to check against the atlas.
    auto pResource = std::dynamic_pointer_cast<bV_AnimImpl_Frame::bV_FrameAnimRes>(
        m_scene.m_textures.Hub().Find("assets/anims/lantern/lantern_bv_animation___"));
    ASSERT_NE(pResource, nullptr);
    for (const auto& function : pResource->m_vFunctions)
        for (int iFrame : function.frames)
        {
            const bV_FrameTexture::Frame* pFrame = pAtlas->FindFrame(iFrame);
            ASSERT_NE(pFrame, nullptr) << function.name << " " << iFrame;
            EXPECT_NE(pFrame->pPage, nullptr) << function.name << " " << iFrame;
        }

    // 120 steps of 1/60 s are two seconds, so "playing" still being 1 afterwards shows that
    // flicker loops.
    for (int i = 0; i < 120; ++i)
        m_scene.Step(1.0f / 60.0f);
    EXPECT_EQ(AnimTestScene::IntProperty(pLantern, "playing"), 1);
    // The recorder queues "calm:lantern" when gust ends; the following 60 steps must include that
    // end.
    pLantern->Play("gust", m_scene.m_scripts.Recorder("calm"));
    for (int i = 0; i < 60; ++i)
        m_scene.Step(1.0f / 60.0f);
    EXPECT_EQ(m_scene.m_scripts.Flush(), std::vector<std::string>{"calm:lantern"});
}

// The bat's flight crosses the screen from left to right, drawing its two wings and
// its body all the way, and starts again from the left.
TEST_F(SampleAnimationsTest, TheBatFliesAcrossTheSkyAndAgain)
{
    bV_Animation* pBat = m_scene.Add("bat", "assets/anims/bat/bat", {{"playing", "1"}});
    auto* pImpl = dynamic_cast<bV_AnimImpl_Flash*>(pBat->GetImpl());
    ASSERT_NE(pImpl, nullptr);
    EXPECT_EQ(pImpl->GetFrameCount(), 90);
    std::vector<float> vBodyX;
    // 7 * 60 steps of 1/60 s are seven seconds of flight, sampled once per step.
    for (int i = 0; i < 7 * 60; ++i)
    {
        const auto vQuads = m_scene.Draw();
        ASSERT_EQ(vQuads.size(), 3u) << "frame " << pImpl->GetFrameIndex();
        for (const auto& quad : vQuads)
            ASSERT_NE(quad.texture, nullptr);
        // The third quad is the body, and m[12] is its world matrix's x translation.
        vBodyX.push_back(vQuads[2].state.worldMatrix.m[12]);
        m_scene.Step(1.0f / 60.0f);
    }
    EXPECT_LT(vBodyX.front(), 0.0f) << "from beyond the left edge";
    const auto itRight = std::max_element(vBodyX.begin(), vBodyX.end());
    EXPECT_GT(*itRight, 1024.0f) << "to beyond the right edge";
    // Searching only after the rightmost sample shows that the bat came back beyond the left edge
    // after crossing.
    EXPECT_LT(*std::min_element(itRight, vBodyX.end()), 0.0f) << "and again";
}
