// The curve-driven particle system's simulation: curve evaluation, emission, motion
// and colour at exact times, pausing and stopping, preprocessing with its snapshots,
// links that start sub-emitters, and copies. rand() is seeded where spreads take part.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "effects/particles/RndXml.h"

namespace
{
// single is set only for exactly one key; delta and the handle times keep their defaults.
Rnd::SParam Curve(std::vector<Rnd::SPoint> vKeys, bool bLoop = false)
{
    Rnd::SParam param;
    param.keys = std::move(vKeys);
    param.single = param.keys.size() == 1;
    param.loop = bLoop;
    return param;
}

// Only the handle values are set; the handle times keep the defaults of SPoint.
Rnd::SPoint Key(float t, float v, float fForward, float fBackward)
{
    Rnd::SPoint key;
    key.t = t;
    key.v = v;
    key.mfV = fForward;
    key.mbV = fBackward;
    return key;
}

// Collects only from GetEmitters, in emitter order and then particle order, so two results compare
// equal only when both order and values match.
std::vector<std::pair<float, float>> Positions(const Rnd& system)
{
    std::vector<std::pair<float, float>> vOut;
    for (const Rnd::SEmitter& emitter : system.GetEmitters())
        for (const Rnd::SParticle& particle : emitter.particles)
            vOut.emplace_back(particle.x, particle.y);
    return vOut;
}

// Returns the first running emitter flagged as a clone, or nullptr when none runs.
const Rnd::SEmitter* FirstClone(const Rnd& system)
{
    for (const Rnd::SEmitter* pEmitter : system.GetActiveEmitters())
        if (pEmitter->clone)
            return pEmitter;
    return nullptr;
}
} // namespace

TEST(RndCurve, EvaluatesKeysAsABezierInTheValue)
{
    struct Case
    {
        const char* sName;
        Rnd::SParam param;
        float t;
        float fExpected;
    };
    // A worked case, "handles on the line": the values are 0, 1, 2, 3, with c = 0.25 and d = 0.75.
    // That gives 3·0.5625·0.25 + 3·0.75·0.0625·2 + 0.015625·3 = 0.75, a straight line. In the
    // looping case, 0.75 wraps by 0.5 to 0.25, so c = 0.5 on values 0, 1/3, 2/3, 1, which gives
    // 0.5.
    const Case aCases[] = {
        {"no keys", Curve({}), 0.5f, 0.0f},
        {"one key holds for all time", Curve({Key(0.3f, 0.7f, 0, 0)}), 0.0f, 0.7f},
        {"before the first key", Curve({Key(0.5f, 2, 2, 2), Key(1, 4, 4, 4)}), 0.2f, 0.0f},
        {"handles on the line", Curve({Key(0, 0, 1, 0), Key(1, 3, 0, 2)}), 0.25f, 0.75f},
        // d^3 * 0 + 3 d^2 c * 0 + 3 d c^2 * 1 + c^3 * 1 at c = 0.25
        {"handles at the key values", Curve({Key(0, 0, 0, 0), Key(1, 1, 1, 1)}), 0.25f, 0.15625f},
        {"after the last key", Curve({Key(0, 0, 0, 0), Key(0.5f, 6, 6, 6)}), 0.9f, 6.0f},
        {"looping wraps by the last key's time", Curve({Key(0, 0, 1.0f / 3, 0), Key(0.5f, 1, 0, 2.0f / 3)}, true),
         0.75f, 0.5f},
    };
    for (const Case& c : aCases)
        EXPECT_NEAR(c.param.Evaluate(c.t), c.fExpected, 1e-5f) << c.sName;
}

