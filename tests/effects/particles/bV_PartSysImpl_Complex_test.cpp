#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "effects/particles/bV_PartSysImpl_Complex.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "platform/resources/bV_ResHub.h"
#include "support/DrawRecorder.h"
#include "support/ImageFiles.h"
#include "support/ScriptedScene.h"
#include "support/TextureDevice.h"

namespace
{
// One template "spark" drawn with an 8x4 texture, the system script and the
// template's code given by each test.
std::string Effect(const std::string& sSystem, const std::string& sTemplates)
{
    return "<ps><emit>" + sTemplates + "</emit><process>" + sSystem + "</process></ps>";
}

std::string Template(const std::string& sName, const std::string& sProcess, const std::string& sBornPart,
                     const std::string& sDiePart = "", const std::string& sProcessPart = "")
{
    return "<" + sName + " res=\"assets/ps/dot\"><process>" + sProcess + "</process><bornpart>" + sBornPart +
           "</bornpart><diepart>" + sDiePart + "</diepart><processpart>" + sProcessPart + "</processpart></" +
           sName + ">";
}

// An object whose texture a test chooses, to serve as a spawn mask.
class MaskObject : public bV_Object
{
public:
    explicit MaskObject(std::shared_ptr<bV_Texture> pTexture)
        : bV_Object("mask"), m_pTexture(std::move(pTexture))
    {
    }
    std::shared_ptr<bV_Texture> GetTexture() override { return m_pTexture; }

private:
    std::shared_ptr<bV_Texture> m_pTexture;
};

class ComplexParticles : public ::testing::Test
{
protected:
    ComplexParticles()
    {
        m_device.Assets().WriteAsset("assets/ps/dot.png",
                                     EncodePngFromBgra(8, 4, MakeBgra(8, 4, [](int, int) { return 0xFFFFFFFFu; })));
    }

    bV_PartSysImpl_Complex& Load(const std::string& sXml)
    {
        m_device.Assets().WriteAsset("assets/ps/effect.xml", sXml);
        m_object.SetRes("assets/ps/effect");
        m_object.LoadGraphic();
        auto* pImpl = dynamic_cast<bV_PartSysImpl_Complex*>(m_object.GetImpl());
        if (!pImpl)
            throw std::runtime_error("the effect did not load as a Lua-scripted system");
        return *pImpl;
    }

    void Step(float fDt, int iFrames = 1)
    {
        for (int i = 0; i < iFrames; ++i)
            m_object.Process(bV_FrameInfo(fDt, fDt, 0.0f));
    }

    bV_PartSysImpl_Complex& Impl() { return *dynamic_cast<bV_PartSysImpl_Complex*>(m_object.GetImpl()); }

    double Global(const char* sName)
    {
        lua_State* L = Impl().GetLuaState();
        lua_getglobal(L, sName);
        const double dValue = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return dValue;
    }

    std::string GlobalText(const char* sName)
    {
        lua_State* L = Impl().GetLuaState();
        lua_getglobal(L, sName);
        const char* sText = lua_tostring(L, -1);
        const std::string sValue = sText ? sText : "(none)";
        lua_pop(L, 1);
        return sValue;
    }

    TextureDevice m_device;
    bV_ParticleSystem m_object;
};

// The natives reach their system through their upvalue: the script wipes "pointer" first.
TEST_F(ComplexParticles, SystemScriptMakesItsEmitterOnceAndHalfAParticlePerFrameEmitsEveryOtherFrame)
{
    bV_PartSysImpl_Complex& ps = Load(Effect(R"(pointer = nil
        if ps_state == 0 then CreateEmitter("spark", 10, 20); ps_state = 1 end)",
                                             Template("other", "", "") +
                                                 Template("spark", "CreateParticles(0.5)", "DieAfter(10)")));
    const std::vector<std::pair<int, int>> vFramesToCount = {{1, 0}, {2, 1}, {5, 2}, {6, 3}};
    int iDone = 0;
    for (const auto& [iFrames, iCount] : vFramesToCount)
    {
        Step(1.0f / 60.0f, iFrames - iDone);
        iDone = iFrames;
        EXPECT_EQ(ps.GetParticleCount(), iCount) << "after " << iFrames << " frames";
    }
    ASSERT_EQ(ps.GetEmitters().size(), 1u);
    EXPECT_EQ(ps.GetEmitters()[0].templateIndex, 1);
    EXPECT_EQ(ps.GetPsState(), 1);
    EXPECT_FLOAT_EQ(ps.GetParticles()[0]->birthX, 10.0f);
    EXPECT_FLOAT_EQ(ps.GetParticles()[0]->birthY, 20.0f);
}

