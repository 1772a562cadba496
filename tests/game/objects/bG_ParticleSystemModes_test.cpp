// The game's particle systems that run only in some game modes ("partsys_gm") or
// only when the player's performance setting is off ("partsys_pm").

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/messages/bV_Mediator.h"
#include "effects/particles/RndXml.h"
#include "messages/bG_GameMessages.h"
#include "objects/bG_ParticleSystemGm.h"
#include "objects/bG_ParticleSystemPm.h"
#include "settings/bG_Settings.h"
#include "support/DrawRecorder.h"
#include "support/ImageFiles.h"
#include "support/TextureDevice.h"

namespace
{
// One emitter that keeps one particle standing, drawn with an 8 x 4 picture.
const char* const kRes = "assets/fx/one";

// Each test gets its own mediator, installed as the global one, and an asset store holding a white
// 8 x 4 picture and one emitter file at kRes, so every system made here loads the same single
// particle.
class ParticleModeTest : public ::testing::Test
{
protected:
    ParticleModeTest()
    {
        // The mediator is installed before any Announce sends through it, and the destructor
        // clears it so the global never points at a fixture member that no longer exists.
        bV_Mediator::SetMediator(&m_mediator);
        m_env.Assets().WriteAsset("assets/fx/spark.png",
                                  EncodePngFromBgra(8, 4, MakeBgra(8, 4, [](int, int) { return 0xFFFFFFFFu; })));
        m_env.Assets().WriteAsset(
            std::string(kRes) + ".xml",
            "<ps type='rnd'>" +
                Emit("name='one' playing='1' lifetime='1' res='spark'",
                     Const("part_count", 1) + Const("part_lifetime", 10), Visible()) +
                "</ps>");
    }
    ~ParticleModeTest() override { bV_Mediator::SetMediator(nullptr); }

    // Builds a system of either kind from the resource and the given game mode, then loads its
    // graphic; the game-mode test checks GetImpl right after this, so the load has already made
    // the emitter that Age reads.
    template <typename System>
    std::unique_ptr<System> Make(int iGameMode = 0)
    {
        auto pSystem = std::make_unique<System>();
        bV_DataTable properties;
        properties.SetString("res", kRes);
        properties.SetInt("game_mode", iGameMode);
        pSystem->SetProperties(properties);
        pSystem->LoadGraphic();
        return pSystem;
    }

    // Sends the payload untouched, so the tests can also announce an empty table or a null one.
    void Announce(bV_DataTable* pPayload) { m_mediator.Send(Command_Interface_UpdateGameMode, pPayload); }
    // The mode travels under the key "mode"; this is the form a normal announcement takes.
    void Announce(int iMode)
    {
        bV_DataTable payload;
        payload.SetInt("mode", iMode);
        Announce(&payload);
    }

    // The age of the standing particle; -1 before it is born.
    static float Age(bV_ParticleSystem& system)
    {
        // A reference dynamic_cast throws std::bad_cast rather than returning null, so this fails
        // loudly if the loaded system is not an Rnd as the '<ps type=rnd>' file asks.
        const auto& vParticles = Emitter(dynamic_cast<Rnd&>(*system.GetImpl()), 0).particles;
        return vParticles.empty() ? -1.0f : vParticles.front().age;
    }

    // Whether a frame moved the system on (its particle was born or grew older) and drew it.
    static bool Runs(bV_ParticleSystem& system)
    {
        // Both checks are needed: a system that ages its particle but draws nothing, or draws a
        // particle that does not age, counts as not running.
        const float fBefore = Age(system);
        system.Update(bV_FrameInfo(kDt, kDt, 0.0f));
        const bool bAdvanced = Age(system) != fBefore;
        DrawRecorder render;
        system.Draw(&render, bV_RenderState());
        return bAdvanced && !render.m_vCalls.empty();
    }

    TextureDevice m_env;
    bV_Mediator m_mediator;
};
} // namespace

// With game_mode 2 the system runs for announced modes 0, 1 and 2 and stands still at 3; each case
// makes a fresh system so earlier announcements do not carry over.
TEST_F(ParticleModeTest, AGameModeSystemRunsUpToItsModeAndStandsStillAbove)
{
    const struct
    {
        int iAnnounced;
        bool bRuns;
    } aCases[] = {{0, true}, {1, true}, {2, true}, {3, false}};
    for (const auto& c : aCases)
    {
        auto pSystem = Make<bG_ParticleSystemGm>(2);
        ASSERT_NE(pSystem->GetImpl(), nullptr);
        Announce(c.iAnnounced);
        EXPECT_EQ(Runs(*pSystem), c.bRuns) << "mode " << c.iAnnounced << " announced";
    }

    // Stopped at 3, then sent an empty table and a null payload; neither changes the stopped
    // state, and announcing 2 starts it again.
    auto pSystem = Make<bG_ParticleSystemGm>(2);
    Announce(3);
    bV_DataTable withoutMode;
    Announce(&withoutMode);
    Announce(nullptr);
    EXPECT_FALSE(Runs(*pSystem)) << "an announcement without a mode changes nothing";
    Announce(2);
    EXPECT_TRUE(Runs(*pSystem));

    // The game mode is written back even in the brief dump (false).
    bV_DataTable properties;
    pSystem->GetProperties(properties, false);
    int iMode = -1;
    EXPECT_TRUE(properties.GetInt("game_mode", iMode));
    EXPECT_EQ(iMode, 2);
    EXPECT_EQ(pSystem->GetTypeName(), "partsys_gm");
}

// With no settings object installed the system runs; performance 1 stops it and 0 starts it again.
TEST_F(ParticleModeTest, APerformanceSystemRunsOnlyWhileThePerformanceSettingIsOff)
{
    auto pSystem = Make<bG_ParticleSystemPm>();
    EXPECT_TRUE(Runs(*pSystem)) << "without settings";

    bG_Settings settings;
    SetSettings(&settings);
    settings.SetPerformance(1);
    EXPECT_FALSE(Runs(*pSystem));
    settings.SetPerformance(0);
    EXPECT_TRUE(Runs(*pSystem));
    // The global settings pointer is cleared so later tests do not read this local object.
    SetSettings(nullptr);
    EXPECT_EQ(pSystem->GetTypeName(), "partsys_pm");
}