TEST(RndEmission, CountsFollowThePartCountCurve)
{
    struct Case
    {
        const char* sName;
        std::string sAttributes;
        float fCount;
        size_t uAfterFirst;
        size_t uAfterLife;
    };
    // part_lifetime 10 keeps every born particle alive, so the count after the emitter's life is
    // everything it emitted. A count below 1 still gives the one particle owed at once, and a life
    // of zero or less gives none.
    const Case aCases[] = {
        {"one at once, the rest over the life", "lifetime='1'", 10, 1, 10},
        {"below one: only the first", "lifetime='1'", 0.5f, 1, 1},
        {"zero: none", "lifetime='1'", 0, 0, 0},
        {"no life: none", "lifetime='0'", 10, 0, 0},
        {"negative life: none", "lifetime='-1'", 10, 0, 0},
    };
    for (const Case& c : aCases)
    {
        auto pSystem = RndFromXml(Emit("playing='1' " + c.sAttributes,
                                       Const("part_count", c.fCount) + Const("part_lifetime", 10), Visible()));
        Step(*pSystem, 1);
        EXPECT_EQ(Emitter(*pSystem, 0).particles.size(), c.uAfterFirst) << c.sName;
        // 128 frames in all, well past the one-second emitter life.
        Step(*pSystem, 63 + 64);
        EXPECT_EQ(Emitter(*pSystem, 0).particles.size(), c.uAfterLife) << c.sName;
        EXPECT_EQ(pSystem->GetParticleCount(), static_cast<int>(c.uAfterLife)) << c.sName;
    }
}

TEST(RndEmission, ALoopingEmitterGoesOnAndTheDelayGatesEmissionSteps)
{
    auto pLooping = RndFromXml(
        Emit("playing='1' loop='1' lifetime='1'", Const("part_count", 10) + Const("part_lifetime", 100), Visible()));
    // Three loops of one second each, 10 particles each, and none dies.
    Step(*pLooping, 64 * 3);
    EXPECT_EQ(pLooping->GetParticleCount(), 30);
    // A loop's overshoot counts toward the next loop: with steps that do not divide the
    // life, the fourth step wraps with 0.2 s over, and the seventh wraps again.
    auto pUneven = RndFromXml(
        Emit("playing='1' loop='1' lifetime='1'", Const("part_count", 1) + Const("part_lifetime", 100), Visible()));
    // Times 0.3, 0.6, 0.9, then 1.2 wraps to 0.2, then 0.5, 0.8, and 1.1 wraps again: the first
    // loop plus two wraps makes 3 particles.
    Step(*pUneven, 7, 0.3f);
    EXPECT_EQ(pUneven->GetParticleCount(), 3) << "one particle a loop";

    // Every 32nd frame is an emission step, which adds one frame's share of 6400 per 10 s.
    auto pDelayed = RndFromXml(Emit("playing='1' loop='1' lifetime='10'",
                                    Const("part_count", 6400) + Const("part_lifetime", 100) + Const("delay", 0.5f),
                                    Visible()));
    // delay 0.5 s is 32 frames: after 31 frames nothing has been emitted.
    Step(*pDelayed, 31);
    EXPECT_EQ(pDelayed->GetParticleCount(), 0);
    Step(*pDelayed, 1);
    EXPECT_EQ(pDelayed->GetParticleCount(), 9);
    Step(*pDelayed, 31);
    EXPECT_EQ(pDelayed->GetParticleCount(), 9);
    Step(*pDelayed, 1);
    // The second emission step adds 10, that is 6400 per 10 s spread over 64 frames a second.
    EXPECT_EQ(pDelayed->GetParticleCount(), 19);
}

