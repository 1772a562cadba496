// The bv.obj.ps. script functions: what they do to a "partsys" object's system, which
// objects they leave alone, and a mask object that goes away.

#include "effects/particles/bV_ParticleScriptFunctions.h"

#include <gtest/gtest.h>

#include "effects/particles/RndXml.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/AssetSandbox.h"
#include "support/ScriptedScene.h"

namespace
{
// A game type derived from the particle object answers a type name of its own.
class GameParticles : public bV_ParticleSystem
{
public:
    // Because this type name differs from "partsys", the script functions treat the object as
    // another type: the test of other types expects Stop and Pause on "game_rain" to leave it
    // playing and unpaused, though it loads the same effect.
    std::string GetTypeName() const override { return "partsys_gm"; }
};

// Each test starts with three systems under the scene origin, all updated four times, with the
// script functions already registered.
class ParticleScriptTest : public ::testing::Test
{
protected:
    ParticleScriptTest()
    {
        // The functions are registered in the constructor, before any m_scripts.Run call, so every
        // test can call both the bv.obj.ps. names and the PartSys names.
        RegisterParticleScriptFunctions();
        // One looping emitter of 64 particles with a lifetime of 1, so four updates are enough for
        // the particle counts that the tests assert to be above zero.
        m_assets.WriteAsset("assets/fx/rain.xml",
                            "<ps type='rnd' ver='1.0'>" +
                                Emit("playing='1' loop='1' lifetime='1'",
                                     Const("part_count", 64) + Const("part_lifetime", 1), Visible()) +
                                "</ps>");
        // "rain" is the plain system that most tests drive; "game_rain" loads the same resource
        // under another type name; "empty" gets no resource, so its GetImpl stays null.
        m_pRain = Attach(new bV_ParticleSystem(), "rain");
        m_pGame = Attach(new GameParticles(), "game_rain");
        m_pEmpty = Attach(new bV_ParticleSystem(), "empty");
    }

    // The system is added to the scene origin before its properties are set. Setting "name" is
    // what lets the scripts find it by name, and setting "res" loads the effect.
    bV_ParticleSystem* Attach(bV_ParticleSystem* pSystem, const std::string& sName)
    {
        m_scripts.Scene().GetOrigin()->AddChild(pSystem);
        bV_DataTable properties;
        properties.SetString("name", sName);
        // "empty" is left without a resource, so the test of other types can check that calls on a
        // system with no impl do nothing.
        if (sName != "empty")
            properties.SetString("res", "assets/fx/rain");
        pSystem->SetProperties(properties);
        // Four updates of kDt each, so a system with a resource already holds particles when a
        // test begins.
        for (int i = 0; i < 4; ++i)
            pSystem->Update(bV_FrameInfo(kDt, kDt, 0.0f));
        return pSystem;
    }

    AssetSandbox m_assets;
    ScriptedScene m_scripts;
    bV_ParticleSystem* m_pRain = nullptr;
    bV_ParticleSystem* m_pGame = nullptr;
    bV_ParticleSystem* m_pEmpty = nullptr;
};
} // namespace

TEST_F(ParticleScriptTest, ScriptsStartStopPauseAndRestartASystem)
{
    bV_PartSysImpl* pImpl = m_pRain->GetImpl();
    ASSERT_NE(pImpl, nullptr);
    const int iCount = pImpl->GetParticleCount();
    ASSERT_GT(iCount, 0);

    // Only the value 1 counts: 2 stops without clearing and resumes.
    m_scripts.Run("bv.obj.ps.Stop('rain', 2)");
    // Stopping without clearing keeps the particles that are already alive, so the count stays
    // what it was before the call.
    EXPECT_FALSE(pImpl->IsPlaying());
    EXPECT_EQ(pImpl->GetParticleCount(), iCount);
    m_scripts.Run("PartSysStart('rain')");
    EXPECT_TRUE(pImpl->IsPlaying());
    m_scripts.Run("bv.obj.ps.Pause('rain', 1)");
    EXPECT_TRUE(pImpl->IsPaused());
    m_scripts.Run("PartSysPause('rain', 2)");
    EXPECT_FALSE(pImpl->IsPaused());
    // A flag of 1 stops the system and also drops its particles.
    m_scripts.Run("PartSysStop('rain', 1)");
    EXPECT_FALSE(pImpl->IsPlaying());
    EXPECT_EQ(pImpl->GetParticleCount(), 0);
    // Restart makes a stopped system play again. The next call shows that Restart on a system that
    // is already playing leaves it playing.
    m_scripts.Run("bv.obj.ps.Restart('rain')");
    EXPECT_TRUE(pImpl->IsPlaying());
    m_scripts.Run("PartSysRestart('rain')");
    EXPECT_TRUE(pImpl->IsPlaying());
}

