// The Lua-scripted and the parametric particle kinds with about 10,000 live particles
// each: one simulation step alone (over the recording device), and whole frames
// (step, draw, present) on the GL device of a window, run under a virtual display,
// whose rate is the fps counter. The effects hold a steady count: as many particles
// are born each frame as die.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "effects/particles/bV_ParticleSystem.h"
#include "platform/render/bV_Render_Impl.h"
#include "support/BenchDevices.h"
#include "support/BenchFolder.h"
#include "support/BenchFrames.h"
#include "support/BenchScene.h"
#include "support/BenchTextures.h"

namespace
{
// 10,000 / 120 born a frame, each dying 2 s later: it fades in and out and falls on
// tracks, and with bScript turns in its own code every frame as well.
std::string ComplexEffect(bool bScript)
{
    const std::string sProcessPart =
        bScript ? "<processpart>SetProperty(bv_angle, GetProperty(bv_angle) + ps_dt)</processpart>" : "";
    return "<!-- Blend: 2 -->\n<?xml version=\"1.0\"?>\n"
           "<ps><emit><spark res=\"assets/ps/dot\">"
           "<process>CreateParticles(10000 / 120)</process>"
           "<bornpart>DieAfter(2); SetProperty(bv_pos_x, Random(-400, 400));"
           " Animate(bv_alpha, {0, 0, 20, 1, 100, 0}); Animate(bv_pos_y, {0, 0, 100, 300})</bornpart>" +
           sProcessPart +
           "</spark></emit>"
           "<process>if ps_state == 0 then CreateEmitter('spark', 512, 200); ps_state = 1 end</process></ps>";
}

// 98 particles every 1/60 s frame, each living 1.7 s: spread, falling, growing,
// turning and fading.
const char* const kTeskEffect =
    "<ps type=\"tesk\"><emit res=\"assets/ps/dot\" lifetime=\"100\" delay=\"0.9\" born_count=\"98\""
    " pos_x=\"512\" pos_y=\"200\" pos_x_delta=\"300\" speed_x_delta=\"3\" speed_y=\"-4\" speed_y_delta=\"2\""
    " speed_xf=\"0.99\" speed_yf=\"0.99\" grav=\"0.1\" gravf=\"1\" scale_x=\"0.5\" scale_y=\"0.5\""
    " scale_x_speed=\"0.005\" scale_y_speed=\"0.005\" scale_xf=\"1\" scale_yf=\"1\" rotate_speed=\"3\""
    " rotate_speed_delta=\"2\" rotatef=\"1\" grotatef=\"1\" alpha=\"1\" alpha_mode=\"1\""
    " color_r=\"255\" color_g=\"200\" color_b=\"120\" color_b_speed=\"-1\" blend=\"2\"/></ps>";

// A working folder with the effects, the file manager over it, and a resource hub
// holding the particles' texture, a 16x16 picture made on the texture device.
class EffectFolder
{
public:
    explicit EffectFolder(bV_TextureDevice* pDevice) : m_device(pDevice)
    {
        m_folder.Write("assets/ps/complex.xml", ComplexEffect(false));
        m_folder.Write("assets/ps/complex_script.xml", ComplexEffect(true));
        m_folder.Write("assets/ps/tesk.xml", kTeskEffect);
        m_folder.Enter();
        m_hub.Hub().Add("assets/ps/dot", CreatePlainTexture(16, 16));
    }

private:
    BenchFolder m_folder;
    ScopedTextureDevice m_device;
    ScopedResHub m_hub;
};

const char* EffectOf(int iKind)
{
    switch (iKind)
    {
    case 0: return "assets/ps/complex";
    case 1: return "assets/ps/complex_script";
    default: return "assets/ps/tesk";
    }
}

// The effect's object, run until its count is steady.
std::unique_ptr<bV_ParticleSystem> MakeEffect(int iKind)
{
    auto pObject = std::make_unique<bV_ParticleSystem>();
    pObject->SetRes(EffectOf(iKind));
    pObject->LoadGraphic();
    const bV_FrameInfo frame = SixtiethFrame();
    for (int i = 0; i < 150; ++i)
        pObject->Process(frame);
    return pObject;
}

void CountParticles(benchmark::State& state, bV_ParticleSystem& object)
{
    state.counters["particles"] = object.GetImpl() ? object.GetImpl()->GetParticleCount() : 0;
}

// Kinds: 0 Lua-scripted with tracks, 1 Lua-scripted with particle code too, 2 parametric.
void BM_ParticleStep(benchmark::State& state)
{
    const auto pDevice = MakeRecordingDevice(kScreenW, kScreenH);
    const EffectFolder folder(pDevice.get());
    std::unique_ptr<bV_ParticleSystem> pEffect = MakeEffect(static_cast<int>(state.range(0)));
    const bV_FrameInfo frame = SixtiethFrame();
    for (auto _ : state)
        pEffect->Process(frame);
    CountParticles(state, *pEffect);
}
BENCHMARK(BM_ParticleStep)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Whole frames on the GL device: step, clear, draw the particles, present.
void BM_ParticleFrame_Gl(benchmark::State& state)
{
    GlWindow window;
    if (!window.Open(state, "particle bench"))
        return;
    const EffectFolder folder(window.Device());
    std::unique_ptr<bV_ParticleSystem> pEffect = MakeEffect(static_cast<int>(state.range(0)));
    bV_Render_Impl render(window.Device());
    render.Init(kScreenW, kScreenH);
    const bV_FrameInfo frame = SixtiethFrame();
    RunFrames(
        state, render, window.Device(), [&] { pEffect->Process(frame); },
        [&] { pEffect->Draw(&render, bV_RenderState()); });
    CountParticles(state, *pEffect);
    CountFramesPerSecond(state);
}
BENCHMARK(BM_ParticleFrame_Gl)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
