#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "effects/anim/AnimTestScene.h"
#include "effects/anim/bV_AnimImpl_Flash.h"
#include "scene/object/bV_ObjectRegistry.h"

namespace
{
// Two images; the timeline itself is scaled by 2, moved by (100, 50), half transparent
// and half red. An entry gives only what changes; id 7 names no image.
std::string Boat(int iLoop, int iLoopFrame)
{
    return R"(<animation version="1" fps="24" loop=")" + std::to_string(iLoop) + R"(" loop_frame=")" +
           std::to_string(iLoopFrame) + R"(" alp="0.5" m00="2" m11="2" pos_x="100" pos_y="50" color_r="0.5">
  <objects>
    <object res="hull" type="texture" w="40" h="20" id="hull"/>
    <object res="atlas" type="frametexture" w="8" h="8" id="flag"/>
  </objects>
  <frames>
    <frame>
      <object id="0"/>
      <object id="1" frame="2" alp="0.5" pos_x="10" pos_y="4" blendmode="2" color_g="0.25"/>
    </frame>
    <frame>
      <object id="1" pos_x="12"/>
      <object id="0" m00="0" m01="1" m10="-1" m11="0"/>
      <object id="7"/>
    </frame>
    <frame>
      <object id="1" pos_y="6"/>
    </frame>
  </frames>
</animation>)";
}

void ExpectPoint(const bV_Mat4& m, float fX, float fY, float fExpectedX, float fExpectedY, const std::string& sWhat)
{
    const bV_Vec3 v = m.Transform(bV_Vec3(fX, fY, 0.0f));
    EXPECT_NEAR(v.x, fExpectedX, 1e-3f) << sWhat;
    EXPECT_NEAR(v.y, fExpectedY, 1e-3f) << sWhat;
}

class FlashAnimationTest : public ::testing::Test
{
protected:
    FlashAnimationTest()
    {
        m_scene.m_textures.Assets().WriteAsset(
            "assets/anims/hull.png", EncodePngFromBgra(40, 20, MakeBgra(40, 20, [](int, int) { return 0xFF0000FFu; })));
        m_scene.Write("assets/anims/boat.xml", Boat(1, 1));
    }

    bV_Animation* AddBoat(const std::vector<std::pair<std::string, std::string>>& vProperties = {})
    {
        return m_scene.Add("boat", "assets/anims/boat", vProperties);
    }
    int Frame(bV_Object* pObject) { return AnimTestScene::IntProperty(pObject, "frame"); }

    AnimTestScene m_scene;
};
} // namespace

TEST_F(FlashAnimationTest, EntriesKeepWhatTheyLeaveOutAndDrawUnderTheTimelineAndTheOwner)
{
    bV_Animation* pBoat = AddBoat({{"pos_x", "1000"}, {"alp", "0.8"}, {"color_r", "0.5"}});
    ASSERT_NE(dynamic_cast<bV_AnimImpl_Flash*>(pBoat->GetImpl()), nullptr);
    const bV_Texture* pHull = m_scene.m_textures.Hub().GetFileTexture("assets/anims/hull").get();
    const bV_Texture* pAtlas = m_scene.m_textures.Hub().GetFrameTexture("assets/anims/atlas").get();
    ASSERT_TRUE(pHull && pAtlas);

    // Frame 0: the hull as the default state gives it, the flag as its entry says.
    auto vQuads = m_scene.Draw();
    ASSERT_EQ(vQuads.size(), 2u);
    const bV_RenderState& hull = vQuads[0].state;
    EXPECT_EQ(vQuads[0].texture, pHull);
    EXPECT_EQ(hull.frame, 0);
    EXPECT_EQ(hull.blendmode, 0);
    EXPECT_FLOAT_EQ(hull.alpha, 0.4f);  // owner 0.8 x timeline 0.5
    EXPECT_FLOAT_EQ(hull.colorR, 0.25f); // timeline 0.5 x owner 0.5
    EXPECT_FLOAT_EQ(hull.colorG, 1.0f);
    EXPECT_FLOAT_EQ(hull.drawoffX, 20.0f);
    EXPECT_FLOAT_EQ(hull.drawoffY, 10.0f);
    ExpectPoint(hull.worldMatrix, 0, 0, 1100, 50, "hull origin");
    ExpectPoint(hull.worldMatrix, 1, 0, 1102, 50, "hull x axis");
    const bV_RenderState& flag = vQuads[1].state;
    EXPECT_EQ(vQuads[1].texture, pAtlas);
    EXPECT_EQ(flag.frame, 2);
    EXPECT_EQ(flag.blendmode, 2);
    EXPECT_FLOAT_EQ(flag.alpha, 0.2f);
    EXPECT_FLOAT_EQ(flag.colorG, 0.25f);
    EXPECT_FLOAT_EQ(flag.drawoffX, 4.0f);
    ExpectPoint(flag.worldMatrix, 0, 0, 1120, 58, "flag at (10, 4)");

    // Frame 1: the flag moves in x only and keeps the rest; the hull turns a quarter;
    // the entry naming no image is left out.
    pBoat->Play("", bV_DataScriptFunction());
    m_scene.Step(0.05f);
    ASSERT_EQ(Frame(pBoat), 1);
    vQuads = m_scene.Draw();
    ASSERT_EQ(vQuads.size(), 2u);
    EXPECT_EQ(vQuads[0].texture, pAtlas);
    EXPECT_EQ(vQuads[0].state.frame, 2);
    EXPECT_EQ(vQuads[0].state.blendmode, 2);
    EXPECT_FLOAT_EQ(vQuads[0].state.alpha, 0.2f);
    ExpectPoint(vQuads[0].state.worldMatrix, 0, 0, 1124, 58, "flag at (12, 4)");
    EXPECT_EQ(vQuads[1].texture, pHull);
    ExpectPoint(vQuads[1].state.worldMatrix, 1, 0, 1100, 52, "hull turned");

    // Frame 2: the flag takes the new y and keeps x from frame 1.
    m_scene.Step(0.05f);
    vQuads = m_scene.Draw();
    ASSERT_EQ(vQuads.size(), 1u);
    ExpectPoint(vQuads[0].state.worldMatrix, 0, 0, 1124, 62, "flag at (12, 6)");
}