TEST_F(ParticleScriptTest, OtherTypesMissingObjectsAndEmptySystemsAreLeftAlone)
{
    m_scripts.Run("bv.obj.ps.Stop('game_rain', 1); bv.obj.ps.Pause('game_rain', 1)");
    EXPECT_TRUE(m_pGame->GetImpl()->IsPlaying());
    EXPECT_FALSE(m_pGame->GetImpl()->IsPaused());
    // Each call misses something: an unknown name, a system with no impl, no arguments at all, a
    // mask set on a system with no impl, and Pause with no flag. None of them may throw or change
    // a system.
    m_scripts.Run("bv.obj.ps.Stop('nobody', 1); bv.obj.ps.Start('empty'); bv.obj.ps.Restart(); "
                  "bv.obj.ps.SetMaskObj('empty', 'rain'); bv.obj.ps.Pause('rain')");
    EXPECT_EQ(m_pEmpty->GetImpl(), nullptr);
    EXPECT_FALSE(m_pRain->GetImpl()->IsPaused()) << "no value is not 1";
}

TEST_F(ParticleScriptTest, TheMaskObjectIsFoundByNameAndNeverDangles)
{
    auto* pShape = new bV_Object("shape");
    m_scripts.Scene().GetOrigin()->AddChild(pShape);
    bV_PartSysImpl* pImpl = m_pRain->GetImpl();
    // The mask object is looked up by its name among the scene's objects.
    m_scripts.Run("bv.obj.ps.SetMaskObj('rain', 'shape')");
    EXPECT_EQ(pImpl->GetMaskObject(), pShape);
    // An unknown name keeps the mask that was set before and does not reset it to null.
    m_scripts.Run("PartSysSetMaskObj('rain', 'no such shape')");
    EXPECT_EQ(pImpl->GetMaskObject(), pShape) << "a mask that does not exist is not set";
    float fX = 1.0f;
    float fY = 1.0f;
    // Sampling fails for an object with no texture, and the test also expects it to write 0 to fX.
    EXPECT_FALSE(pImpl->SampleMaskObject(fX, fY)) << "a plain object has no texture";
    EXPECT_EQ(fX, 0.0f);

    // Deleting the object is enough: the impl then reports no mask, and sampling fails instead of
    // reading the deleted object.
    delete pShape;
    EXPECT_EQ(pImpl->GetMaskObject(), nullptr);
    EXPECT_FALSE(pImpl->SampleMaskObject(fX, fY));
}