TEST(RndMotion, PositionsAndColoursAtExactTimesFollowTheCurves)
{
    struct Case
    {
        float fDirection;
        float fDx;  // per second, along the direction
        float fDy;
    };
    // A direction turns counter-clockwise on the screen: up is negative y.
    const Case aCases[] = {{0.0f, 64.0f, 0.0f}, {1.5707964f, 0.0f, -64.0f}, {3.1415927f, -64.0f, 0.0f}};
    for (const Case& c : aCases)
    {
        auto pSystem = RndFromXml(Emit("playing='1' lifetime='1'",
                                       Const("part_count", 1) + Const("part_lifetime", 2) +
                                           Const("direction", c.fDirection),
                                       Const("speed_x", 64) + Const("speed_y", 64) + Const("gravity", 32) +
                                           Linear("color_r", 1, 0) + Const("color_g", 0.5f) + Const("color_b", 1) +
                                           Linear("alpha", 1, 0.5f) + Const("scale_x", 2) + Const("scale_y", 3)));
        // The spawn scale multiplies the scale curves: scale_x 2·0.5 gives 1, and scale_y 3·1
        // gives 3.
        pSystem->SetSpawnScale(0.5f, 1.0f);
        for (int k : {1, 32, 64})
        {
            // Steps of 1, 31 and 32 frames, so the particle is checked at ages of 1, 32 and 64
            // frames.
            Step(*pSystem, k == 1 ? 1 : k - (k == 32 ? 1 : 32));
            ASSERT_EQ(pSystem->GetParticleCount(), 1);
            const Rnd::SParticle& p = Emitter(*pSystem, 0).particles.front();
            const float fAge = static_cast<float>(k) * kDt;
            // The normalised time for the linear colour and alpha curves: age over part_lifetime
            // 2.
            const float tp = fAge / 2.0f;
            // Gravity speeds up by 32 per second and moves by its speed after each step.
            const float fFall = 32.0f * kDt * kDt * static_cast<float>(k * (k + 1)) / 2.0f;
            EXPECT_NEAR(p.age, fAge, 1e-6f);
            EXPECT_NEAR(p.x, c.fDx * fAge, 1e-3f) << k;
            EXPECT_NEAR(p.y, c.fDy * fAge + fFall, 1e-3f) << k;
            // red runs linearly from 1 to 0 over the normalised time.
            EXPECT_NEAR(p.red, 1.0f - tp, 1e-5f) << k;
            EXPECT_NEAR(p.green, 0.5f, 1e-6f);
            // alpha runs linearly from 1 down to 0.5.
            EXPECT_NEAR(p.alpha, 1.0f - 0.5f * tp, 1e-5f) << k;
            EXPECT_NEAR(p.scaleX, 1.0f, 1e-6f);
            EXPECT_NEAR(p.scaleY, 3.0f, 1e-6f);
        }
    }
}

TEST(RndMotion, AParticleDiesAtTheEndOfItsLife)
{
    auto pSystem = RndFromXml(Emit("playing='1' lifetime='1'", Const("part_count", 1) + Const("part_lifetime", 0.5f),
                                   Visible()));
    // A 0.5 s life is 32 frames: the particle is alive after 31 frames and gone after the 32nd.
    Step(*pSystem, 31);
    EXPECT_EQ(pSystem->GetParticleCount(), 1);
    Step(*pSystem, 1);
    EXPECT_EQ(pSystem->GetParticleCount(), 0);
}

TEST(RndMotion, SpreadsComeFromTheSeededRandomSourceAndStayInTheirRange)
{
    // The scope spreads spawn x over ±10, direction over ±0.5 around 0, and speed_x by ±8 around
    // 32.
    const std::string sEmitter =
        Emit("playing='1' loop='1' lifetime='1'",
             Const("part_count", 64) + Const("part_lifetime", 5) + "<scope_x><p t='0' v='10'/></scope_x>" +
                 "<direction delta='0.5'><p t='0' v='0'/></direction>",
             Visible() + "<speed_x delta='8'><p t='0' v='32'/></speed_x>");
    // Seeding again before each build makes both systems draw the same sequence from rand().
    std::srand(7);
    auto pFirst = RndFromXml(sEmitter);
    Step(*pFirst, 20);
    std::srand(7);
    auto pSecond = RndFromXml(sEmitter);
    Step(*pSecond, 20);
    EXPECT_EQ(Positions(*pFirst), Positions(*pSecond));
    ASSERT_GT(pFirst->GetParticleCount(), 10);
    bool bSpread = false;
    for (const Rnd::SParticle& p : Emitter(*pFirst, 0).particles)
    {
        // Born within the scope; moved since by at most 40 px/s for at most 20 frames.
        EXPECT_LE(std::fabs(p.x), 10.0f + 40.0f * 20.0f * kDt);
        // The spread is half-open: from -delta up to, but not including, +delta.
        EXPECT_GE(p.direction, -0.5f);
        EXPECT_LT(p.direction, 0.5f);
        EXPECT_GE(p.speedXOffset, -8.0f);
        EXPECT_LT(p.speedXOffset, 8.0f);
        // At least one particle must draw a speed offset different from the first, or nothing was
        // spread.
        bSpread = bSpread || p.speedXOffset != Emitter(*pFirst, 0).particles.front().speedXOffset;
    }
    EXPECT_TRUE(bSpread);
}

