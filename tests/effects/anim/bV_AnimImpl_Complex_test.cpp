#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "effects/anim/AnmWriter.h"
#include "effects/anim/ComplexAnimScene.h"
#include "scene/text/bV_Text.h"
#include "scene/tween/bV_Interpolate.h"

namespace
{
// dt of 1/64 s keeps sums of frame times exact in binary floating point.
constexpr float kDt = 1.0f / 64.0f;

// The sub-object "a" is the 20 x 10 picture, its frame centred on its origin.
const std::string kPart = R"(<obj name="a" res="part"/>)";

class ComplexPlaybackTest : public ::testing::Test
{
protected:
    bV_Animation* Play(const std::string& sXml, const std::string& sFunction = "f")
    {
        return m_scene.AddXml("cut", sXml, {{"animfunc", sFunction}, {"playing", "1"}});
    }
    // Steps of kDt until the time has moved by fSeconds (a multiple of kDt).
    void Advance(float fSeconds)
    {
        for (int i = 0; i < static_cast<int>(fSeconds / kDt + 0.5f); ++i)
            m_scene.Step(kDt);
    }
    // The left edge of the first quad drawn: where the picture's centre went, minus 10.
    float DrawnLeft()
    {
        const auto& vCalls = m_scene.Draw().m_vCalls;
        EXPECT_FALSE(vCalls.empty());
        return vCalls.empty() ? -1000.0f : VertexOf(vCalls.front(), 0)[0];
    }
    size_t DrawnCount() { return m_scene.Draw().m_vCalls.size(); }
    static float Time(bV_Animation* pAnimation) { return ComplexAnimScene::Player(pAnimation)->GetTime(); }

    ComplexAnimScene m_scene;
};

// Between two keys, the way is the one the earlier key's marker gives: the easings of
// Interpolate, or with marker 4 a cubic Bezier over the earlier key's forward and the
// later key's backward value handle.
TEST_F(ComplexPlaybackTest, TheEarlierKeysMarkerChoosesTheWayToTheNextKey)
{
    struct Case
    {
        int iFirst;
        int iSecond;
        float fExpected;  // at a quarter of the way
    };
    const float fS = 0.75f;
    const float fU = 0.25f;
    const Case aCases[] = {
        {0, 1, 25.0f},
        {1, 0, Interpolate(1, 0.0f, 100.0f, fU)},
        {2, 0, Interpolate(2, 0.0f, 100.0f, fU)},
        {3, 0, Interpolate(3, 0.0f, 100.0f, fU)},
        {4, 0, 3.0f * fS * fS * fU * 80.0f + 3.0f * fS * fU * fU * 20.0f + fU * fU * fU * 100.0f},
        {0, 4, 25.0f},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE("markers " + std::to_string(c.iFirst) + ", " + std::to_string(c.iSecond));
        ComplexAnimScene scene;
        const std::string sKeys = Key(0, 0, c.iFirst, "fm_v=\"80\"") + Key(1, 100, c.iSecond, "bm_v=\"20\"");
        scene.AddXml("cut", ComplexXml(kPart, Function("f", false, {{"a", Track("pos_x", sKeys)}})),
                     {{"animfunc", "f"}, {"playing", "1"}});
        for (int i = 0; i < 16; ++i)
            scene.Step(kDt);
        const auto& vCalls = scene.Draw().m_vCalls;
        ASSERT_EQ(vCalls.size(), 1u);
        EXPECT_NEAR(VertexOf(vCalls[0], 0)[0], -10.0f + c.fExpected, 1e-3f);
    }
}

// A key whose time equals the current time counts as passed; past the last key a
// track that does not loop holds the last key.
TEST_F(ComplexPlaybackTest, AKeyAtTheCurrentTimeIsPassedAndTheLastKeyHolds)
{
    const std::string sText = R"(<obj name="a" res="part"><text fname="none" fsize="12" fstyle="0" format="0"/></obj>)";
    const std::string sKeys = R"(<fr t="0" v="first"/><fr t="1" v="second"/><fr t="2" v="third"/>)";
    const std::string sLonger = Track("pos_x", Key(0, 0) + Key(3, 0));
    bV_Animation* pAnimation = Play(ComplexXml(sText, Function("f", false, {{"a", Track("text", sKeys) + sLonger}})));
    const bV_Text* pText = ComplexAnimScene::Player(pAnimation)->FindInstance(0)->text.get();
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetText(), "first");
    Advance(1.0f - kDt);
    EXPECT_EQ(pText->GetText(), "first");
    Advance(kDt);
    EXPECT_EQ(pText->GetText(), "second");
    Advance(1.5f);
    EXPECT_EQ(pText->GetText(), "third");
}

