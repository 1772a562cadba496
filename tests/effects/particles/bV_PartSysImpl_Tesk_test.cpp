#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/particles/bV_PartSysImpl_Tesk.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "support/DrawRecorder.h"
#include "support/ImageFiles.h"
#include "support/TextureDevice.h"

namespace
{
using Attributes = std::map<std::string, std::string>;

// A plain emitter: one particle every 30 frames for 600 frames, keeping its speeds,
// white and opaque. Tests override what they look at.
std::string Emit(const Attributes& overrides)
{
    Attributes a = {{"lifetime", "600"}, {"delay", "30"},   {"born_count", "1"}, {"speed_xf", "1"},
                    {"speed_yf", "1"},   {"gravf", "1"},    {"scale_x", "1"},    {"scale_y", "1"},
                    {"scale_xf", "1"},   {"scale_yf", "1"}, {"grotatef", "1"},   {"rotatef", "1"},
                    {"alpha", "1"},      {"color_r", "255"}, {"color_g", "255"}, {"color_b", "255"},
                    {"res", "assets/ps/dot"}};
    for (const auto& [sKey, sValue] : overrides)
        a[sKey] = sValue;
    std::string sXml = "<emit";
    for (const auto& [sKey, sValue] : a)
        sXml += " " + sKey + "=\"" + sValue + "\"";
    return sXml + "/>";
}

std::string Effect(const std::vector<std::string>& vEmits)
{
    std::string sXml = "<ps type=\"tesk\">";
    for (const std::string& sEmit : vEmits)
        sXml += sEmit;
    return sXml + "</ps>";
}

// Speeds and factors apply per frame of this length, so a step of it is one frame exactly.
constexpr float kFrame = 0.01667f;

class MaskObject : public bV_Object
{
public:
    explicit MaskObject(std::shared_ptr<bV_Texture> pTexture) : bV_Object("mask"), m_pTexture(std::move(pTexture)) {}
    std::shared_ptr<bV_Texture> GetTexture() override { return m_pTexture; }

private:
    std::shared_ptr<bV_Texture> m_pTexture;
};

// The system's object hangs under a root at (1000, 0).
class TeskParticles : public ::testing::Test
{
protected:
    TeskParticles() : m_pRoot(std::make_unique<bV_Object>("root")), m_pObject(new bV_ParticleSystem())
    {
        m_device.Assets().WriteAsset("assets/ps/dot.png",
                                     EncodePngFromBgra(8, 4, MakeBgra(8, 4, [](int, int) { return 0xFFFFFFFFu; })));
        m_pRoot->SetPosXY(1000.0f, 0.0f);
        m_pRoot->AddChild(m_pObject);
    }

    bV_PartSysImpl_Tesk& Load(const std::string& sXml)
    {
        m_device.Assets().WriteAsset("assets/ps/effect.xml", sXml);
        m_pObject->SetRes("");
        m_pObject->SetRes("assets/ps/effect");
        m_pObject->LoadGraphic();
        auto* pImpl = dynamic_cast<bV_PartSysImpl_Tesk*>(m_pObject->GetImpl());
        if (!pImpl)
            throw std::runtime_error("the effect did not load as a parametric system");
        return *pImpl;
    }

    void Step(float fDt, int iFrames = 1)
    {
        for (int i = 0; i < iFrames; ++i)
            m_pObject->Process(bV_FrameInfo(fDt, fDt, 0.0f));
    }

    const STeskParticle& Particle(bV_PartSysImpl_Tesk& ps, std::size_t uIndex = 0)
    {
        const auto& vParticles = ps.GetEmitters().at(0).particles;
        if (uIndex >= vParticles.size())
            throw std::runtime_error("no such particle");
        return *vParticles[uIndex];
    }

