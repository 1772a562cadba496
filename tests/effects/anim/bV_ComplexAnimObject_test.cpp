#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/anim/ComplexAnimScene.h"
#include "effects/particles/RndXml.h"
#include "platform/font/bV_TextStyle.h"
#include "scene/text/bV_Text.h"
#include "support/TestFonts.h"

namespace
{
constexpr float kDt = 1.0f / 64.0f;
constexpr float kHalfPi = 1.5707963f;

// A scene object that keeps the world matrix of each of its draws.
class Marker : public bV_Object
{
public:
    explicit Marker(const std::string& sName) : bV_Object(sName) {}
    void DrawSelf(bV_Render* /*pRender*/, const bV_RenderState& state) override { m_vDrawn.push_back(state); }
    std::vector<bV_RenderState> m_vDrawn;
};

void ExpectVertex(const DrawRecorder::Call& call, size_t j, float fX, float fY, const std::string& sWhat)
{
    EXPECT_NEAR(VertexOf(call, j)[0], fX, 1e-3f) << sWhat << " vertex " << j;
    EXPECT_NEAR(VertexOf(call, j)[1], fY, 1e-3f) << sWhat << " vertex " << j;
}

class ComplexObjectTest : public ::testing::Test
{
protected:
    ComplexObjectTest() { m_scene.Picture("assets/cut/spark.png", 8, 4); }

    bV_Animation* Play(const std::string& sXml, const std::vector<std::pair<std::string, std::string>>& vExtra = {})
    {
        std::vector<std::pair<std::string, std::string>> vProperties = {{"animfunc", "f"}, {"playing", "1"}};
        vProperties.insert(vProperties.end(), vExtra.begin(), vExtra.end());
        return m_scene.AddXml("cut", sXml, vProperties);
    }
    void Advance(int iFrames)
    {
        for (int i = 0; i < iFrames; ++i)
            m_scene.Step(kDt);
    }
    const std::vector<DrawRecorder::Call>& Draw() { return m_scene.Draw().m_vCalls; }