TEST_F(ComplexParticles, ParticleRunsDiepartAndGoesWhenItsAgeReachesItsLifetime)
{
    bV_PartSysImpl_Complex& ps =
        Load(Effect(R"(if ps_state == 0 then CreateEmitter("slow", 0, 0); CreateEmitter("flash", 0, 0) end
                       ps_state = 1)",
                    Template("slow", "CreateParticles(1); DeleteMe()", "DieAfter(2)", "died = (died or '') .. 'slow,'") +
                        Template("flash", "CreateParticles(1); DeleteMe()", "", "died = (died or '') .. 'flash,'")));
    Step(0.5f);
    // A particle given no lifetime goes at its first update; the emitters removed themselves.
    EXPECT_EQ(ps.GetEmitters().size(), 0u);
    EXPECT_EQ(ps.GetParticleCount(), 1);
    EXPECT_EQ(GlobalText("died"), "flash,");
    Step(0.5f, 2);
    EXPECT_EQ(ps.GetParticleCount(), 1);
    Step(0.5f);
    EXPECT_EQ(ps.GetParticleCount(), 0);
    EXPECT_EQ(GlobalText("died"), "flash,slow,");
}

TEST(ComplexTrack, ValueAtPercent)
{
    struct Case
    {
        const char* sWhat;
        std::vector<float> vKeys;
        std::vector<float> vPercents;  // evaluated in order on one track
        float fExpected;               // at the last percent
    };
    const std::vector<Case> vCases = {
        {"linear fade", {0, 1, 100, 0}, {50}, 0.5f},
        {"second segment", {0, 0, 50, 10, 100, 40}, {20, 75}, 25.0f},
        {"two keys at one percent: the later", {0, 0, 50, 10, 50, 20, 100, 40}, {50}, 20.0f},
        {"after the double key", {0, 0, 50, 10, 50, 20, 100, 40}, {10, 75}, 30.0f},
        {"a frame that skips keys", {0, 0, 10, 100, 20, 0, 100, 0}, {30}, 0.0f},
        {"after the last key the value holds", {0, 5, 40, 7}, {90}, 7.0f},
        {"one key", {0, 3}, {50}, 3.0f},
    };
    for (const Case& c : vCases)
    {
        SComplexAnimTrack track;
        track.keys = c.vKeys;
        float fValue = -99.0f;
        for (float fPercent : c.vPercents)
            ASSERT_TRUE(EvaluateComplexTrack(track, fPercent, fValue)) << c.sWhat;
        EXPECT_FLOAT_EQ(fValue, c.fExpected) << c.sWhat;
    }
    SComplexAnimTrack empty;
    float fValue = 0.0f;
    EXPECT_FALSE(EvaluateComplexTrack(empty, 50.0f, fValue));
}