TEST(RndLife, PauseAndEmptyFramesChangeNothingAndStopEndsEmission)
{
    auto pSystem = RndFromXml(
        Emit("playing='1' loop='1' lifetime='1'", Const("part_count", 64) + Const("part_lifetime", 0.5f),
             Visible() + Const("speed_x", 64)));
    Step(*pSystem, 10);
    const auto vBefore = Positions(*pSystem);
    ASSERT_FALSE(vBefore.empty());
    // While paused, steps move nothing.
    pSystem->SetPause(true);
    Step(*pSystem, 5);
    EXPECT_EQ(Positions(*pSystem), vBefore);
    pSystem->SetPause(false);
    // Frames of zero length also move nothing.
    Step(*pSystem, 5, 0.0f);
    EXPECT_EQ(Positions(*pSystem), vBefore);

    // Stopped without clearing: the particles move on and die; none is born.
    pSystem->Stop(false);
    EXPECT_FALSE(pSystem->IsPlaying());
    Step(*pSystem, 1);
    // One step later nothing is born and nothing has reached its 0.5 s life, so the count is
    // unchanged while the particles have moved right.
    EXPECT_EQ(pSystem->GetParticleCount(), static_cast<int>(vBefore.size()));
    EXPECT_GT(Positions(*pSystem).front().first, vBefore.front().first);
    // 32 more frames take every particle past its 0.5 s life.
    Step(*pSystem, 32);
    EXPECT_EQ(pSystem->GetParticleCount(), 0);

    pSystem->Start();
    Step(*pSystem, 10);
    EXPECT_GT(pSystem->GetParticleCount(), 0);
    // Stop(true) clears the particles and the running emitters at once.
    pSystem->Stop(true);
    EXPECT_EQ(pSystem->GetParticleCount(), 0);
    EXPECT_TRUE(pSystem->GetActiveEmitters().empty());
}

TEST(RndPreprocess, EveryStartReturnsToThePreprocessedParticles)
{
    std::srand(3);
    // preprocess_time runs the system through one second while it is built.
    auto pSystem = RndFromXml(Emit("playing='1' loop='1' lifetime='1' preprocess_time='1'",
                                   Const("part_count", 24) + Const("part_lifetime", 5) + Const("scope_x", 50),
                                   Visible() + Const("speed_x", 10)));
    ASSERT_TRUE(pSystem->IsPlaying());
    // One second at 24 steps per second: the first step owes one, the rate 23 more.
    EXPECT_NEAR(pSystem->GetParticleCount(), 24, 1);
    // One snapshot of the preprocessed state is kept.
    EXPECT_EQ(pSystem->GetSnapshotCount(), 1u);
    const auto vPreprocessed = Positions(*pSystem);

    Step(*pSystem, 30);
    EXPECT_NE(Positions(*pSystem), vPreprocessed);
    pSystem->Stop(false);
    // Stop(false) followed by Start puts back the snapshot's particles exactly.
    pSystem->Start();
    EXPECT_EQ(Positions(*pSystem), vPreprocessed);

    // Embedded systems neither start themselves nor keep snapshots.
    auto pEmbedded = RndFromXml(Emit("playing='1' loop='1' lifetime='1' preprocess_time='1'",
                                     Const("part_count", 24) + Const("part_lifetime", 5), Visible()),
                                "ver='1.0'", true);
    EXPECT_FALSE(pEmbedded->IsPlaying());
    EXPECT_EQ(pEmbedded->GetSnapshotCount(), 0u);
    // Preprocessing still runs: particles are there, but no snapshot is taken and the system does
    // not play.
    EXPECT_GT(pEmbedded->GetParticleCount(), 0);
}