// A looping track returns to its loop key by moving its own time back; the
// evaluation that wraps still shows the last key.
TEST_F(ComplexPlaybackTest, ALoopingTrackGoesBackToItsLoopKey)
{
    const std::string sLoop = Track("pos_x", Key(0, 0) + Key(1, 100) + Key(2, 200), R"(loop="1" loop_frame="1")");
    const std::string sLonger = Track("pos_y", Key(0, 0) + Key(10, 0));
    bV_Animation* pAnimation = Play(ComplexXml(kPart, Function("f", false, {{"a", sLoop + sLonger}})));
    Advance(2.0f);
    EXPECT_NEAR(DrawnLeft(), -10.0f + 200.0f, 1e-3f);
    Advance(kDt);
    EXPECT_NEAR(DrawnLeft(), -10.0f + 200.0f, 1e-3f);
    Advance(kDt);
    EXPECT_NEAR(DrawnLeft(), -10.0f + 103.125f, 1e-3f);
    Advance(1.0f - 2.0f * kDt);
    EXPECT_NEAR(DrawnLeft(), -10.0f + 200.0f, 1e-3f);
    Advance(2.0f * kDt);
    EXPECT_NEAR(DrawnLeft(), -10.0f + 103.125f, 1e-3f);
    EXPECT_FLOAT_EQ(Time(pAnimation), 3.03125f);
}

// A function that does not loop stops at its duration, keeps showing its end and
// queues its end trigger once; a looping one wraps its time and plays on.
TEST_F(ComplexPlaybackTest, AFunctionEndsOrWrapsAtItsDuration)
{
    const std::string sTracks = Track("pos_x", Key(0, 0) + Key(2, 100));
    const std::string sXml =
        ComplexXml(kPart, Function("once", false, {{"a", sTracks}}) + Function("loop", true, {{"a", sTracks}}));
    bV_Animation* pAnimation = m_scene.AddXml("cut", sXml, {{"animfunc", "once"}, {"playing", "1"}});
    ComplexAnimScene::Set(pAnimation, "endtrig", new bV_DataScriptFunction(m_scene.m_scripts.Recorder("end")));
    Advance(1.5f);
    EXPECT_TRUE(m_scene.m_scripts.Flush().empty());
    Advance(1.0f);
    EXPECT_FLOAT_EQ(Time(pAnimation), 2.0f);
    EXPECT_FALSE(pAnimation->GetImpl()->IsPlaying());
    EXPECT_EQ(m_scene.m_scripts.Flush(), std::vector<std::string>{"end:cut"});
    EXPECT_NEAR(DrawnLeft(), 90.0f, 1e-3f);
    Advance(1.0f);
    EXPECT_TRUE(m_scene.m_scripts.Flush().empty());
    EXPECT_NEAR(DrawnLeft(), 90.0f, 1e-3f);

    pAnimation->Play("loop", bV_DataScriptFunction());
    Advance(2.5f);
    EXPECT_FLOAT_EQ(Time(pAnimation), 0.5f);
    EXPECT_TRUE(pAnimation->GetImpl()->IsPlaying());
    EXPECT_NEAR(DrawnLeft(), -10.0f + 25.0f, 1e-3f);
}

// A sub-object none of whose tracks has reached a key is not drawn, nor are its children.
TEST_F(ComplexPlaybackTest, NothingIsDrawnOfASubObjectBeforeItsFirstKey)
{
    const std::string sObjects = R"(<obj name="a" res="part"><obj name="b" res="part"/></obj>)";
    const std::string sFunction =
        Function("f", false, {{"a", Track("pos_x", Key(1, 0) + Key(2, 0))}, {"b", Track("pos_y", Key(0, 0) + Key(2, 0))}});
    Play(ComplexXml(sObjects, sFunction));
    EXPECT_EQ(DrawnCount(), 0u);
    Advance(1.0f - kDt);
    EXPECT_EQ(DrawnCount(), 0u);
    Advance(kDt);
    EXPECT_EQ(DrawnCount(), 2u);
}