TEST_F(ComplexParticles, AnimateDrivesPropertiesOverTheLifeAndClampsOnlyAlphaAndColours)
{
    bV_PartSysImpl_Complex& ps = Load(Effect(
        R"(if ps_state == 0 then CreateEmitter("spark", 0, 0) end ps_state = 1)",
        Template("spark", "CreateParticles(1); DeleteMe()",
                 "DieAfter(1); Animate(bv_alpha, {0, 2, 100, 0}); Animate(bv_pos_x, {0, 0, 100, -50});"
                 "Animate(bv_color_r, {0, 1, 100, -1, 'end', 100, 5})")));
    Step(0.25f);
    ASSERT_EQ(ps.GetParticleCount(), 1);
    const SComplexParticle& p = *ps.GetParticles()[0];
    EXPECT_FLOAT_EQ(p.alpha, 1.0f);
    EXPECT_FLOAT_EQ(p.x, -12.5f);
    EXPECT_FLOAT_EQ(p.red, 0.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(p.alpha, 0.5f);
    EXPECT_FLOAT_EQ(p.x, -37.5f);
    EXPECT_FLOAT_EQ(p.red, 0.0f);
}

TEST_F(ComplexParticles, SetAndGetPropertyByIdOrByName)
{
    Load(Effect(R"(if ps_state == 0 then CreateEmitter("spark", 0, 0) end ps_state = 1
                   SetProperty(bv_alpha, 0.5); outside = GetProperty(bv_alpha))",
                Template("spark", "CreateParticles(1); DeleteMe()", R"(DieAfter(5)
                    SetProperty("hp", 3); hp = GetProperty("hp"); unset = GetProperty("never")
                    SetProperty(bv_alpha, 5); alpha = GetProperty(bv_alpha)
                    SetProperty("4", 2.5); sy = GetProperty(bv_scale_y)
                    SetProperty(bv_angle + 0.4, 1.5); angle = GetProperty(bv_angle)
                    SetProperty(bv_pos_z, 9); z = GetProperty(bv_pos_z)
                    SetProperty(42, 1); other = GetProperty(42))")));
    Step(0.1f);
    EXPECT_EQ(Global("hp"), 3.0);
    EXPECT_EQ(Global("unset"), 0.0);
    EXPECT_EQ(Global("alpha"), 1.0);
    EXPECT_EQ(Global("sy"), 2.5);
    EXPECT_EQ(Global("angle"), 1.5);
    EXPECT_EQ(Global("z"), 0.0);
    EXPECT_EQ(Global("other"), 0.0);
    // Without a current particle nothing is set and nothing is read.
    EXPECT_EQ(GlobalText("outside"), "0");
}

TEST_F(ComplexParticles, StopWithClearClosesTheStateEvenWhenAlreadyStopped)
{
    bV_PartSysImpl_Complex& ps = Load(Effect(R"(if ps_state == 0 then CreateEmitter("spark", 0, 0) end ps_state = 1)",
                                             Template("spark", "CreateParticles(1)", "DieAfter(0.35)")));
    Step(0.1f, 2);
    ASSERT_EQ(ps.GetParticleCount(), 2);
    // Stopped without clear, the particles live out their lives but nothing is emitted.
    m_object.SetProperties([] {
        bV_DataTable t;
        t.SetBool("playing", false);
        t.SetBool("clear", false);
        return t;
    }());
    Step(0.1f, 2);
    EXPECT_EQ(ps.GetParticleCount(), 1);
    EXPECT_NE(ps.GetLuaState(), nullptr);
    ps.Stop(true);
    EXPECT_EQ(ps.GetLuaState(), nullptr);
    EXPECT_EQ(ps.GetParticleCount(), 0);
    EXPECT_TRUE(ps.GetEmitters().empty());
    Step(0.1f);
    ps.Start();
    ASSERT_NE(ps.GetLuaState(), nullptr);
    EXPECT_TRUE(ps.IsPlaying());
    Step(0.1f);
    EXPECT_EQ(ps.GetParticleCount(), 1);
}

TEST_F(ComplexParticles, StartAfterStopWithoutClearBeginsAFreshState)
{
    bV_PartSysImpl_Complex& ps = Load(Effect(R"(if ps_state == 0 then CreateEmitter("spark", 0, 0) end ps_state = 1
                                                 marker = (marker or 0) + 1)",
                                             Template("spark", "CreateParticles(1)", "DieAfter(10)")));
    Step(0.1f, 3);
    ps.Stop(false);
    ps.Start();
    EXPECT_EQ(ps.GetParticleCount(), 0);
    EXPECT_TRUE(ps.GetEmitters().empty());
    EXPECT_EQ(ps.GetPsState(), 0);
    EXPECT_EQ(GlobalText("marker"), "(none)");
}

// Errors are dropped without a word and the frame goes on; whatever a chunk returns
// or an error leaves does not pile up on the Lua stack.
TEST_F(ComplexParticles, ScriptErrorsAreSilentAndTheStackIsResetAfterEachCall)
{
    bV_PartSysImpl_Complex& ps =
        Load(Effect(R"(if ps_state == 0 then CreateEmitter("spark", 0, 0); ps_state = 1 end error("boom"))",
                    Template("spark", "CreateParticles(1) return 1, 2, 3", "DieAfter(10) return 'a', 'b'", "",
                             "local x = = 2") +
                        Template("broken", "this is not lua", "")));
    m_device.Assets().ClearLog();
    Step(0.1f, 3);
    EXPECT_EQ(ps.GetPsState(), 1);
    EXPECT_EQ(ps.GetParticleCount(), 3);
    EXPECT_EQ(lua_gettop(ps.GetLuaState()), 0);
    EXPECT_EQ(m_device.Assets().LogCount(""), 0);
}

// An effect whose code makes its globals strict (raising on any global not yet there)
// and drops the system's own: the engine writes and reads them round the metatable, so
// nothing raises outside the protected call of the code and the frames go on.
TEST_F(ComplexParticles, TheSystemsGlobalsGoRoundAStrictMetatable)
{
    bV_PartSysImpl_Complex& ps = Load(Effect(R"(rawset(_G, 'frames', (rawget(_G, 'frames') or 0) + 1)
        local function strict(t, k) error('undeclared global ' .. k) end
        setmetatable(_G, {__index = strict, __newindex = strict})
        rawset(_G, 'ps_state', nil); rawset(_G, 'ps_dt', nil))",
                                             Template("spark", "", "")));
    Step(0.1f, 3);
    EXPECT_EQ(Global("frames"), 3.0);
    EXPECT_EQ(ps.GetPsState(), 0);
    EXPECT_EQ(lua_gettop(ps.GetLuaState()), 0);
}

