#include <gtest/gtest.h>

#include <string>

#include "effects/anim/ComplexAnimScene.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/module/bV_Module.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/FileSandbox.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

class SampleSailorTest : public ::testing::Test
{
protected:
    SampleSailorTest()
    {
        for (const char* sFile :
             {"levels/harbour/mod_harbour.xml", "levels/harbour/mod_harbour.lua", "anims/sailor/sailor.xml",
              "anims/sailor/sailor_torso.png", "anims/sailor/sailor_head.png", "anims/sailor/sailor_arm.png",
              "anims/sailor/sailor_pipe.png", "anims/sailor/sailor_scarf.png", "anims/sailor/sailor_smoke.png",
              "anims/lantern/lantern.xml", "anims/lantern/lantern_atlas.xml", "anims/lantern/lantern_page.png"})
            m_scene.m_textures.Assets().WriteAsset(std::string("assets/") + sFile,
                                                   ReadFileBytes(std::string(BV_SOURCE_DIR) + "/assets/" + sFile));
        RegisterObjectType("obj", [] { return new bV_Object(); });
        RegisterObjectType("anim", [] { return new bV_Animation(); });
        LoadModule("assets/levels/harbour/mod_harbour");
        m_scene.m_scripts.Scene().GetOrigin()->AddChild(FindObjectByName("harbour_sailor_group"));
        m_pSailor = dynamic_cast<bV_Animation*>(FindObjectByName("harbour_sailor"));
    }

    void Run(float fSeconds)
    {
        for (int i = 0; i < static_cast<int>(fSeconds / kFrame + 0.5f); ++i)
        {
            m_scene.Step(kFrame);
            m_scene.m_scripts.Flush();
        }
    }
    size_t CallsWith(const std::string& sTexture, size_t uVertices = 0)
    {
        const auto pTexture = m_scene.m_textures.Hub().GetTexture("assets/anims/sailor/" + sTexture);
        size_t uCount = 0;
        for (const auto& call : m_scene.Draw().m_vCalls)
            if (call.texture == pTexture && (uVertices == 0 || call.vertices.GetVertexCount() == uVertices))
                ++uCount;
        return uCount;
    }

    ComplexAnimScene m_scene;
    bV_Animation* m_pSailor = nullptr;
};
} // namespace

// The start module's sailor stands on the hill smoking: his scarf is drawn as a mesh
// of six triangles, the smoke rises from his pipe, and the lantern he holds is drawn
// by his animation at his hand.
TEST_F(SampleSailorTest, TheSailorSmokesWithAFlutteringScarfAndHoldsTheLantern)
{
    ASSERT_NE(m_pSailor, nullptr);
    bV_AnimImpl_Complex* pPlayer = ComplexAnimScene::Player(m_pSailor);
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_EQ(pPlayer->GetAnimFunc(), "idle");
    Run(1.5f);
    EXPECT_EQ(CallsWith("sailor_scarf", 18), 1u);
    EXPECT_EQ(CallsWith("sailor_arm"), 2u);
    EXPECT_GE(CallsWith("sailor_smoke"), 1u);
    const bV_ComplexAnimRes::SAnimObject* pPipe = nullptr;
    for (int iId = 0; iId < 8 && !pPipe; ++iId)
        if (pPlayer->FindInstance(iId) && pPlayer->FindInstance(iId)->name == "pipe")
            pPipe = pPlayer->FindInstance(iId);
    ASSERT_NE(pPipe, nullptr);
    EXPECT_GT(pPipe->particleSystem->GetParticleCount(), 2);

    // The lantern (a frame and the next one fading in) is drawn by the sailor alone,
    // above and to the right of his feet.
    const auto& vQuads = m_scene.Draw().m_vQuads;
    ASSERT_EQ(vQuads.size(), 2u);
    EXPECT_TRUE(vQuads[1].state.worldMatrix == vQuads[0].state.worldMatrix);
    const bV_Mat4& mLantern = vQuads[0].state.worldMatrix;
    EXPECT_GT(mLantern.m[12], 770.0f + 20.0f);
    EXPECT_LT(mLantern.m[13], 640.0f - 40.0f);
    EXPECT_NEAR(mLantern.m[0], 0.4f, 0.05f) << "upright at its own scale";
}

// A click makes the sailor wave his left arm high; when the wave is over he goes back
// to his pipe.
TEST_F(SampleSailorTest, AClickMakesHimWaveAndHeGoesBackToIdle)
{
    ASSERT_NE(m_pSailor, nullptr);
    bV_InputEvent press;
    press.type = bV_InputEvent::PointerDown;
    press.key = bV_InputEvent::kPointerKey;
    press.x = 770.0f;
    press.y = 580.0f;
    EXPECT_EQ(m_pSailor->Pick(press, nullptr, bV_RenderState()), m_pSailor);
    m_scene.m_scripts.Flush();
    bV_AnimImpl_Complex* pPlayer = ComplexAnimScene::Player(m_pSailor);
    EXPECT_EQ(pPlayer->GetAnimFunc(), "wave");
    Run(0.9f);
    const bV_ComplexAnimRes::SAnimObject* pArm = nullptr;
    for (int iId = 0; iId < 8 && !pArm; ++iId)
        if (pPlayer->FindInstance(iId) && pPlayer->FindInstance(iId)->name == "arm_left")
            pArm = pPlayer->FindInstance(iId);
    ASSERT_NE(pArm, nullptr);
    EXPECT_LT(pArm->animAngle, -2.0f) << "the arm is up";
    Run(1.0f);
    EXPECT_EQ(pPlayer->GetAnimFunc(), "idle");
    EXPECT_TRUE(pPlayer->IsPlaying());
}