// "frame" is the time in 60ths of a second: written, the time moves there (and a
// player that does not play shows it at once); read, it is truncated.
TEST_F(ComplexPlaybackTest, FrameIsTheTimeInSixtiethsOfASecond)
{
    const std::string sXml = ComplexXml(kPart, Function("f", false, {{"a", Track("pos_x", Key(0, 0) + Key(1, 60))}}));
    bV_Animation* pAnimation = m_scene.AddXml("cut", sXml, {{"animfunc", "f"}});
    EXPECT_NEAR(DrawnLeft(), -10.0f, 1e-3f);
    ComplexAnimScene::Set(pAnimation, "frame", new bV_DataInt(30));
    EXPECT_FLOAT_EQ(Time(pAnimation), 0.5f);
    EXPECT_NEAR(DrawnLeft(), -10.0f + 30.0f, 1e-3f);

    pAnimation->Play("f", bV_DataScriptFunction());
    Advance(0.5f);
    m_scene.Step(0.01f);
    EXPECT_EQ(ComplexAnimScene::Properties(pAnimation).Get("frame")->ToInt(), 30);

    m_scene.m_textures.Assets().ClearLog();
    ComplexAnimScene::Set(pAnimation, "frame", new bV_DataTable());
    EXPECT_TRUE(m_scene.m_textures.Assets().LogContains("Error: Can not convert a value of 'frame' (Data_Table) to Data_Int"));
    EXPECT_FLOAT_EQ(Time(pAnimation), 0.51f);
}

// A frame at the limits of an int is read back as the nearest frame an int holds (the
// time is a float: near 2^31 frames it holds every 240th), and so is a frame index given
// as text.
TEST_F(ComplexPlaybackTest, FramesAtTheLimitsOfAnIntReadBackWithinThem)
{
    const std::string sObjects = R"(<obj name="a" res="part" res_tag="skin"/>)";
    const std::string sXml =
        ComplexXml(sObjects, Function("f", false, {{"a", Track("pos_x", Key(0, 0) + Key(1, 60))}}));
    bV_Animation* pAnimation = m_scene.AddXml("cut", sXml, {{"animfunc", "f"}});
    const int32_t aFrames[] = {INT32_MAX, INT32_MAX - 63, INT32_MAX - 200, INT32_MIN, INT32_MIN + 63, -30, 30};
    for (const int32_t iFrame : aFrames)
    {
        ComplexAnimScene::Set(pAnimation, "frame", new bV_DataInt(iFrame));
        const int64_t lRead = ComplexAnimScene::Properties(pAnimation).Get("frame")->ToLong();
        EXPECT_LE(std::llabs(lRead - iFrame), 256) << iFrame << " read back as " << lRead;
    }
    const std::pair<const char*, const char*> aIndices[] = {
        {"||3000000000", "||2147483647"},
        {"||-3000000000", "||-2147483648"},
        {"||99999999999999999999", "||2147483647"}};
    for (const auto& [sGiven, sRead] : aIndices)
    {
        ComplexAnimScene::Set(pAnimation, "skin", new bV_DataString(sGiven));
        EXPECT_EQ(ComplexAnimScene::Properties(pAnimation).Get("skin")->ToString(), sRead);
    }
}

// Play restarts from time 0, also with the function that plays; Stop goes back to
// time 0 and shows it; Pause holds the time and the player resumes from it.
TEST_F(ComplexPlaybackTest, PlayRestartsStopRewindsAndPauseHolds)
{
    const std::string sXml = ComplexXml(kPart, Function("f", false, {{"a", Track("pos_x", Key(0, 0) + Key(1, 64))}}));
    bV_Animation* pAnimation = Play(sXml);
    Advance(0.25f);
    EXPECT_NEAR(DrawnLeft(), -10.0f + 16.0f, 1e-3f);
    pAnimation->Play("f", bV_DataScriptFunction());
    EXPECT_FLOAT_EQ(Time(pAnimation), 0.0f);
    EXPECT_NEAR(DrawnLeft(), -10.0f, 1e-3f);

    Advance(0.25f);
    pAnimation->GetImpl()->Pause(true);
    Advance(0.25f);
    EXPECT_NEAR(DrawnLeft(), -10.0f + 16.0f, 1e-3f);
    pAnimation->GetImpl()->Pause(false);
    Advance(0.125f);
    EXPECT_NEAR(DrawnLeft(), -10.0f + 24.0f, 1e-3f);

    pAnimation->GetImpl()->Stop();
    EXPECT_FALSE(pAnimation->GetImpl()->IsPlaying());
    EXPECT_FLOAT_EQ(Time(pAnimation), 0.0f);
    Advance(0.25f);
    EXPECT_NEAR(DrawnLeft(), -10.0f, 1e-3f);
}