// An effect whose code leaves handles with failing finalizers behind every frame, the
// collector at its most eager, and whose finalizers call the system's functions: they
// run only inside the system's protected calls, never at the engine's own Lua work
// between them, so no error escapes and the frames go on. (As in Lua, a finalizer that
// fails leaves the collector waiting until the heap has doubled: the code makes
// garbage enough each frame for it to go on.)
TEST_F(ComplexParticles, FailingFinalizersRunOnlyInsideTheSystemsProtectedCalls)
{
    bV_PartSysImpl_Complex& ps = Load(Effect(R"(collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000)
        if ps_state == 0 then CreateEmitter("spark", 0, 0) end ps_state = 1
        rawset(_G, 'frames', (rawget(_G, 'frames') or 0) + 1)
        local handles, garbage = {}, {}
        for i = 1, 1000 do garbage[i] = {i} end
        for i = 1, 4 do
            handles[i] = newproxy(true)
            getmetatable(handles[i]).__gc = function()
                rawset(_G, 'finalized', (rawget(_G, 'finalized') or 0) + 1)
                SetProperty('bv_alpha', Random(0, 1))
                error('the finalizer fails')
            end
        end)",
                                             Template("spark", "CreateParticles(1)", "DieAfter(0.05)",
                                                      "SetProperty(bv_alpha, 0.5)")));
    Step(0.1f, 20);
    // A finalizer's error ends the code it ran in, as Lua's own do; the code runs again
    // next frame.
    EXPECT_GE(Global("frames"), 5.0);
    EXPECT_GE(Global("finalized"), 5.0);
    EXPECT_EQ(lua_gettop(ps.GetLuaState()), 0);
}

// Counting so many down one by one would never end; what is owed beyond the limit
// is forgotten, and a count that is not a number is ignored.
TEST_F(ComplexParticles, AnAbsurdParticleCountIsHeldToTheLimit)
{
    bV_PartSysImpl_Complex& ps = Load(Effect(R"(if ps_state == 0 then CreateEmitter("spark", 0, 0) end ps_state = 1)",
                                             Template("spark", "CreateParticles(1e30); CreateParticles(0/0)",
                                                      "DieAfter(1)")));
    Step(0.1f);
    EXPECT_EQ(ps.GetParticleCount(), 65536);
    ASSERT_EQ(ps.GetEmitters().size(), 1u);
    EXPECT_EQ(ps.GetEmitters()[0].accumulator, 0.0f);
}

// Scripts that make ever more particles or emitters (an emitter made by every particle,
// or by every one that dies, where a misspelt name means the first template) meet a
// bound per system; reaching it is logged once.
TEST_F(ComplexParticles, ParticlesAndEmittersThatMultiplyAreBoundedAndLoggedOnce)
{
    const std::string sOnce = R"(if ps_state == 0 then CreateEmitter("spark", 0, 0) end ps_state = 1)";
    const std::string sParticles = "Error: particle system sparks: its scripts keep more than 65536 particles alive; "
                                   "no more are made while they live";
    const std::string sEmitters =
        "Error: particle system sparks: its scripts keep more than 1024 emitters; no more are made";
    const struct
    {
        const char* sWhat;
        std::string sXml;
        int iFrames;
        int iParticles; // -1: at most the bound
        size_t uEmitters;
        std::string sLog;
    } aCases[] = {
        {"particles that pile up", Effect(sOnce, Template("spark", "CreateParticles(20000)", "DieAfter(1000)")), 5,
         65536, 1, sParticles},
        {"an emitter from every particle",
         Effect(sOnce, Template("spark", "CreateParticles(1)", "DieAfter(1000)", "", "CreateEmitter('spark', 1, 1)")),
         14, -1, 1024, sEmitters},
        {"an emitter from every dying particle, misspelt",
         Effect(sOnce, Template("spark", "CreateParticles(1)", "DieAfter(0)", "CreateEmitter('sprak', 1, 1)")), 14,
         -1, 1024, sEmitters},
    };
    m_object.SetName("sparks");
    for (const auto& c : aCases)
    {
        m_object.SetRes("");
        bV_PartSysImpl_Complex& ps = Load(c.sXml);
        m_device.Assets().ClearLog();
        Step(0.1f, c.iFrames);
        if (c.iParticles >= 0)
        {
            EXPECT_EQ(ps.GetParticleCount(), c.iParticles) << c.sWhat;
        }
        EXPECT_LE(ps.GetParticleCount(), 65536) << c.sWhat;
        EXPECT_EQ(ps.GetEmitters().size(), c.uEmitters) << c.sWhat;
        EXPECT_EQ(m_device.Assets().LogCount(c.sLog), 1) << c.sWhat;
    }
}

