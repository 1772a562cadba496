// Curve-driven particle systems at 10,000 live particles: the simulation step alone, the
// step with drawing into a renderer that batches and goes no further, and whole frames
// on the GL device under a window (run under a virtual display), whose time gives the
// frames per second.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <tinyxml2.h>

#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "platform/render/bV_Render_Impl.h"
#include "support/BenchDevices.h"
#include "support/BenchFrames.h"
#include "support/BenchScene.h"
#include "support/BenchTextures.h"

namespace
{
// Two fountains of 5,000 particles a second, each living a second: about 10,000 alive.
// Every particle curve that a real effect animates is animated here.
const char* const kFountain = R"(
<emit name='%NAME%' playing='1' loop='1' lifetime='1' res='spark' blendmode='2'>
  <delta pos='4' speed='20' scale='0.2'/>
  <pos_x><p t='0' v='%X%'/></pos_x><pos_y><p t='0' v='600'/></pos_y>
  <scope_x><p t='0' v='40'/></scope_x><scope_y><p t='0' v='10'/></scope_y>
  <direction><p t='0' v='1.57'/></direction><spread><p t='0' v='0.8'/></spread>
  <part_count><p t='0' v='%RATE%'/></part_count><part_lifetime delta='0.1'><p t='0' v='1'/></part_lifetime>
  <particles>
    <speed_x><p t='0' v='300'/><p t='1' v='150'/></speed_x>
    <speed_y><p t='0' v='300'/><p t='1' v='150'/></speed_y>
    <gravity><p t='0' v='400'/></gravity>
    <scale_x><p t='0' v='0.5'/><p t='1' v='1.5'/></scale_x>
    <scale_y><p t='0' v='0.5'/><p t='1' v='1.5'/></scale_y>
    <rotate_speed delta='2'><p t='0' v='1'/></rotate_speed>
    <alpha><p t='0' v='1' mf_v='1'/><p t='1' v='0' mb_v='0.5'/></alpha>
    <color_r><p t='0' v='1'/></color_r>
    <color_g><p t='0' v='0.9'/><p t='1' v='0.3'/></color_g>
    <color_b><p t='0' v='0.4'/><p t='1' v='0.1'/></color_b>
  </particles>
</emit>)";

std::string Fountain(const std::string& sName, const std::string& sX, int iPerSecond)
{
    std::string sText = kFountain;
    sText.replace(sText.find("%NAME%"), 6, sName);
    sText.replace(sText.find("%X%"), 3, sX);
    sText.replace(sText.find("%RATE%"), 6, std::to_string(iPerSecond));
    return sText;
}

// A running system at its steady count (iLive particles), with an 8x8 generated texture.
std::unique_ptr<bV_PartSysImpl_Rnd> MakeFountains(int iLive = 10000)
{
    std::srand(1);
    const std::string sXml = "<ps type='rnd' ver='1.3'>" + Fountain("left", "350", iLive / 2) +
                             Fountain("right", "670", iLive / 2) + "</ps>";
    tinyxml2::XMLDocument document;
    document.Parse(sXml.c_str());
    auto pSystem = std::make_unique<bV_PartSysImpl_Rnd>(false);
    pSystem->LoadXml(document.RootElement());
    for (int i = 0; i < 90; ++i)
        pSystem->Update(SixtiethFrame());
    return pSystem;
}

void BM_RndSimulate10k(benchmark::State& state)
{
    auto pSystem = MakeFountains();
    for (auto _ : state)
        pSystem->Update(SixtiethFrame());
    state.counters["particles"] = pSystem->GetParticleCount();
    state.SetItemsProcessed(state.iterations() * pSystem->GetParticleCount());
}
BENCHMARK(BM_RndSimulate10k)->Unit(benchmark::kMicrosecond);

// The fountains stepped and drawn once an iteration into rRender, presented on
// pPresent when there is one. The resource hub serves the emitters' texture "spark",
// an 8x8 generated picture.
void RunFountainFrames(benchmark::State& state, bV_Render& rRender, bvhost::gpu::Device* pPresent, int iLive = 10000)
{
    ScopedResHub resources;
    resources.Hub().Add("spark", CreatePlainTexture(8, 8));
    auto pSystem = MakeFountains(iLive);
    pSystem->LoadGraphic();
    rRender.Init(kScreenW, kScreenH);
    const bV_RenderState root;
    RunFrames(
        state, rRender, pPresent, [&] { pSystem->Update(SixtiethFrame()); }, [&] { pSystem->Draw(rRender, root); });
    state.counters["particles"] = pSystem->GetParticleCount();
}

void BM_RndSimulateAndBatch10k(benchmark::State& state)
{
    const auto pDevice = MakeRecordingDevice(kScreenW, kScreenH);
    const ScopedTextureDevice textures(pDevice.get());
    BatchOnlyRender render;
    RunFountainFrames(state, render, nullptr);
    CountDrawCalls(state);
}
BENCHMARK(BM_RndSimulateAndBatch10k)->Unit(benchmark::kMicrosecond);

// Whole frames on the GL device: step, clear, the live particles' quads, present.
void RunGlFountains(benchmark::State& state, int iLive)
{
    GlWindow window;
    if (!window.Open(state, "particles bench"))
        return;
    const ScopedTextureDevice textures(window.Device());
    bV_Render_Impl render(window.Device());
    RunFountainFrames(state, render, window.Device(), iLive);
    CountFramesPerSecond(state);
}

void BM_RndFrameGl10k(benchmark::State& state)
{
    RunGlFountains(state, 10000);
}
BENCHMARK(BM_RndFrameGl10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with fountains five times as strong: about 50,000 alive.
void BM_RndFrameGl50k(benchmark::State& state)
{
    RunGlFountains(state, 50000);
}
BENCHMARK(BM_RndFrameGl50k)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