// A function the description lacks selects nothing: nothing is drawn or stepped, and
// playing it only records the request.
TEST_F(ComplexPlaybackTest, AFunctionTheDescriptionLacksShowsNothing)
{
    const std::string sXml = ComplexXml(kPart, Function("f", false, {{"a", Track("pos_x", Key(0, 0) + Key(1, 64))}}));
    bV_Animation* pAnimation = Play(sXml, "missing");
    bV_AnimImpl_Complex* pPlayer = ComplexAnimScene::Player(pAnimation);
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_EQ(pPlayer->GetCurrentFunction(), nullptr);
    EXPECT_TRUE(pPlayer->IsPlaying());
    EXPECT_EQ(pPlayer->GetAnimFunc(), "missing");
    Advance(0.5f);
    EXPECT_FLOAT_EQ(pPlayer->GetTime(), 0.0f);
    EXPECT_EQ(DrawnCount(), 0u);
}

// Properties named by the description's tags set key values and texts, textures and
// frames, blur and grayscale of this player alone; they are read back, and every
// function selected later gets them too.
TEST_F(ComplexPlaybackTest, TagPropertiesSetKeysTexturesBlurAndGrayscale)
{
    const std::string sObjects =
        R"(<obj name="a" res="part" res_tag="skin" blur_tag="soft" grayscale_tag="grey">)"
        R"(<text fname="none" fsize="12" fstyle="0" format="0"/></obj>)";
    const std::string sTracks = Track("pos_x", Key(0, 5, 0, R"(tag="reach")") + Key(1, 5)) +
                                Track("text", R"(<fr t="0" v="hello" tag="line"/>)");
    const std::string sXml =
        ComplexXml(sObjects, Function("f", false, {{"a", sTracks}}) + Function("g", false, {{"a", sTracks}}));
    bV_Animation* pAnimation = m_scene.AddXml("cut", sXml, {{"animfunc", "f"}});
    bV_Animation* pOther = m_scene.Add("other", "assets/cut/cut", {{"animfunc", "f"}, {"pos_y", "100"}});
    bV_DataTable table;
    table.SetFloat("reach", 40.0f);
    table.SetString("line", "bye");
    table.SetString("skin", "atlas|1");
    table.SetFloat("soft", 2.5f);
    table.SetBool("grey", true);
    pAnimation->SetProperties(table);

    const auto check = [&](const std::string& sWhat) {
        SCOPED_TRACE(sWhat);
        const bV_AnimImpl_Complex* pPlayer = ComplexAnimScene::Player(pAnimation);
        ASSERT_NE(pPlayer->FindInstance(0), nullptr);
        EXPECT_EQ(pPlayer->FindInstance(0)->text->GetText(), "bye");
        const auto& vCalls = m_scene.Draw().m_vCalls;
        ASSERT_EQ(vCalls.size(), 2u);
        // The atlas frame 1 is 8 x 8 with its origin at its top-left corner.
        EXPECT_EQ(vCalls[0].texture, m_scene.m_textures.Hub().GetFrameTexture("assets/cut/atlas"));
        EXPECT_EQ(vCalls[0].state.frame, 1);
        EXPECT_NEAR(VertexOf(vCalls[0], 0)[0], 40.0f, 1e-3f);
        EXPECT_FLOAT_EQ(vCalls[0].state.blurRadius, 2.5f);
        EXPECT_FLOAT_EQ(vCalls[0].state.grayscale, 1.0f);
        // The other object of the same description keeps the file's values.
        EXPECT_EQ(vCalls[1].texture, m_scene.m_textures.Hub().GetFileTexture("assets/cut/part"));
        EXPECT_NEAR(VertexOf(vCalls[1], 0)[0], -5.0f, 1e-3f);
        EXPECT_FLOAT_EQ(vCalls[1].state.blurRadius, 0.0f);
        EXPECT_EQ(ComplexAnimScene::Player(pOther)->FindInstance(0)->text->GetText(), "hello");
    };
    check("set");
    pAnimation->Play("g", bV_DataScriptFunction());
    check("another function");

    const bV_DataTable read = ComplexAnimScene::Properties(pAnimation);
    EXPECT_FLOAT_EQ(read.Get("reach")->ToFloat(), 40.0f);
    EXPECT_EQ(read.Get("line")->ToString(), "bye");
    EXPECT_EQ(read.Get("skin")->ToString(), "atlas|1");
    EXPECT_FLOAT_EQ(read.Get("soft")->ToFloat(), 2.5f);
    EXPECT_EQ(read.Get("grey")->GetType(), Data_Bool);
    EXPECT_FALSE(read.HasKey("anim_funcs"));
    const bV_DataTable full = ComplexAnimScene::Properties(pAnimation, true);
    const bV_Data* pNames = full.Get("anim_funcs");
    ASSERT_NE(pNames, nullptr);
    ASSERT_NE(pNames->AsArray(), nullptr);
    ASSERT_EQ(pNames->AsArray()->Count(), 2u);
    EXPECT_EQ(pNames->AsArray()->At(0)->ToString(), "f");
    EXPECT_EQ(pNames->AsArray()->At(1)->ToString(), "g");

    // A frame alone, written "||n", keeps the texture; it is read back that way while
    // no texture was named.
    ComplexAnimScene::Set(pOther, "skin", new bV_DataString("||1"));
    EXPECT_EQ(ComplexAnimScene::Properties(pOther).Get("skin")->ToString(), "||1");
    const auto& vCalls = m_scene.Draw().m_vCalls;
    ASSERT_EQ(vCalls.size(), 2u);
    EXPECT_EQ(vCalls[1].texture, m_scene.m_textures.Hub().GetFileTexture("assets/cut/part"));
    EXPECT_EQ(vCalls[1].state.frame, 1);
}