TEST_F(ComplexParticles, AnEmptyOrMissingEmitDoesNothing)
{
    for (const char* sXml : {"<ps><emit/><process>CreateEmitter('x', 1, 1) CreateParticles(3)</process></ps>",
                             "<ps><process>CreateEmitter('x', 1, 1)</process></ps>"})
    {
        m_object.SetRes("");
        bV_PartSysImpl_Complex& ps = Load(sXml);
        Step(0.1f, 2);
        EXPECT_TRUE(ps.GetEmitters().empty()) << sXml;
        EXPECT_EQ(ps.GetParticleCount(), 0) << sXml;
        DrawRecorder recorder;
        m_object.Draw(&recorder, bV_RenderState());
        EXPECT_TRUE(recorder.m_vCalls.empty()) << sXml;
    }
}

TEST_F(ComplexParticles, BlendModeComesFromACommentBeforeEverythingElse)
{
    const std::string sBody = Effect(R"(if ps_state == 0 then CreateEmitter("spark", 0, 0) end ps_state = 1)",
                                     Template("spark", "CreateParticles(1); DeleteMe()", "DieAfter(5)"));
    const std::vector<std::pair<std::string, int>> vCases = {
        {"<!-- Blend: 2 -->\n<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + sBody, 2},
        {"<!--Blend:4-->" + sBody, 4},
        {"<?xml version=\"1.0\"?>\n<!-- Blend: 2 -->\n" + sBody, 0},
        {sBody, 0},
    };
    for (const auto& [sXml, iBlend] : vCases)
    {
        m_object.SetRes("");
        m_object.RenderStateRef().blendmode = 7;
        Load(sXml);
        Step(0.1f);
        DrawRecorder recorder;
        m_object.Draw(&recorder, bV_RenderState());
        ASSERT_EQ(recorder.m_vCalls.size(), 1u) << sXml;
        EXPECT_EQ(recorder.m_vCalls[0].state.blendmode, iBlend) << sXml;
    }
}

// Every particle is drawn with the first template's texture: corners through the
// particle's own transform, moved by its birth point, then through the owner's.
TEST_F(ComplexParticles, DrawPlacesParticlesFromTheirBirthPointThroughTheOwner)
{
    m_object.SetPosXY(100.0f, 50.0f);
    m_object.RenderStateRef().alpha = 0.5f;
    Load(Effect(R"(if ps_state == 0 then CreateEmitter("spark", 10, 20); CreateEmitter("loose", 10, 20) end
                   ps_state = 1)",
                Template("spark", "CreateParticles(1); DeleteMe()",
                         "DieAfter(5); SetProperty(bv_pos_x, 5); SetProperty(bv_scale_x, 2); "
                         "SetProperty(bv_alpha, 0.5); SetProperty(bv_color_g, 0.25)") +
                    Template("loose", "CreateParticles(1); DeleteMe()", "DieAfter(5); SetIndependent()")));
    Step(0.1f);
    DrawRecorder recorder;
    m_object.Draw(&recorder, bV_RenderState());
    ASSERT_EQ(recorder.m_vCalls.size(), 1u);
    const bV_VertexList& v = recorder.m_vCalls[0].vertices;
    ASSERT_EQ(v.GetVertexCount(), 12u);
    const auto expectVertex = [&v](std::size_t i, std::vector<float> vExpected) {
        for (std::size_t k = 0; k < vExpected.size(); ++k)
            EXPECT_FLOAT_EQ(v.GetVertex(i)[k], vExpected[k]) << "vertex " << i << " float " << k;
    };
    // Corner (-4, -2) scaled by 2 in x, moved by (5, 0) and the birth point (10, 20).
    expectVertex(0, {107, 68, 0, 0, 1, 0.25f, 1, 0.25f});
    expectVertex(5, {123, 72, 1, 1, 1, 0.25f, 1, 0.25f});
    // An independent particle's birth point takes the owner's position as well.
    expectVertex(6, {206, 118, 0, 0, 1, 1, 1, 0.5f});
}