TEST(RndPreprocess, AHugePreprocessTimeEndsAndSoDoesALinkCircle)
{
    // Without a bound the 1/24 s clock stops advancing long before 1e30 s.
    auto pHuge = RndFromXml(Emit("playing='1' loop='1' lifetime='1' preprocess_time='1e30'",
                                 Const("part_count", 1) + Const("part_lifetime", 1), Visible()));
    // Loading finishes and the system plays.
    EXPECT_TRUE(pHuge->IsPlaying());

    // An emitter that starts itself on its own particles: the parent chain is a circle.
    auto pCircle = RndFromXml(Emit("name='a' playing='1' loop='1' lifetime='1' preprocess_time='0.5'",
                                   Const("part_count", 4) + Const("part_lifetime", 0.25f),
                                   Visible() + "<emit_link name='a' fraction='0.5'/>"));
    EXPECT_TRUE(pCircle->IsPlaying());
    // Sub-emitters were started, counted as running or pending.
    EXPECT_GT(pCircle->GetActiveEmitters().size() + pCircle->GetPendingEmitters().size(), 1u);
}

TEST(RndLinks, AFollowingSubEmitterTracksItsParticleAndOutlivesIt)
{
    // "spark" particles fly right; each starts a "trail" that follows it and emits
    // standing particles where the spark is.
    auto pSystem = RndFromXml(
        Emit("name='spark' playing='1' lifetime='1'", Const("part_count", 1) + Const("part_lifetime", 0.5f),
             Visible() + Const("speed_x", 64) + "<emit_link name='trail' fraction='1'/>") +
        Emit("name='trail' level='1' pos_mode='1' playing='1' loop='1' lifetime='0.25'",
             Const("part_count", 1) + Const("part_lifetime", 5), Visible()));
    // After two frames the spark's first particle has started a trail clone.
    Step(*pSystem, 2);
    const Rnd::SEmitter* pTrail = FirstClone(*pSystem);
    ASSERT_NE(pTrail, nullptr);
    EXPECT_TRUE(pTrail->clone);
    // The clone's parent is the trail emitter it was made from, at index 1.
    EXPECT_EQ(pTrail->parent, &Emitter(*pSystem, 1));
    // Sub-emitters' particles are not counted.
    EXPECT_EQ(pSystem->GetParticleCount(), 1);

    // Each wrap of the trail (every 16 frames) emits one particle where the spark is.
    Step(*pSystem, 15);
    // Two particles so far: one at the trail's start and one at its first wrap.
    ASSERT_EQ(pTrail->particles.size(), 2u);
    EXPECT_NEAR(pTrail->particles.back().x, Emitter(*pSystem, 0).particles.front().x, 1e-3f);
    // The spark moved 64 px/s for 15 frames between those two emissions, so they lie 15 px apart.
    EXPECT_NEAR(pTrail->particles.back().x - pTrail->particles.front().x, 15.0f, 1e-3f);

    // The spark dies at 0.5 s; the trail goes on emitting at its last position.
    Step(*pSystem, 15);
    EXPECT_EQ(pSystem->GetParticleCount(), 0);
    Step(*pSystem, 1);
    ASSERT_EQ(pTrail->particles.size(), 3u);
    const float fLastX = pTrail->particles.back().x;
    // 31 px is where the spark last stood, after 31 frames at 1 px a frame.
    EXPECT_NEAR(fLastX, 31.0f, 1e-3f);
    Step(*pSystem, 16);
    ASSERT_EQ(pTrail->particles.size(), 4u);
    // With the spark gone the position freezes, so every later trail particle lands at the same x.
    EXPECT_EQ(pTrail->particles.back().x, fLastX);

    pSystem->Stop(true);
    EXPECT_EQ(FirstClone(*pSystem), nullptr);
}