// A ".anm" file plays as its XML form does; another object of the same res is given
// the description the first one read, without any file. A damaged file gives no player.
TEST_F(ComplexPlaybackTest, AnAnmFilePlaysAndIsSharedADamagedOneGivesNothing)
{
    AnmFile file;
    file.resources = {{0, "part"}};
    AnmObject object;
    object.id = 0;
    object.resIndex = 0;
    object.posX = 30.0f;
    file.objects = {object};
    AnmTrack track;
    track.kind = 0;
    track.keys = {AnmKey(0.0f).V(0.0f), AnmKey(1.0f).V(64.0f)};
    file.functions = {AnmFunction{"f", false, {AnmFunctionObject{0, {track}}}}};
    const std::vector<uint8_t> vBytes = AnmWriter::Write(file);
    m_scene.m_textures.Assets().WriteAsset("assets/cut/hero.anm", vBytes);
    bV_Animation* pFirst = m_scene.Add("first", "assets/cut/hero", {{"animfunc", "f"}, {"playing", "1"}});
    ASSERT_NE(ComplexAnimScene::Player(pFirst), nullptr);
    Advance(0.5f);
    EXPECT_NEAR(DrawnLeft(), 30.0f + 32.0f - 10.0f, 1e-3f);

    std::filesystem::remove(m_scene.m_textures.Assets().GetRoot() + "/assets/cut/hero.anm");
    bV_Animation* pSecond = m_scene.Add("second", "assets/cut/hero", {{"animfunc", "f"}});
    ASSERT_NE(ComplexAnimScene::Player(pSecond), nullptr);
    EXPECT_EQ(ComplexAnimScene::Player(pSecond)->GetResource(), ComplexAnimScene::Player(pFirst)->GetResource());
    EXPECT_EQ(DrawnCount(), 2u);

    m_scene.m_textures.Assets().WriteAsset("assets/cut/cut.anm",
                                           std::vector<uint8_t>(vBytes.begin(), vBytes.end() - 6));
    EXPECT_EQ(m_scene.Add("cut", "assets/cut/cut")->GetImpl(), nullptr);
}
} // namespace