    // Before the scene, so that the fonts its texts load go before FreeType does.
    FreeTypeScope m_freeType;
    ComplexAnimScene m_scene;
};

// A sub-object is scaled, turned and moved by its tracks, placed at its static
// position, under its parent and then under the animation object; colour and alpha
// multiply down the same way.
TEST_F(ComplexObjectTest, SubObjectsArePlacedUnderTheirParentAndTheOwner)
{
    const std::string sObjects = R"(<obj name="body" res="part" pos_x="30"><obj name="hand" res="part" pos_x="10"/></obj>)";
    const std::string sBody = Track("angle", Key(0, kHalfPi)) + Track("scale_x", Key(0, 2)) + Track("alpha", Key(0, 0.5f));
    const std::string sHand = Track("pos_y", Key(0, 4)) + Track("color_g", Key(0, 0.25f));
    Play(ComplexXml(sObjects, Function("f", false, {{"body", sBody}, {"hand", sHand}})),
         {{"pos_x", "100"}, {"pos_y", "50"}, {"alp", "0.8"}});
    const auto& vCalls = Draw();
    ASSERT_EQ(vCalls.size(), 2u);
    // Body: (-10, -5) scaled to (-20, -5), turned a quarter to (-5, 20), moved by
    // (30, 0) and by the owner's (100, 50).
    ExpectVertex(vCalls[0], 0, 125.0f, 70.0f, "body");
    ExpectVertex(vCalls[0], 3, 135.0f, 30.0f, "body");
    EXPECT_NEAR(VertexOf(vCalls[0], 0)[7], 0.4f, 1e-5f);
    // Hand: (-10, -5) moved by (10, 4) to (0, -1), then placed as the body places:
    // turned to (-1, 0), moved to (29, 0) and (129, 50).
    ExpectVertex(vCalls[1], 0, 129.0f, 50.0f, "hand");
    EXPECT_NEAR(VertexOf(vCalls[1], 0)[5], 0.25f, 1e-5f);
    EXPECT_NEAR(VertexOf(vCalls[1], 0)[7], 0.4f, 1e-5f);
    // The quad's texture coordinates cover the picture.
    EXPECT_FLOAT_EQ(VertexOf(vCalls[0], 3)[2], 1.0f);
    EXPECT_FLOAT_EQ(VertexOf(vCalls[0], 3)[3], 1.0f);
}

// A sub-object's own blend mode holds unless the animation object has one of its own.
TEST_F(ComplexObjectTest, TheOwnersBlendModeOverridesTheSubObjects)
{
    const std::string sXml =
        ComplexXml(R"(<obj name="a" res="part" blendmode="4"/>)", Function("f", false, {{"a", Track("pos_x", Key(0, 0))}}));
    bV_Animation* pAnimation = Play(sXml);
    ASSERT_EQ(Draw().size(), 1u);
    EXPECT_EQ(Draw()[0].state.blendmode, 4);
    ComplexAnimScene::Set(pAnimation, "blendmode", new bV_DataInt(2));
    ASSERT_EQ(Draw().size(), 1u);
    EXPECT_EQ(Draw()[0].state.blendmode, 2);
}

// With calc_type, a track moving a child by its own draw offset lands it on its
// parent's draw offset.
TEST_F(ComplexObjectTest, CalcTypeMeasuresMovesFromTheDrawOffsets)
{
    const std::string sObjects = R"(<obj name="p" res="part" drawoff_x="10"><obj name="c" res="part" drawoff_x="4" drawoff_y="2"/></obj>)";
    const std::string sFunction = Function("f", false, {{"p", Track("pos_x", Key(0, 10))}, {"c", Track("pos_x", Key(0, 4)) + Track("pos_y", Key(0, 2))}});
    Play(ComplexXml(sObjects, sFunction, true));
    const auto& vCalls = Draw();
    ASSERT_EQ(vCalls.size(), 2u);
    // Parent: moved by 10 - 10; drawn at its offset: (-10 + 10, -5).
    ExpectVertex(vCalls[0], 0, 0.0f, -5.0f, "parent");
    // Child: moved by (4 - 4, 2 - 2) onto the parent's offset (10, 0); drawn at its own.
    ExpectVertex(vCalls[1], 0, -10.0f + 10.0f + 4.0f, -5.0f + 2.0f, "child");
}

// A grid track lays its vertices over the frame around its centre, interpolated
// between keys; a triangle naming a vertex the current vertices lack is left out.
// A property named after a grid key's tag moves one vertex component.
TEST_F(ComplexObjectTest, MeshesFollowTheirGridKeys)
{
    const auto vertices = [](float fShift) {
        std::ostringstream out;
        out << "<vertexs><v x='" << fShift << "' y='0' tu='0' tv='0'/><v x='" << 20 + fShift
            << "' y='0' tu='1' tv='0'/><v x='" << fShift << "' y='10' tu='0' tv='1'/><v x='" << 20 + fShift
            << "' y='10' tu='1' tv='1'/></vertexs>";
        return out.str();
    };
    const std::string sGrid = R"(<anim tp="grid"><triangles><tr v0="0" v1="1" v2="2"/><tr v0="3" v1="2" v2="1"/></triangles>)"
                              R"(<fr t="0" v="0" tag="grid_wave">)" + vertices(0) + R"(</fr><fr t="1" v="0">)" +
                              vertices(10) + "</fr></anim>";
    bV_Animation* pAnimation = Play(ComplexXml(R"(<obj name="a" res="part"/>)", Function("f", false, {{"a", sGrid}})));
    Advance(32);
    auto vCalls = Draw();
    ASSERT_EQ(vCalls.size(), 1u);
    ASSERT_EQ(vCalls[0].vertices.GetVertexCount(), 6u);
    ExpectVertex(vCalls[0], 0, -10.0f + 5.0f, -5.0f, "mesh");
    ExpectVertex(vCalls[0], 3, 10.0f + 5.0f, 5.0f, "mesh");
    EXPECT_FLOAT_EQ(VertexOf(vCalls[0], 3)[2], 1.0f);
    EXPECT_FLOAT_EQ(VertexOf(vCalls[0], 3)[3], 1.0f);

    bV_AnimImpl_Complex* pPlayer = ComplexAnimScene::Player(pAnimation);
    pPlayer->FindInstance(0)->meshVertices.pop_back();
    vCalls = Draw();
    ASSERT_EQ(vCalls.size(), 1u);
    EXPECT_EQ(vCalls[0].vertices.GetVertexCount(), 3u);

    pAnimation->GetImpl()->Stop();
    ComplexAnimScene::Set(pAnimation, "grid_wave_1_x", new bV_DataFloat(30.0f));
    ComplexAnimScene::Set(pAnimation, "grid_wave_1_w", new bV_DataFloat(50.0f));
    vCalls = Draw();
    ASSERT_EQ(vCalls.size(), 1u);
    ExpectVertex(vCalls[0], 1, 30.0f - 10.0f, -5.0f, "moved vertex");
    ExpectVertex(vCalls[0], 2, -10.0f, 5.0f, "other vertex");
}

// The crop rectangle, animated or static, clips the sub-object, its children and its
// particles: its corner is placed by the sub-object's transform, its size scaled, and
// it stays upright under rotation. An empty one clips nothing.
TEST_F(ComplexObjectTest, CropRectanglesClipUprightWhereTheSubObjectIs)
{
    const std::string sObjects =
        R"(<obj name="a" res="part" croprect_init="1" croprect_x="-10" croprect_y="-5" croprect_w="10" croprect_h="10"/>)"
        R"(<obj name="b" res="part" croprect_init="1" croprect_x="0" croprect_y="0" croprect_w="0" croprect_h="10"/>)";
    const std::string sCrop = R"(<anim tp="crop_rect"><fr t="0" v="0" croprect_x="0" croprect_y="0" croprect_w="10" croprect_h="10"/>)"
                              R"(<fr t="1" v="0" croprect_x="0" croprect_y="0" croprect_w="20" croprect_h="10"/></anim>)";
    Play(ComplexXml(sObjects, Function("f", false, {{"a", sCrop + Track("angle", Key(0, kHalfPi))}, {"b", Track("pos_x", Key(0, 0))}})),
         {{"pos_x", "100"}, {"scale_x", "2"}, {"scale_y", "2"}});
    Advance(32);
    const ComplexRecorder& render = m_scene.Draw();
    ASSERT_EQ(render.m_vCalls.size(), 2u);
    ASSERT_EQ(render.m_vClips.size(), 1u);
    // The corner (0, 0) stays at the owner's place; the width 15 and height 10 are doubled.
    EXPECT_NEAR(render.m_vClips[0].x, 100.0f, 1e-3f);
    EXPECT_NEAR(render.m_vClips[0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(render.m_vClips[0].w, 30.0f, 1e-3f);
    EXPECT_NEAR(render.m_vClips[0].h, 20.0f, 1e-3f);
    EXPECT_EQ(render.m_iPops, 1);
}

// A child carrying an anim tag is drawn and picked where the tagged sub-object is,
// by the player only; once it leaves, it is drawn as an ordinary child again.
TEST_F(ComplexObjectTest, BoundChildrenAreDrawnAndPickedAtTheirSubObject)
{
    const std::string sObjects = R"(<obj name="body" res="part" pos_x="30"><obj name="head" res="part" anim_tag="hat"/></obj>)";
    const std::string sFunction = Function("f", false, {{"body", Track("pos_x", Key(0, 0))}, {"head", Track("pos_y", Key(0, -20))}});
    const std::string sLate = Function("late", false, {{"body", Track("pos_x", Key(0, 0))}, {"head", Track("pos_y", Key(1, -20))}});
    bV_Animation* pAnimation = Play(ComplexXml(sObjects, sFunction + sLate), {{"pos_x", "100"}});
    auto* pHat = new Marker("hat_object");
    bV_DataTable hat;
    hat.SetString("anim_tag", "hat");
    hat.SetBool("inputrect_init", true);
    hat.SetFloat("inputrect_x", -5.0f);
    hat.SetFloat("inputrect_y", -5.0f);
    hat.SetFloat("inputrect_w", 10.0f);
    hat.SetFloat("inputrect_h", 10.0f);
    pHat->SetProperties(hat);
    pAnimation->AddChild(pHat);

    const auto& vCalls = Draw();
    ASSERT_EQ(vCalls.size(), 1u) << "the head's own picture gives way to the bound child";
    ASSERT_EQ(pHat->m_vDrawn.size(), 1u);
    EXPECT_NEAR(pHat->m_vDrawn[0].worldMatrix.m[12], 130.0f, 1e-3f);
    EXPECT_NEAR(pHat->m_vDrawn[0].worldMatrix.m[13], -20.0f, 1e-3f);

    bV_Mat4 mPlaced;
    ASSERT_TRUE(pAnimation->GetTaggedObjectMatrix("hat", mPlaced));
    EXPECT_NEAR(mPlaced.m[12], 130.0f, 1e-3f);
    EXPECT_NEAR(mPlaced.m[13], -20.0f, 1e-3f);

    bV_InputEvent press;
    press.type = bV_InputEvent::PointerDown;
    press.key = bV_InputEvent::kPointerKey;
    press.x = 132.0f;
    press.y = -18.0f;
    EXPECT_EQ(pAnimation->Pick(press, nullptr, bV_RenderState()), pHat);
    press.x = 100.0f;
    press.y = 0.0f;
    EXPECT_EQ(pAnimation->Pick(press, nullptr, bV_RenderState()), nullptr);

    // Before its sub-object's first key the child is neither drawn nor picked.
    pAnimation->Play("late", bV_DataScriptFunction());
    pHat->m_vDrawn.clear();
    EXPECT_EQ(Draw().size(), 1u);
    EXPECT_TRUE(pHat->m_vDrawn.empty());
    for (const auto& [fX, fY] : {std::pair(132.0f, -18.0f), std::pair(101.0f, 1.0f)})
    {
        press.x = fX;
        press.y = fY;
        EXPECT_EQ(pAnimation->Pick(press, nullptr, bV_RenderState()), nullptr) << fX << ", " << fY;
    }
    Advance(64);
    press.x = 132.0f;
    press.y = -18.0f;
    EXPECT_EQ(pAnimation->Pick(press, nullptr, bV_RenderState()), pHat);

    pAnimation->RemoveChild(pHat, false);
    pHat->m_vDrawn.clear();
    pAnimation->AddChild(pHat);
    ComplexAnimScene::Set(pHat, "anim_tag", new bV_DataString(""));
    EXPECT_EQ(Draw().size(), 2u);
    ASSERT_EQ(pHat->m_vDrawn.size(), 1u);
    EXPECT_NEAR(pHat->m_vDrawn[0].worldMatrix.m[12], 100.0f, 1e-3f);
    EXPECT_FALSE(pAnimation->GetTaggedObjectMatrix("hat", mPlaced));
    delete pHat;
    EXPECT_EQ(Draw().size(), 2u);
}

// A text sub-object shows the text of its track's current key, drawn at its text
// offset inside the sub-object.
TEST_F(ComplexObjectTest, TextsAreDrawnAtTheirOffset)
{
    InstallSansFont(m_scene.m_textures.Assets(), "assets/fonts/sans");
    const std::string sObjects = R"(<obj name="sign" res="" pos_x="40"><text fname="sans" fsize="16" fstyle="0" format="0" x="3" y="7"/></obj>)";
    const std::string sText = R"(<anim tp="text"><fr t="0" v="Hi"/></anim>)";
    Play(ComplexXml(sObjects, Function("f", false, {{"sign", sText}})), {{"pos_y", "50"}});
    const ComplexRecorder& render = m_scene.Draw();
    EXPECT_TRUE(render.m_vCalls.empty()) << "an empty res draws no picture";
    ASSERT_EQ(render.m_vQuads.size(), 1u);
    ASSERT_NE(render.m_vQuads[0].texture, nullptr);
    EXPECT_NEAR(render.m_vQuads[0].state.worldMatrix.m[12], 43.0f, 1e-3f);
    EXPECT_NEAR(render.m_vQuads[0].state.worldMatrix.m[13], 57.0f, 1e-3f);
}

// An embedded particle system starts at its start key; a free one is born where its
// sub-object is in the animation and leaves its particles there when the sub-object
// moves on; Stop clears it, Play restarts it, and a process-loop one runs on.
TEST_F(ComplexObjectTest, EmbeddedParticleSystemsStartAtTheirKeyAndStayFree)
{
    const std::string sEmitter = Emit("playing='1' lifetime='100' res='spark'",
                                      Const("part_count", 1) + Const("part_lifetime", 100) + Const("pos_x", 10), Visible());
    const std::string sObjects = R"(<obj name="jet" res="part" pos_x="30"><ps is_particle_free="1"/></obj>)"
                                 R"(<obj name="smoke" res="part" pos_y="200"><ps is_ps_process_loop="1"/></obj>)";
    const std::string sJet = R"(<ps ps_fr_index="1" type="rnd" ver="1.0">)" + sEmitter + "</ps>" +
                             Track("pos_x", Key(0, 0) + Key(1, 0) + Key(2, 50));
    const std::string sSmoke = R"(<ps type="rnd" ver="1.0">)" + sEmitter + "</ps>" + Track("pos_x", Key(0, 0) + Key(3, 0));
    bV_Animation* pAnimation = Play(ComplexXml(sObjects, Function("f", false, {{"jet", sJet}, {"smoke", sSmoke}})),
                                    {{"pos_x", "100"}});
    bV_AnimImpl_Complex* pPlayer = ComplexAnimScene::Player(pAnimation);
    const bV_PartSysImpl_Rnd& jet = *pPlayer->FindInstance(0)->particleSystem;
    const bV_PartSysImpl_Rnd& smoke = *pPlayer->FindInstance(1)->particleSystem;

    Advance(63);
    EXPECT_EQ(jet.GetParticleCount(), 0);
    EXPECT_EQ(Draw().size(), 3u) << "two pictures and the smoke";
    Advance(2);
    ASSERT_EQ(jet.GetParticleCount(), 1);
    const auto& vCalls = Draw();
    ASSERT_EQ(vCalls.size(), 4u);
    // The free particle: its system's origin (30, 0) and its own (10, 0), drawn under
    // the owner at (100, 0); the spark's frame is 8 x 4 around its centre.
    ExpectVertex(vCalls[1], 0, 30.0f + 10.0f + 100.0f - 4.0f, -2.0f, "free particle");

    Advance(32);
    // At 97/64 s the jet has moved on by 50 x 33/64; its particle stays.
    EXPECT_NEAR(jet.GetOriginX(), 30.0f + 25.78125f, 1e-3f);
    ASSERT_EQ(jet.GetActiveEmitters().size(), 1u);
    EXPECT_NEAR(jet.GetActiveEmitters()[0]->particles.at(0).x, 40.0f, 1e-3f);

    pAnimation->GetImpl()->Stop();
    EXPECT_EQ(jet.GetParticleCount(), 0);
    EXPECT_EQ(smoke.GetParticleCount(), 1) << "a process-loop system runs on";
    pAnimation->Play("f", bV_DataScriptFunction());
    Advance(1);
    EXPECT_EQ(smoke.GetParticleCount(), 1) << "and is not restarted";
    pAnimation->GetImpl()->Pause(true);
    EXPECT_EQ(Draw().size(), 2u) << "paused systems are not drawn";
    pAnimation->GetImpl()->Pause(false);
    Advance(1);
    EXPECT_EQ(Draw().size(), 3u);
}

// When a sub-object's track ends, its system stops if the sub-object is a sub-function,
// and so do those of the children of a sub-function that does not loop; the others run
// on. When the function loops, every system starts again.
TEST_F(ComplexObjectTest, TrackEndsStopTheSystemsOfSubFunctions)
{
    const std::string sEmitter = Emit("playing='1' lifetime='100' res='spark'",
                                      Const("part_count", 1) + Const("part_lifetime", 100), Visible());
    const std::string sPs = R"(<ps type="rnd" ver="1.0">)" + sEmitter + "</ps>";
    const std::string sObjects = R"(<obj name="sub" res="part" subfunc="1"><ps/></obj><obj name="plain" res="part"><ps/></obj>)"
                                 R"(<obj name="group" res="part" subfunc="1"><obj name="member" res="part"><ps/></obj></obj>)";
    const std::string sShort = Track("pos_x", Key(0, 0) + Key(1, 0));
    const std::string sFunction = Function("f", true, {{"sub", sPs + sShort}, {"plain", sPs + sShort},
                                                       {"group", Track("pos_x", Key(0, 0) + Key(2, 0))},
                                                       {"member", sPs + sShort}});
    bV_Animation* pAnimation = Play(ComplexXml(sObjects, sFunction));
    bV_AnimImpl_Complex* pPlayer = ComplexAnimScene::Player(pAnimation);
    const auto count = [pPlayer](int iId) { return pPlayer->FindInstance(iId)->particleSystem->GetParticleCount(); };
    Advance(32);
    EXPECT_EQ(count(0), 1);
    EXPECT_EQ(count(1), 1);
    EXPECT_EQ(count(3), 1);
    Advance(64);
    EXPECT_EQ(count(0), 0) << "a sub-function stops at its track's end";
    EXPECT_EQ(count(1), 1) << "an ordinary sub-object runs on";
    EXPECT_EQ(count(3), 0) << "so does the child of a sub-function that does not loop";
    const float fPlainTime = pPlayer->FindInstance(1)->particleSystem->GetTime();
    Advance(33);
    EXPECT_LT(pPlayer->FindInstance(1)->particleSystem->GetTime(), fPlainTime);
    EXPECT_EQ(count(0), 1);
    EXPECT_EQ(count(3), 1);
}

// A sub-object scaled to nothing gives finite vertices, also for a free particle
// system that takes over its scale and angle.
TEST_F(ComplexObjectTest, ASubObjectAtScaleZeroGivesNoNaN)
{
    const std::string sEmitter = Emit("playing='1' lifetime='100' res='spark'",
                                      Const("part_count", 1) + Const("part_lifetime", 100), Visible());
    const std::string sObjects = R"(<obj name="jet" res="part"><depend_params scale_x="1" scale_y="1" angle="1"/>)"
                                 R"(<ps is_particle_free="1"/></obj>)";
    const std::string sTracks = R"(<ps type="rnd" ver="1.0">)" + sEmitter + "</ps>" + Track("scale_x", Key(0, 0)) +
                                Track("scale_y", Key(0, 0)) + Track("pos_x", Key(0, 0) + Key(1, 0));
    Play(ComplexXml(sObjects, Function("f", false, {{"jet", sTracks}})), {{"pos_x", "100"}});
    Advance(4);
    const auto& vCalls = Draw();
    ASSERT_EQ(vCalls.size(), 2u);
    for (const auto& call : vCalls)
        for (float f : call.vertices.m_vVertices)
            ASSERT_TRUE(std::isfinite(f));
}
} // namespace