TEST(RndLinks, ADeathLinkStartsItsEmitterWhereTheParticleDied)
{
    // The same behaviour is expected whether or not the burst follows its particle.
    for (const char* sPosMode : {"0", "1"})
    {
        auto pSystem = RndFromXml(
            Emit("name='shell' playing='1' lifetime='1'", Const("part_count", 1) + Const("part_lifetime", 0.25f),
                 Visible() + Const("speed_x", 64) + "<emit_link name='burst' fraction='1' startup_mode='1'/>") +
            Emit(std::string("name='burst' level='1' playing='1' lifetime='1' pos_mode='") + sPosMode + "'",
                 Const("part_count", 1) + Const("part_lifetime", 5), Visible()));
        // After 15 frames the 0.25 s shell is still alive and no burst has started.
        Step(*pSystem, 15);
        EXPECT_EQ(FirstClone(*pSystem), nullptr);
        const float fDeathX = Emitter(*pSystem, 0).particles.front().x;
        // Frame 16 ends the shell's 0.25 s life.
        Step(*pSystem, 1);
        EXPECT_EQ(pSystem->GetParticleCount(), 0);
        Step(*pSystem, 1);
        const Rnd::SEmitter* pBurst = FirstClone(*pSystem);
        ASSERT_NE(pBurst, nullptr) << sPosMode;
        ASSERT_EQ(pBurst->particles.size(), 1u);
        // The burst's particle lies within one frame's movement of the last seen shell position.
        EXPECT_NEAR(pBurst->particles.front().x, fDeathX, 64.0f * kDt + 1e-3f) << sPosMode;
    }
}

TEST(RndLinks, ALinkWhoseTargetIsMissingOrSilentNeverFires)
{
    // "nobody" names no emitter, and "quiet" names one that has playing='0'.
    for (const char* sTarget : {"nobody", "quiet"})
    {
        auto pSystem = RndFromXml(
            Emit("name='a' playing='1' loop='1' lifetime='1'", Const("part_count", 8) + Const("part_lifetime", 1),
                 Visible() + "<emit_link fraction='1' name='" + std::string(sTarget) + "'/>") +
            Emit("name='quiet' level='1' playing='0' lifetime='1'", Const("part_count", 1), Visible()));
        Step(*pSystem, 64);
        EXPECT_EQ(FirstClone(*pSystem), nullptr) << sTarget;
        // A link that does not fire leaves nothing queued, either.
        EXPECT_TRUE(pSystem->GetPendingEmitters().empty()) << sTarget;
    }
}

TEST(RndLinks, AFractionBeyondAnyCountGivesEveryParticleItsLinkedEmitter)
{
    // A damaged file's fraction owes more particles than an int counts: the link still
    // gives each spark its trail, as a fraction of 1 does.
    for (const char* sFraction : {"1e30", "3e38"})
    {
        auto pSystem = RndFromXml(
            Emit("name='spark' playing='1' loop='1' lifetime='1'", Const("part_count", 4) + Const("part_lifetime", 1),
                 Visible() + "<emit_link name='trail' fraction='" + std::string(sFraction) + "'/>") +
            Emit("name='trail' level='1' pos_mode='1' playing='1' loop='1' lifetime='0.25'",
                 Const("part_count", 1) + Const("part_lifetime", 1), Visible()));
        // After two frames at least one trail clone must run.
        Step(*pSystem, 2);
        EXPECT_NE(FirstClone(*pSystem), nullptr) << sFraction;
    }
}

namespace
{
// Counts particles of the running emitters only, clones included.
size_t LiveParticles(const Rnd& system)
{
    size_t uCount = 0;
    for (const Rnd::SEmitter* pEmitter : system.GetActiveEmitters())
        uCount += pEmitter->particles.size();
    return uCount;
}
} // namespace