// Stop and Pause read their flag through the value conversions: only a value whose
// ToInt is 1 is true; none, nil, 0, 2, a text other than "1", a list, a table and a
// function are false. None of these calls is a fault worth a log line.
TEST_F(ParticleScriptTest, StopAndPauseReadEveryFlagAsTrueOnlyForTheValueOne)
{
    // bPausedBefore is the pause state that is set before the call. The other three fields are
    // what the system must show after it: whether it plays, whether its particles were dropped,
    // and whether it is paused.
    const struct
    {
        const char* sCall;
        bool bPausedBefore;
        bool bPlaying;
        bool bCleared;
        bool bPaused;
    } aCases[] = {
        {"bv.obj.ps.Stop('rain')", false, false, false, false},
        {"bv.obj.ps.Stop('rain', nil)", false, false, false, false},
        {"bv.obj.ps.Stop('rain', 0)", false, false, false, false},
        {"bv.obj.ps.Stop('rain', 1)", false, false, true, false},
        {"bv.obj.ps.Stop('rain', 2)", false, false, false, false},
        {"bv.obj.ps.Stop('rain', {})", false, false, false, false},
        {"PartSysStop('rain', {1})", false, false, false, false},
        {"PartSysStop('rain', print)", false, false, false, false},
        {"PartSysStop('rain', '1')", false, false, true, false},
        {"local clear; bv.obj.ps.Stop('rain', clear)", false, false, false, false},
        {"bv.obj.ps.Pause('rain')", true, true, false, false},
        {"bv.obj.ps.Pause('rain', nil)", true, true, false, false},
        {"bv.obj.ps.Pause('rain', 0)", true, true, false, false},
        {"bv.obj.ps.Pause('rain', 1)", true, true, false, true},
        {"bv.obj.ps.Pause('rain', 1)", false, true, false, true},
        {"bv.obj.ps.Pause('rain', 2)", true, true, false, false},
        {"bv.obj.ps.Pause('rain', {})", true, true, false, false},
        {"PartSysPause('rain', print)", true, true, false, false},
    };
    bV_PartSysImpl* pImpl = m_pRain->GetImpl();
    for (const auto& c : aCases)
    {
        // Every case starts from the same state: the particles are cleared, the system is unpaused
        // and restarted, then four updates refill it. The case's pause state is set only after
        // that.
        pImpl->Stop(true);
        pImpl->SetPause(false);
        pImpl->Start();
        for (int i = 0; i < 4; ++i)
            m_pRain->Update(bV_FrameInfo(kDt, kDt, 0.0f));
        pImpl->SetPause(c.bPausedBefore);
        const int iCount = pImpl->GetParticleCount();
        ASSERT_GT(iCount, 0) << c.sCall;
        // The log is cleared just before the call, so the count of error lines that follows
        // belongs to this call alone.
        m_assets.ClearLog();
        m_scripts.Run(c.sCall);
        EXPECT_EQ(pImpl->IsPlaying(), c.bPlaying) << c.sCall;
        EXPECT_EQ(pImpl->GetParticleCount(), c.bCleared ? 0 : iCount) << c.sCall;
        EXPECT_EQ(pImpl->IsPaused(), c.bPaused) << c.sCall;
        EXPECT_EQ(m_assets.LogCount("Error: "), 0) << c.sCall;
    }
}

// On a system of type "partsys", a mask object argument that is missing or of the
// wrong kind is logged with the function's name and the call does nothing.
TEST_F(ParticleScriptTest, AMissingOrWrongArgumentIsLoggedWithTheFunctionsName)
{
    // Each case pairs a SetMaskObj call with the exact error line it must log. The checks in the
    // loop then confirm that the system still plays, is not paused and has no mask.
    const struct
    {
        const char* sCall;
        const char* sLog;
    } aCases[] = {
        {"bv.obj.ps.SetMaskObj('rain')", "Error: bv.obj.ps.SetMaskObj: argument 2 (mask object) is missing"},
        {"bv.obj.ps.SetMaskObj('rain', {})",
         "Error: bv.obj.ps.SetMaskObj: argument 2 (mask object) is a Data_Table, not a text"},
    };
    bV_PartSysImpl* pImpl = m_pRain->GetImpl();
    for (const auto& c : aCases)
    {
        m_assets.ClearLog();
        m_scripts.Run(c.sCall);
        EXPECT_TRUE(m_assets.LogContains(c.sLog)) << c.sCall;
        EXPECT_TRUE(pImpl->IsPlaying()) << c.sCall;
        EXPECT_FALSE(pImpl->IsPaused()) << c.sCall;
        EXPECT_EQ(pImpl->GetMaskObject(), nullptr) << c.sCall;
    }
}
