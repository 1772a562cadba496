/*
 * Checks the frame player, which plays named functions from an XML res file. Each function lists
 * atlas frame indexes, a frame time in milliseconds, a loop flag and an optional cross-fade. Each
 * test goes through the fixture's AnimTestScene, which writes the file, adds the object, steps
 * time, collects the drawn quads and queues script triggers until Flush. The cases cover how
 * frames step and carry leftover time, end triggers, cross-fade alpha, Play, Stop and the playing
 * and frame properties, objects sharing one parsed file, and an atlas that cannot be found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/anim/AnimTestScene.h"
#include "effects/anim/bV_AnimImpl_Frame.h"
#include "platform/texture/bV_Texture.h"

namespace
{
// Frame times are whole milliseconds ("40.5" reads as 40); only "loop" = 1 loops.
const char* kLamp = R"(<animation type="frame" frame_texture="atlas">
  <function name="glow" frametime="40" loop="1"><frame idx="3"/><frame idx="1"/><frame idx="2"/></function>
  <function name="once" frametime="40.5" loop="2"><frame idx="2"/><frame idx="0"/></function>
  <function name="fade" frametime="100" loop="0" alpha="1"><frame idx="1"/><frame idx="2"/></function>
  <function name="fadeloop" frametime="100" loop="1" alpha="1"><frame idx="1"/><frame idx="2"/></function>
  <function name="instant" frametime="0" loop="1" alpha="1"><frame idx="0"/><frame idx="3"/></function>
  <function name="single" frametime="40" loop="0"><frame idx="1"/></function>
  <function name="empty" frametime="40" loop="1"/>
</animation>)";

class FrameAnimationTest : public ::testing::Test
{
protected:
    // The lamp file is written before any object is added, so each Lamp() call finds it; a test
    // that rewrites it does so only after the first object has loaded it.
    FrameAnimationTest() { m_scene.Write("assets/anims/lamp.xml", kLamp); }

    // Adds an object named "lamp" whose res path has no extension, so it reads the lamp.xml
    // written above; properties are name and value text pairs, such as {"playing", "1"}.
    bV_Animation* Lamp(const std::vector<std::pair<std::string, std::string>>& vProperties = {})
    {
        return m_scene.Add("lamp", "assets/anims/lamp", vProperties);
    }
    // The "frame" property can differ from the object's render-state frame: after Stop it reads 0
    // while the render state keeps the last frame.
    int Frame(bV_Object* pObject) { return AnimTestScene::IntProperty(pObject, "frame"); }
    // "playing" is read as a number, and only 1 counts as playing.
    bool Playing(bV_Object* pObject) { return AnimTestScene::IntProperty(pObject, "playing") == 1; }

    AnimTestScene m_scene;
};
} // namespace

TEST_F(FrameAnimationTest, FramesStepAtTheirTimesCarryTheOvershootAndCatchUpOneStepPerUpdate)
{
    bV_Animation* pLamp = Lamp({{"animfunc", "glow"}, {"playing", "1"}});
    // The rest of the test relies on type="frame" having picked the frame player.
    ASSERT_NE(dynamic_cast<bV_AnimImpl_Frame*>(pLamp->GetImpl()), nullptr);
    const bV_Texture* pAtlas = pLamp->GetTexture().get();
    ASSERT_NE(pAtlas, nullptr);

    // glow: frames 3, 1, 2 every 0.04 s, looping. Frame n is 8 (n + 1) pixels wide.
    struct Step
    {
        float fDt;
        int iFrame;
    };
    // Time left on a frame is kept across updates, and an update steps at most one frame. So a lag
    // of more than one frame time is paid off by later updates, even when they pass no time.
    const Step aSteps[] = {
        {0.0f, 3},  {0.03f, 3}, // 0.01 s left
        {0.02f, 1},             // 0.01 s over, carried: 0.03 s left
        {0.02f, 1},             // 0.01 s left
        {0.1f, 2},              // a slow frame steps once: 0.05 s behind
        {0.0f, 3},              // catching up: back to the first frame, 0.01 s behind
        {0.0f, 1},              // 0.03 s left
        {0.0f, 1},
    };
    // Each step is checked three ways: the "frame" property, the render-state frame and the input
    // rect width of 8 (n + 1) pixels (frame 2 gives 24). It is then checked once more through the
    // one quad drawn from the atlas.
    for (size_t i = 0; i < std::size(aSteps); ++i)
    {
        m_scene.Step(aSteps[i].fDt);
        const std::string sWhere = "step " + std::to_string(i);
        EXPECT_EQ(Frame(pLamp), aSteps[i].iFrame) << sWhere;
        EXPECT_EQ(pLamp->GetRenderState().frame, aSteps[i].iFrame) << sWhere;
        EXPECT_FLOAT_EQ(pLamp->GetInputRect().w, 8.0f * static_cast<float>(aSteps[i].iFrame + 1)) << sWhere;
        const auto vQuads = m_scene.Draw();
        ASSERT_EQ(vQuads.size(), 1u) << sWhere;
        EXPECT_EQ(vQuads[0].texture, pAtlas) << sWhere;
        EXPECT_EQ(vQuads[0].state.frame, aSteps[i].iFrame) << sWhere;
    }
    EXPECT_TRUE(Playing(pLamp));
    // Flush hands over the triggers queued since the last flush.
    EXPECT_TRUE(m_scene.m_scripts.Flush().empty()) << "a looping function never ends";
}

TEST_F(FrameAnimationTest, AFunctionThatDoesNotLoopStopsOnItsLastFrameAndFiresItsTriggerEachTimeItEnds)
{
    bV_Animation* pLamp = Lamp();
    // The recorder's trigger queues "end:" followed by the sender's name, as the flush below
    // shows.
    pLamp->Play("once", m_scene.m_scripts.Recorder("end"));
    // Play shows the function's first frame at once, before any step.
    EXPECT_EQ(Frame(pLamp), 2);
    // "40.5" reads as 40 ms, so 0.05 s passes frame 2 and leaves 0.03 s on frame 0.
    m_scene.Step(0.05f);
    EXPECT_EQ(Frame(pLamp), 0);
    EXPECT_TRUE(m_scene.m_scripts.Flush().empty());
    // The next 0.05 s uses up frame 0; loop="2" is not 1, so the function ends instead of looping.
    m_scene.Step(0.05f);
    EXPECT_FALSE(Playing(pLamp));
    EXPECT_EQ(Frame(pLamp), 0) << "the last frame stays";
    EXPECT_EQ(m_scene.m_scripts.Events(), std::vector<std::string>()) << "the trigger waits for the flush";
    EXPECT_EQ(m_scene.m_scripts.Flush(), std::vector<std::string>{"end:lamp"});
    // Once the function has ended, further time fires nothing more and the last frame is still
    // drawn.
    m_scene.Step(1.0f);
    EXPECT_TRUE(m_scene.m_scripts.Flush().empty());
    ASSERT_EQ(m_scene.Draw().size(), 1u);

    // "playing" restarts the stored function with the stored trigger.
    bV_DataTable play;
    play.SetBool("playing", true);
    pLamp->SetProperties(play);
    // The first frame shows at once again.
    EXPECT_EQ(Frame(pLamp), 2);
    m_scene.Step(0.05f);
    m_scene.Step(0.05f);
    EXPECT_EQ(m_scene.m_scripts.Flush(), std::vector<std::string>{"end:lamp"});

    // One frame ends on its first step.
    pLamp->Play("single", m_scene.m_scripts.Recorder("single"));
    // The single frame's 40 ms is not yet used after 0.02 s; the second 0.02 s reaches it and the
    // function ends.
    m_scene.Step(0.02f);
    EXPECT_TRUE(Playing(pLamp));
    m_scene.Step(0.02f);
    EXPECT_FALSE(Playing(pLamp));
    EXPECT_EQ(m_scene.m_scripts.Flush(), std::vector<std::string>{"single:lamp"});
}

TEST_F(FrameAnimationTest, CrossFadeDrawsTheNextFrameFadingInOverTheFrameTime)
{
    // "alp" 0.8 is the object's alpha. The shown frame is drawn at 0.8, and the fading next frame
    // at 0.8 times the share of the frame time gone by.
    bV_Animation* pLamp = Lamp({{"alp", "0.8"}});
    struct Case
    {
        const char* sFunction;
        std::vector<float> vSteps;
        int iShown;
        int iNext; // -1: no second quad
        float fNextAlpha;
    };
    const Case aCases[] = {
        {"fade", {}, 1, 2, 0.0f},             // a frame time begins: the next frame is clear
        {"fade", {0.075f}, 1, 2, 0.6f},       // three quarters through: 0.8 x 0.75
        {"fade", {0.075f, 0.05f}, 2, -1, 0},  // the last frame of a function that ends
        {"fadeloop", {0.15f}, 2, 1, 0.4f},    // a loop fades into its first frame: 0.05 s of 0.1 left
        {"instant", {}, 0, -1, 0},            // no frame time, nothing to fade across
    };
    // Each case starts its function again with Play, so its steps count from the first frame.
    for (const Case& c : aCases)
    {
        const std::string sWhat = std::string(c.sFunction) + " after " + std::to_string(c.vSteps.size()) + " steps";
        // An empty bV_DataScriptFunction sets no end trigger.
        pLamp->Play(c.sFunction, bV_DataScriptFunction());
        for (float fDt : c.vSteps)
            m_scene.Step(fDt);
        const auto vQuads = m_scene.Draw();
        // There is one quad when there is no next frame to fade into, and two otherwise.
        ASSERT_EQ(vQuads.size(), c.iNext < 0 ? 1u : 2u) << sWhat;
        EXPECT_EQ(vQuads[0].state.frame, c.iShown) << sWhat;
        EXPECT_FLOAT_EQ(vQuads[0].state.alpha, 0.8f) << sWhat;
        if (c.iNext < 0)
            continue;
        EXPECT_EQ(vQuads[1].state.frame, c.iNext) << sWhat;
        // EXPECT_NEAR allows for float rounding in the product of the two alphas.
        EXPECT_NEAR(vQuads[1].state.alpha, c.fNextAlpha, 1e-5f) << sWhat;
    }

    // Held still, nothing fades.
    pLamp->Play("fadeloop", bV_DataScriptFunction());
    // While paused, only the shown frame is drawn, even at the start of a frame time, where an
    // unpaused fade draws a clear second quad.
    pLamp->GetImpl()->Pause(true);
    m_scene.Step(0.05f);
    EXPECT_EQ(m_scene.Draw().size(), 1u);
    pLamp->GetImpl()->Pause(false);
    m_scene.Step(0.05f);
    EXPECT_EQ(m_scene.Draw().size(), 2u);
}

TEST_F(FrameAnimationTest, PlayStopAndThePlayingProperty)
{
    bV_Animation* pLamp = Lamp();
    // glow steps 3, 1, 2 every 40 ms, so 0.05 s reaches frame 1 with 0.03 s left.
    pLamp->Play("glow", bV_DataScriptFunction());
    m_scene.Step(0.05f);
    ASSERT_EQ(Frame(pLamp), 1);

    // An unknown name keeps the current function going, under the new trigger.
    pLamp->Play("no such function", m_scene.m_scripts.Recorder("end"));
    // The old timing goes on: 0.05 s uses the 0.03 s left on frame 1 and moves to frame 2.
    m_scene.Step(0.05f);
    EXPECT_EQ(Frame(pLamp), 2);

    // "playing" false holds the position; true plays "animfunc" from its first frame.
    bV_DataTable hold;
    hold.SetBool("playing", false);
    pLamp->SetProperties(hold);
    // Half a second held still leaves frame 2 in place.
    m_scene.Step(0.5f);
    EXPECT_EQ(Frame(pLamp), 2);
    bV_DataTable restart;
    restart.SetString("animfunc", "glow");
    // An int 1 works for "playing" as well as the bool used elsewhere.
    restart.SetInt("playing", 1);
    pLamp->SetProperties(restart);
    EXPECT_EQ(Frame(pLamp), 3);
    EXPECT_TRUE(Playing(pLamp));

    // Stop shows atlas frame 0 and forgets the function.
    pLamp->GetImpl()->Stop();
    EXPECT_EQ(Frame(pLamp), 0);
    EXPECT_EQ(pLamp->GetRenderState().frame, 3) << "the object's own frame stays";
    m_scene.Step(1.0f);
    const auto vQuads = m_scene.Draw();
    ASSERT_EQ(vQuads.size(), 1u);
    // Drawing shows atlas frame 0, not the render state's 3.
    EXPECT_EQ(vQuads[0].state.frame, 0);
    EXPECT_TRUE(m_scene.m_scripts.Flush().empty());

    // A function without frames plays nothing and never ends.
    pLamp->Play("empty", m_scene.m_scripts.Recorder("empty"));
    // Two whole seconds pass without a step or an end trigger.
    m_scene.Step(1.0f);
    m_scene.Step(1.0f);
    EXPECT_EQ(Frame(pLamp), 0);
    EXPECT_EQ(m_scene.Draw().size(), 1u);
    EXPECT_TRUE(m_scene.m_scripts.Flush().empty());
}

TEST_F(FrameAnimationTest, ObjectsOfOneResShareTheParsedFileAndPlayOnTheirOwn)
{
    bV_Animation* pFirst = Lamp();
    // The parsed file is kept in the texture hub under this name, and that entry is what the
    // second object uses.
    ASSERT_TRUE(m_scene.m_textures.Hub().Find("assets/anims/lamp_bv_animation___"));
    // The second object reads no file: a broken one changes nothing.
    m_scene.Write("assets/anims/lamp.xml", "<animation type=\"frame\"");
    bV_Animation* pSecond = m_scene.Add("lamp2", "assets/anims/lamp");
    auto* pImpl = dynamic_cast<bV_AnimImpl_Frame*>(pSecond->GetImpl());
    ASSERT_NE(pImpl, nullptr);
    // The frame_texture name is taken relative to the res file's folder, so "atlas" becomes
    // "assets/anims/atlas".
    EXPECT_EQ(pImpl->GetTexturePath(), "assets/anims/atlas");
    // Both objects hold the same texture.
    EXPECT_EQ(pSecond->GetTexture(), pFirst->GetTexture());

    pFirst->Play("glow", bV_DataScriptFunction());
    pSecond->Play("once", bV_DataScriptFunction());
    // Each object keeps its own position: glow reaches frame 1, while once moves from frame 2 to
    // 0.
    m_scene.Step(0.05f);
    EXPECT_EQ(Frame(pFirst), 1);
    EXPECT_EQ(Frame(pSecond), 0);
}

TEST_F(FrameAnimationTest, TheFramePropertyTheInputRectAndTheDrawRect)
{
    bV_Animation* pLamp = Lamp();
    struct Case
    {
        int iFrame;
        float fSize; // 0: no such frame
    };
    // Negative numbers are no frames, like those past the end.
    for (const Case& c : {Case{2, 24.0f}, Case{0, 8.0f}, Case{-1, 0.0f}, Case{4, 0.0f}, Case{3, 32.0f}})
    {
        bV_DataTable table;
        // The frame is given as text and read back as an int.
        table.SetString("frame", std::to_string(c.iFrame));
        pLamp->SetProperties(table);
        const std::string sWhat = "frame " + std::to_string(c.iFrame);
        EXPECT_EQ(Frame(pLamp), c.iFrame) << sWhat;
        EXPECT_FLOAT_EQ(pLamp->GetInputRect().w, c.fSize) << sWhat;
        EXPECT_FLOAT_EQ(pLamp->GetDrawRect().h, c.fSize) << sWhat;
        bV_DataTable full;
        // With true, the table includes derived values such as "draw_width".
        pLamp->GetProperties(full, true);
        EXPECT_FLOAT_EQ(full.Get("draw_width")->ToFloat(), c.fSize) << sWhat;
    }

    // An input rect of the object's own is left alone.
    bV_DataTable own;
    own.SetBool("inputrect_init", true);
    own.SetFloat("inputrect_w", 100.0f);
    own.SetInt("frame", 0);
    // The input rect stays 100 wide while the draw rect follows frame 0 at 8.
    pLamp->SetProperties(own);
    EXPECT_FLOAT_EQ(pLamp->GetInputRect().w, 100.0f);
    EXPECT_FLOAT_EQ(pLamp->GetDrawRect().w, 8.0f);

    // A value that is no number is logged and skipped.
    m_scene.m_textures.Assets().ClearLog();
    bV_DataTable wrong;
    // A table under "frame" cannot convert to an int.
    wrong.NewTable("frame");
    pLamp->SetProperties(wrong);
    EXPECT_EQ(Frame(pLamp), 0);
    EXPECT_TRUE(m_scene.m_textures.Assets().LogContains("Error: Can not convert a value of 'frame' (Data_Table) to Data_Int"));
}

TEST_F(FrameAnimationTest, WithoutItsAtlasNothingIsDrawnButTheFunctionsRunOn)
{
    // The atlas named here is not written, so the texture stays null.
    m_scene.Write("assets/anims/dark.xml", R"(<animation type="frame" frame_texture="no_atlas">
      <function name="f" frametime="10" loop="0"><frame idx="1"/><frame idx="2"/></function></animation>)");
    bV_Animation* pDark = m_scene.Add("dark", "assets/anims/dark");
    pDark->Play("f", m_scene.m_scripts.Recorder("end"));
    EXPECT_EQ(pDark->GetTexture(), nullptr);
    EXPECT_FLOAT_EQ(pDark->GetDrawRect().w, 0.0f);
    EXPECT_FLOAT_EQ(pDark->GetInputRect().w, 0.0f);
    for (const auto& quad : m_scene.Draw())
        EXPECT_EQ(quad.texture, nullptr);
    // With 10 ms frames, two steps of 0.02 s run past both frames, so the end trigger fires even
    // without a texture.
    m_scene.Step(0.02f);
    m_scene.Step(0.02f);
    EXPECT_EQ(m_scene.m_scripts.Flush(), std::vector<std::string>{"end:dark"});
}