TEST_F(ComplexParticles, ObjGetHandsOverTheOwnersPropertiesWithGameFunctionsAsNil)
{
    ScriptedScene scene;
    m_object.SetPosXY(12.0f, 0.0f);
    bV_DataTable handlers;
    handlers.Set("event_mdown", new bV_DataScriptFunction(scene.Hub().CompileFunction("clicked = true")));
    m_object.SetProperties(handlers);
    bV_DataTable properties;
    m_object.GetProperties(properties, true);
    const bV_Data* pHandler = properties.Get("event_mdown");
    ASSERT_TRUE(pHandler && pHandler->GetType() == Data_ScriptFunction);
    bV_ScriptHub::PushData(pHandler, scene.Hub().GetLuaState());
    ASSERT_EQ(lua_type(scene.Hub().GetLuaState(), -1), LUA_TFUNCTION);
    lua_pop(scene.Hub().GetLuaState(), 1);

    Load(Effect("local t = ObjGet(); ox = t.pos_x; handler = type(t.event_mdown); playing = tostring(t.playing)", ""));
    Step(0.1f);
    EXPECT_EQ(Global("ox"), 12.0);
    EXPECT_EQ(GlobalText("handler"), "nil");
    EXPECT_EQ(GlobalText("playing"), "true");
}

// The random spreads and Lua's math library draw from one generator, which a
// script may seed.
TEST_F(ComplexParticles, MathRandomAndRandomShareTheRuntimeGenerator)
{
    Load(Effect("math.randomseed(77); r = Random(10, 20); math.randomseed(1234)", ""));
    Step(0.1f);
    const int iAfterScript = std::rand();
    std::srand(77);
    const float fExpected = static_cast<float>(std::rand() % 10000) * 10.0f / 10000.0f + 10.0f;
    std::srand(1234);
    EXPECT_EQ(iAfterScript, std::rand());
    EXPECT_EQ(Global("r"), static_cast<double>(fExpected));
}

TEST_F(ComplexParticles, GetPosFromMaskPicksAnOpaquePixelOfTheMaskObject)
{
    // 4x2, opaque only at column 3 of the top row: the point (1, -1) around the centre.
    m_device.Assets().WriteAsset("assets/ps/mask.png", EncodePngFromBgra(4, 2, MakeBgra(4, 2, [](int x, int y) {
                                                                             return x == 3 && y == 0 ? 0xFF000000u
                                                                                                     : 0x00000000u;
                                                                         })));
    m_device.Assets().WriteAsset("assets/ps/clear.png",
                                 EncodePngFromBgra(4, 2, MakeBgra(4, 2, [](int, int) { return 0x00000000u; })));
    struct Case
    {
        const char* sWhat;
        const char* sTexture;
        float fX, fY;
    };
    const std::vector<Case> vCases = {
        {"opaque pixel, placed by the mask's position and scale", "assets/ps/mask", 32.0f, 38.0f},
        {"a mask without any opaque pixel", "assets/ps/clear", 0.0f, 0.0f},
        {"no mask", nullptr, 0.0f, 0.0f},
    };
    for (const Case& c : vCases)
    {
        m_object.SetRes("");
        bV_PartSysImpl_Complex& ps = Load(Effect("local p = GetPosFromMask(); mx = p.x; my = p.y", ""));
        std::unique_ptr<MaskObject> pMask;
        if (c.sTexture)
        {
            pMask = std::make_unique<MaskObject>(m_device.Hub().GetFileTexture(c.sTexture));
            ASSERT_TRUE(pMask->GetTexture()) << c.sWhat;
            pMask->SetPosXY(30.0f, 40.0f);
            pMask->SetScale(2.0f, 2.0f);
            ps.SetMaskObject(pMask.get());
        }
        Step(0.1f);
        EXPECT_EQ(Global("mx"), c.fX) << c.sWhat;
        EXPECT_EQ(Global("my"), c.fY) << c.sWhat;
    }
}
} // namespace