TEST(RndBounds, RatesAndLinksOutOfAllProportionStayWithinTheSystemsBounds)
{
    // Ten thousand particles a step that never die: the system stops at 65,536.
    auto pFlood = RndFromXml(Emit("playing='1' loop='1' lifetime='1'",
                                  Const("part_count", 1e9f) + Const("part_lifetime", 1e9f), Visible()));
    Step(*pFlood, 12);
    // Exactly at the bound of 65,536, not past it.
    EXPECT_EQ(LiveParticles(*pFlood), 65536u);

    // An emitter that starts itself on every particle, preprocessed for ten minutes: each
    // generation would double the sub-emitters. Loading ends with at most 1,024 of them.
    auto pCircle = RndFromXml(Emit("name='a' playing='1' loop='1' lifetime='1' preprocess_time='600'",
                                   Const("part_count", 8) + Const("part_lifetime", 1),
                                   Visible() + "<emit_link name='a' fraction='1'/>"));
    Step(*pCircle, 4);
    // The one emitter loaded from the file plus at most 1,024 sub-emitters.
    EXPECT_LE(pCircle->GetActiveEmitters().size() + pCircle->GetPendingEmitters().size(), 1u + 1024u);
    EXPECT_LE(LiveParticles(*pCircle), 65536u);
}

TEST(RndBounds, FinishedSubEmittersAreLetGoSoLinksKeepFiringForAsLongAsTheSystemRuns)
{
    // 64 shells a second each burst once where they die: after 1,280 bursts (past the
    // sub-emitter bound) bursts still start, and only the running ones are held.
    auto pSystem = RndFromXml(
        Emit("name='shell' playing='1' loop='1' lifetime='1'", Const("part_count", 64) + Const("part_lifetime", 0.25f),
             Visible() + "<emit_link name='burst' fraction='1' startup_mode='1'/>") +
        Emit("name='burst' level='1' playing='1' lifetime='0.1'",
             Const("part_count", 2) + Const("part_lifetime", 0.1f), Visible()));
    // 20 seconds at 64 shells a second makes 1,280 shells.
    Step(*pSystem, 64 * 20);
    // Finished bursts are let go, so fewer than 64 are held at any time.
    EXPECT_LT(pSystem->GetActiveEmitters().size() + pSystem->GetPendingEmitters().size(), 64u);
    Step(*pSystem, 2);
    // Bursts still start after the sub-emitter bound has been passed.
    EXPECT_NE(FirstClone(*pSystem), nullptr);
}

TEST(RndCopy, ACopyRunsOnItsOwnAfterTheSourceIsGone)
{
    // Seeded so the source's spreads are the same on each run.
    std::srand(11);
    auto pSource = RndFromXml(
        Emit("name='spark' playing='1' loop='1' lifetime='1' preprocess_time='0.5'",
             Const("part_count", 8) + Const("part_lifetime", 0.5f),
             Visible() + Const("speed_x", 64) + "<emit_link name='trail' fraction='1'/>") +
        Emit("name='trail' level='1' pos_mode='1' playing='1' loop='1' lifetime='0.25'",
             Const("part_count", 2) + Const("part_lifetime", 1), Visible()));
    Step(*pSource, 20);
    ASSERT_NE(FirstClone(*pSource), nullptr);
    // Copy construction is taken while sub-emitters run, to check that clone links are carried
    // over.
    auto pCopy = std::make_unique<Rnd>(*pSource);
    EXPECT_EQ(Positions(*pCopy), Positions(*pSource));
    EXPECT_EQ(pCopy->GetActiveEmitters().size(), pSource->GetActiveEmitters().size());
    const Rnd::SEmitter* pClone = FirstClone(*pCopy);
    ASSERT_NE(pClone, nullptr);
    // The clone's parent points at the copy's own trail emitter, not the source's.
    EXPECT_EQ(pClone->parent, &Emitter(*pCopy, 1));
    // The copy does not play even though the source did.
    EXPECT_FALSE(pCopy->IsPlaying());

    // With the source destroyed, the copy must run from its own state.
    pSource.reset();
    pCopy->Start();
    Step(*pCopy, 40);
    EXPECT_GT(pCopy->GetParticleCount(), 0);
}