TEST_F(FlashAnimationTest, TheTimelineStepsAtItsRateAndLoopsOrEnds)
{
    struct Case
    {
        int iLoop;
        int iLoopFrame;
        int iAfterEnd; // the frame after the last one
        bool bEnds;
    };
    // Only 1 loops; a loop frame outside the frames loops to the first.
    const Case aCases[] = {{1, 1, 1, false}, {1, 9, 0, false}, {1, -1, 0, false}, {2, 1, 2, true}};
    for (const Case& c : aCases)
    {
        const std::string sWhat = "loop " + std::to_string(c.iLoop) + " to " + std::to_string(c.iLoopFrame);
        m_scene.Write("assets/anims/boat.xml", Boat(c.iLoop, c.iLoopFrame));
        bV_Animation* pBoat = AddBoat();
        pBoat->Play("", m_scene.m_scripts.Recorder("end"));
        // 24 frames a second: 0.1 s steps once and carries 0.058 s; the next update
        // catches up at once, and then 0.025 s are left.
        m_scene.Step(0.1f);
        EXPECT_EQ(Frame(pBoat), 1) << sWhat;
        m_scene.Step(0.0f);
        EXPECT_EQ(Frame(pBoat), 2) << sWhat;
        m_scene.Step(0.02f);
        EXPECT_EQ(Frame(pBoat), 2) << sWhat;
        m_scene.Step(0.01f);
        EXPECT_EQ(Frame(pBoat), c.iAfterEnd) << sWhat;
        EXPECT_EQ(AnimTestScene::IntProperty(pBoat, "playing"), c.bEnds ? 0 : 1) << sWhat;
        EXPECT_EQ(m_scene.m_scripts.Flush(), c.bEnds ? std::vector<std::string>{"end:boat"} : std::vector<std::string>())
            << sWhat;
        EXPECT_FALSE(m_scene.Draw().empty()) << sWhat << ": the last frame stays shown";
        delete pBoat;
    }
}

TEST_F(FlashAnimationTest, FramesOutsideTheTimelineDrawNothingAndStepBackIntoIt)
{
    bV_Animation* pBoat = AddBoat();
    for (int iFrame : {3, 40, -1})
    {
        bV_DataTable table;
        table.SetInt("frame", iFrame);
        pBoat->SetProperties(table);
        EXPECT_EQ(Frame(pBoat), iFrame);
        EXPECT_TRUE(m_scene.Draw().empty()) << iFrame;
    }
    // Past the end, even at the limits of an int: the loop frame; just before the first
    // frame: the first.
    const std::pair<int, int> aSteps[] = {{40, 1}, {INT32_MAX, 1}, {INT32_MIN, 1}, {-1, 0}};
    for (const auto& [iFrom, iTo] : aSteps)
    {
        bV_DataTable play;
        play.SetBool("playing", true);
        play.SetInt("frame", iFrom);
        pBoat->SetProperties(play);
        m_scene.Step(0.05f);
        EXPECT_EQ(Frame(pBoat), iTo) << "from " << iFrom;
    }
}

TEST_F(FlashAnimationTest, AnAttachedChildFollowsItsImageAtEachStepUntilItLeaves)
{
    bV_Animation* pBoat = AddBoat();
    auto* pBuoy = new bV_Object("buoy");
    pBoat->AddChild(pBuoy);
    pBoat->AddChild(new bV_Object("gull"));
    m_scene.m_scripts.Run("bv.obj.anim.AttachChildToObj('boat', 'buoy', 'flag');"
                          "AnimAttachChildToObj('boat', 'no such child', 'hull')");
    pBoat->Play("", bV_DataScriptFunction());
    EXPECT_FLOAT_EQ(pBuoy->GetPosX(), 0.0f) << "moved on steps only";

    // In the animation object's space: the entry under the timeline, not the owner.
    m_scene.Step(0.05f);
    EXPECT_FLOAT_EQ(pBuoy->GetPosX(), 124.0f);
    EXPECT_FLOAT_EQ(pBuoy->GetPosY(), 58.0f);
    pBuoy->SetPosXY(0.0f, 0.0f);
    m_scene.Step(0.01f);
    EXPECT_FLOAT_EQ(pBuoy->GetPosX(), 0.0f);
    m_scene.Step(0.05f);
    EXPECT_FLOAT_EQ(pBuoy->GetPosY(), 62.0f);
    // The attached child is drawn as any child.
    EXPECT_EQ(pBoat->GetTaggedChildren().size(), 0u);

    // Taken away, it stays where it is; brought back, it is not attached any more.
    m_scene.m_scripts.Run("bv.obj.Detach('buoy')");
    pBuoy->SetPosXY(-5.0f, -5.0f);
    m_scene.Step(0.05f);
    pBoat->AddChild(pBuoy);
    m_scene.Step(0.05f);
    EXPECT_FLOAT_EQ(pBuoy->GetPosX(), -5.0f);

    // Deleted, it is forgotten: stepping on touches nothing freed.
    m_scene.m_scripts.Run("bv.obj.anim.AttachChildToObj('boat', 'gull', 'flag'); bv.obj.Delete('gull')");
    for (int i = 0; i < 4; ++i)
        m_scene.Step(0.05f);
    EXPECT_EQ(FindObjectByName("gull"), nullptr);
}