    TextureDevice m_device;
    std::unique_ptr<bV_Object> m_pRoot;
    bV_ParticleSystem* m_pObject;
};

TEST_F(TeskParticles, LoadConvertsFramesDegreesAndColoursAndReadsMissingAttributesAsZero)
{
    bV_PartSysImpl_Tesk& ps = Load(Effect({Emit({{"lifetime", "60"}, {"delay", "30"}, {"grotate", "90"},
                                                 {"rotate_speed", "180"}, {"color_g", "51"}, {"scale_mode", "1"},
                                                 {"scale_xf", "0.5"}, {"scale_yf", "0.9"}, {"free", "1"},
                                                 {"autooff", "4"}, {"blend", "2"}}),
                                           "<emit free=\"2\"/>"}));
    ASSERT_EQ(ps.GetEmitters().size(), 2u);
    const STeskEmitter& e = ps.GetEmitters()[0];
    EXPECT_FLOAT_EQ(e.lifetime, 1.02f);
    EXPECT_FLOAT_EQ(e.delay, 0.51f);
    EXPECT_FLOAT_EQ(e.grotate, 3.141592f / 2.0f);
    EXPECT_FLOAT_EQ(e.rotateSpeed, 3.141592f);
    EXPECT_FLOAT_EQ(e.green, 0.2f);
    EXPECT_FLOAT_EQ(e.scaleYf, 0.5f);
    EXPECT_TRUE(e.free);
    EXPECT_EQ(e.autooff, 4);
    EXPECT_EQ(e.blend, 2);
    EXPECT_EQ(e.res, "assets/ps/dot");

    const STeskEmitter& bare = ps.GetEmitters()[1];
    for (float fValue : {bare.lifetime, bare.delay, bare.bornCount, bare.speedXf, bare.scaleX, bare.alpha, bare.red})
        EXPECT_EQ(fValue, 0.0f);
    EXPECT_EQ(bare.res, "");
    EXPECT_FALSE(bare.free);
    EXPECT_EQ(bare.preproc, 0);
    EXPECT_EQ(bare.autooff, -1);
}

// A burst makes the whole particles of its count (at least one); a delay of 30 frames
// (0.51 s) fires the next burst at the 32nd update of 1/60 s.
TEST_F(TeskParticles, BurstsMakeWholeParticlesAtTheirInterval)
{
    for (const auto& [sCount, iPerBurst] : std::vector<std::pair<std::string, int>>{{"0.3", 1}, {"1", 1}, {"2.7", 2}})
    {
        bV_PartSysImpl_Tesk& ps = Load(Effect({Emit({{"born_count", sCount}})}));
        EXPECT_EQ(ps.GetParticleCount(), 0);
        Step(1.0f / 60.0f);
        EXPECT_EQ(ps.GetParticleCount(), iPerBurst) << sCount;
        Step(1.0f / 60.0f, 30);
        EXPECT_EQ(ps.GetParticleCount(), iPerBurst) << sCount;
        Step(1.0f / 60.0f);
        EXPECT_EQ(ps.GetParticleCount(), 2 * iPerBurst) << sCount;
    }
}

// A count no effect needs (a slip in the file) is logged and held, where counting it
// down one by one would never end.
TEST_F(TeskParticles, AnAbsurdBurstIsLoggedAndHeldToTheLimit)
{
    bV_PartSysImpl_Tesk& ps = Load(Effect({Emit({{"born_count", "1e30"}})}));
    EXPECT_TRUE(m_device.Assets().LogContains(
        "Error: a parametric particle emitter asks for up to 1e+30 particles a burst; a burst makes at most 65536."));
    Step(kFrame);
    EXPECT_EQ(ps.GetParticleCount(), 65536);
}

// Bursts that come faster than their particles die stop adding particles once the
// system holds as many as one burst may make.
TEST_F(TeskParticles, BurstsMakeNoMoreParticlesOnceTheSystemIsFull)
{
    bV_PartSysImpl_Tesk& ps = Load(Effect({Emit({{"born_count", "1e30"}, {"delay", "1"}}), Emit({{"delay", "1"}})}));
    Step(kFrame, 3);
    EXPECT_EQ(ps.GetParticleCount(), 65536);
}

// A preproc count no effect needs (a slip in the file) runs about ten minutes of the
// effect, 3,600 updates, where the file's count would hang loading.
TEST_F(TeskParticles, PreprocessingRunsAtMostTenMinutesOfTheEffect)
{
    for (const auto& [sAutooff, bPlaying] : std::vector<std::pair<std::string, bool>>{{"3599", false}, {"3601", true}})
    {
        bV_PartSysImpl_Tesk& ps =
            Load(Effect({Emit({{"preproc", "2000000000"}, {"delay", "5"}, {"lifetime", "5"}, {"autooff", sAutooff}})}));
        EXPECT_EQ(ps.IsPlaying(), bPlaying) << sAutooff;
    }
}

TEST_F(TeskParticles, AutooffStopsPlayingAfterItsBurstsWhileTheParticlesFinish)
{
    bV_PartSysImpl_Tesk& ps = Load(Effect({Emit({{"autooff", "3"}, {"delay", "1"}, {"lifetime", "10"}})}));
    Step(0.02f, 3);
    EXPECT_EQ(ps.GetParticleCount(), 3);
    EXPECT_FALSE(ps.IsPlaying());
    Step(0.02f, 5);
    EXPECT_EQ(ps.GetParticleCount(), 3);
    Step(0.02f, 3);
    EXPECT_EQ(ps.GetParticleCount(), 0);

    bV_PartSysImpl_Tesk& endless = Load(Effect({Emit({{"autooff", "0"}, {"delay", "1"}})}));
    Step(0.02f, 10);
    EXPECT_EQ(endless.GetParticleCount(), 10);
    EXPECT_TRUE(endless.IsPlaying());
}

TEST_F(TeskParticles, PreprocessingRunsUpdatesOfAFixedStepBeforeTheFirstFrame)
{
    bV_PartSysImpl_Tesk& ps = Load(Effect({Emit({{"preproc", "5"}, {"delay", "25"}, {"speed_x", "1"}}),
                                           Emit({{"preproc", "0"}, {"delay", "25"}})}));
    // Bursts at the first and the fourth step of 0.17 s, on both emitters.
    ASSERT_EQ(ps.GetEmitters()[0].particles.size(), 2u);
    EXPECT_EQ(ps.GetEmitters()[1].particles.size(), 2u);
    EXPECT_NEAR(Particle(ps).age, 0.85f, 1e-5);
    EXPECT_NEAR(Particle(ps).x, 5 * 0.17f / kFrame, 1e-3);
}

// Each case: an emitter, a frame length, how many frames, and one property of the
// first particle afterwards.
TEST_F(TeskParticles, ParticlesMoveByTheirSpeedsAndFactorsPerFrame)
{
    struct Case
    {
        const char* sWhat;
        Attributes attributes;
        float fDt;
        int iSteps;
        std::function<float(const STeskParticle&)> field;
        float fExpected;
    };
    const float kPi = 3.141592f;
    const std::vector<Case> vCases = {
        {"speed, then the factor", {{"speed_x", "3"}, {"speed_xf", "0.5"}}, kFrame, 2, [](auto& p) { return p.x; }, 4.5f},
        {"speed after two frames", {{"speed_x", "3"}, {"speed_xf", "0.5"}}, kFrame, 2,
         [](auto& p) { return p.speedX; }, 0.75f},
        {"the same speed after one frame twice as long", {{"speed_x", "3"}, {"speed_xf", "0.5"}}, 2 * kFrame, 1,
         [](auto& p) { return p.speedX; }, 0.75f},
        {"gravity and its factor", {{"grav", "2"}, {"gravf", "0.5"}}, kFrame, 2, [](auto& p) { return p.y; }, 3.0f},
        {"scale speed", {{"scale_x_speed", "0.1"}}, kFrame, 2, [](auto& p) { return p.scaleX; }, 1.2f},
        {"scale_mode 1 copies x to y", {{"scale_mode", "1"}, {"scale_x", "3"}, {"scale_y", "5"}}, kFrame, 1,
         [](auto& p) { return p.scaleY; }, 3.0f},
        {"rotation", {{"rotate_speed", "45"}}, kFrame, 2, [](auto& p) { return p.angle; }, kPi / 2},
        {"gflag 1 moves along grotate", {{"gflag", "1"}, {"grotate", "90"}, {"speed_x", "4"}, {"speed_y", "4"}},
         kFrame, 1, [](auto& p) { return p.x; }, 4.0f},
        {"course 1 turns the picture with grotate", {{"course", "1"}, {"grotate", "90"}}, kFrame, 1,
         [](auto& p) { return p.angle; }, -kPi / 2},
        {"alpha speed", {{"alpha_speed", "-0.25"}}, kFrame, 2, [](auto& p) { return p.alpha; }, 0.5f},
        {"alpha is held within 0..1 at every update", {{"alpha", "1.5"}, {"alpha_speed", "-0.25"}}, kFrame, 2,
         [](auto& p) { return p.alpha; }, 0.75f},
        {"alpha_mode 1 fades out over the life", {{"alpha_mode", "1"}, {"lifetime", "60"}}, kFrame, 30,
         [](auto& p) { return p.alpha; }, 0.5f},
        {"alpha_peak 50 rises to the start alpha", {{"alpha_peak", "50"}, {"lifetime", "100"}}, 0.17f, 3,
         [](auto& p) { return p.alpha; }, 0.4f},
        {"alpha_peak 50 falls after the peak", {{"alpha_peak", "50"}, {"lifetime", "100"}}, 0.17f, 9,
         [](auto& p) { return p.alpha; }, 0.4f},
        {"colour speed", {{"color_r_speed", "-51"}}, kFrame, 2, [](auto& p) { return p.red; }, 0.6f},
        {"colours stay within 0..1", {{"color_g", "0"}, {"color_g_speed", "510"}}, kFrame, 2,
         [](auto& p) { return p.green; }, 1.0f},
    };
    for (const Case& c : vCases)
    {
        bV_PartSysImpl_Tesk& ps = Load(Effect({Emit(c.attributes)}));
        Step(c.fDt, c.iSteps);
        EXPECT_NEAR(c.field(Particle(ps)), c.fExpected, 1e-4) << c.sWhat;
    }
}

// Every spread draws from the runtime's generator, one draw at each mention, even
// for a spread of 0.
TEST_F(TeskParticles, SpreadsDrawFromTheSeededGeneratorInAFixedOrder)
{
    bV_PartSysImpl_Tesk& ps = Load(Effect({Emit({{"pos_x", "10"}, {"pos_x_delta", "10"}, {"pos_y_delta", "4"}})}));
    std::srand(5);
    Step(0.0f);
    const auto jitter = [](float fSpread) {
        return static_cast<float>(std::rand() % 10000) * (fSpread - (-fSpread)) / 10000.0f - fSpread;
    };
    const int iAfterSpawn = std::rand();
    std::srand(5);
    jitter(0);  // the burst's delay
    jitter(0);  // and count
    const float fX = 10.0f + jitter(10.0f);
    const float fY = jitter(4.0f);
    EXPECT_FLOAT_EQ(Particle(ps).x, fX);
    EXPECT_FLOAT_EQ(Particle(ps).y, fY);
    for (int i = 0; i < 19; ++i)
        jitter(0);
    EXPECT_EQ(iAfterSpawn, std::rand());
}

TEST_F(TeskParticles, MaskObjectPlacesNewParticlesOnItsOpaquePixels)
{
    m_device.Assets().WriteAsset("assets/ps/mask.png", EncodePngFromBgra(4, 2, MakeBgra(4, 2, [](int x, int y) {
                                                                             return x == 3 && y == 0 ? 0xFF000000u
                                                                                                     : 0x00000000u;
                                                                         })));
    MaskObject mask(m_device.Hub().GetFileTexture("assets/ps/mask"));
    mask.SetPosXY(30.0f, 40.0f);
    mask.SetScale(2.0f, 2.0f);
    m_pObject->SetPosXY(100.0f, 50.0f);
    // A free emitter adds its object's position only when there is no mask.
    bV_PartSysImpl_Tesk& ps = Load(Effect({Emit({{"pos_x", "5"}, {"pos_y", "6"}, {"free", "1"}})}));
    ps.SetMaskObject(&mask);
    Step(kFrame);
    EXPECT_FLOAT_EQ(Particle(ps).x, 37.0f);
    EXPECT_FLOAT_EQ(Particle(ps).y, 44.0f);
    ps.SetMaskObject(nullptr);
    Step(kFrame, 31);
    EXPECT_FLOAT_EQ(Particle(ps, 1).x, 105.0f);
    EXPECT_FLOAT_EQ(Particle(ps, 1).y, 56.0f);
}

// A particle is drawn through its own transform, then the object's world matrix; a
// free emitter's particles were placed in the parent's space and stay there when the
// object moves.
TEST_F(TeskParticles, DrawPlacesParticlesInTheObjectOrForFreeEmittersInTheParent)
{
    m_pObject->SetPosXY(100.0f, 50.0f);
    m_pObject->RenderStateRef().alpha = 0.5f;
    bV_PartSysImpl_Tesk& ps = Load(Effect({Emit({{"pos_x", "5"}, {"scale_x", "2"}, {"blend", "2"},
                                                 {"color_g", "51"}, {"alpha", "0.5"}}),
                                           Emit({{"pos_x", "5"}, {"free", "1"}})}));
    Step(0.0f);
    ASSERT_EQ(ps.GetParticleCount(), 2);
    const auto drawn = [this] {
        DrawRecorder recorder;
        m_pRoot->Draw(&recorder, bV_RenderState());
        return std::move(recorder.m_vCalls);
    };
    std::vector<DrawRecorder::Call> vCalls = drawn();
    ASSERT_EQ(vCalls.size(), 2u);
    EXPECT_EQ(vCalls[0].state.blendmode, 2);
    EXPECT_EQ(vCalls[1].state.blendmode, 0);
    const auto expectVertex = [](const bV_VertexList& v, std::size_t i, std::vector<float> vExpected) {
        ASSERT_LT(i, v.GetVertexCount());
        for (std::size_t k = 0; k < vExpected.size(); ++k)
            EXPECT_FLOAT_EQ(v.GetVertex(i)[k], vExpected[k]) << "vertex " << i << " float " << k;
    };
    // Corner (-4, -2) scaled by 2, at (5, 0), under the object at (100, 50) and the root at (1000, 0).
    expectVertex(vCalls[0].vertices, 0, {1097, 48, 0, 0, 1, 0.2f, 1, 0.25f});
    expectVertex(vCalls[0].vertices, 5, {1113, 52, 1, 1, 1, 0.2f, 1, 0.25f});
    expectVertex(vCalls[1].vertices, 0, {1101, 48, 0, 0, 1, 1, 1, 0.5f});

    m_pObject->SetPosXY(300.0f, 50.0f);
    vCalls = drawn();
    ASSERT_EQ(vCalls.size(), 2u);
    expectVertex(vCalls[0].vertices, 0, {1297, 48});
    expectVertex(vCalls[1].vertices, 0, {1101, 48});
}

// The draw walk reaches a system 8,000 levels deep; its free emitter's particles, drawn
// from there in the parent's space, are where they would be at the top, moved by the
// 8,000 levels above.
TEST_F(TeskParticles, AFreeEmitterEightThousandLevelsDeepIsDrawnInItsParentsSpace)
{
    bV_Object* pParent = m_pRoot.get();
    m_pRoot->RemoveChild(m_pObject, false);
    for (int i = 0; i < 8000; ++i)
    {
        auto* pLink = new bV_Object("link" + std::to_string(i));
        pLink->SetPosXY(1.0f, 0.0f);
        pParent->AddChild(pLink);
        pParent = pLink;
    }
    pParent->AddChild(m_pObject);
    m_pObject->SetPosXY(100.0f, 50.0f);
    bV_PartSysImpl_Tesk& ps = Load(Effect({Emit({{"pos_x", "5"}, {"free", "1"}})}));
    Step(0.0f);
    ASSERT_EQ(ps.GetParticleCount(), 1);
    DrawRecorder recorder;
    m_pRoot->Draw(&recorder, bV_RenderState());
    ASSERT_EQ(recorder.m_vCalls.size(), 1u);
    ASSERT_GT(recorder.m_vCalls[0].vertices.GetVertexCount(), 0u);
    // Corner (-4, -2) of the particle at (105, 50), under the links and the root at (1000, 0).
    EXPECT_FLOAT_EQ(recorder.m_vCalls[0].vertices.GetVertex(0)[0], 9101.0f);
    EXPECT_FLOAT_EQ(recorder.m_vCalls[0].vertices.GetVertex(0)[1], 48.0f);
}

TEST_F(TeskParticles, StopWithClearDropsTheParticlesAndStartRestartsTheBursts)
{
    bV_PartSysImpl_Tesk& ps = Load(Effect({Emit({{"delay", "1"}, {"lifetime", "10"}, {"delay_init", "3"}})}));
    Step(0.02f, 4);
    ASSERT_EQ(ps.GetParticleCount(), 2);
    ps.Stop(false);
    Step(0.02f, 7);
    EXPECT_EQ(ps.GetParticleCount(), 1);
    ps.Stop(true);
    EXPECT_EQ(ps.GetParticleCount(), 0);
    ps.Start();
    Step(0.02f, 2);
    EXPECT_EQ(ps.GetParticleCount(), 0);
    Step(0.02f);
    EXPECT_EQ(ps.GetParticleCount(), 1);
}

// Blocks come 630 to a 64 KB chunk; the pool takes a new chunk only when every block is in use.
TEST(TeskParticlePool, TakesAnotherChunkOnlyWhenEveryBlockIsInUse)
{
    std::vector<STeskParticle*> vTaken;
    const std::size_t uChunks = TeskParticlePool::GetChunkCount();
    while (TeskParticlePool::GetChunkCount() == uChunks)
        vTaken.push_back(TeskParticlePool::Take());
    for (std::size_t i = 1; i < TeskParticlePool::kBlocksPerChunk; ++i)
        vTaken.push_back(TeskParticlePool::Take());
    EXPECT_EQ(TeskParticlePool::GetChunkCount(), uChunks + 1);
    vTaken.back()->x = 7.0f;
    TeskParticlePool::Give(vTaken.back());
    vTaken.back() = TeskParticlePool::Take();
    EXPECT_EQ(vTaken.back()->x, 0.0f);
    vTaken.push_back(TeskParticlePool::Take());
    EXPECT_EQ(TeskParticlePool::GetChunkCount(), uChunks + 2);
    EXPECT_EQ(TeskParticlePool::kBlocksPerChunk, 630u);
    for (STeskParticle* p : vTaken)
        TeskParticlePool::Give(p);
}
} // namespace
