// The Lua-scripted and the parametric particle kinds with about 10,000 live particles
// each: one simulation step alone (over the recording device), and whole frames
// (step, draw, present) on the GL device of a window, run under a virtual display,
// whose rate is the fps counter. The effects hold a steady count: as many particles
// are born each frame as die.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/files/bV_FileManager.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "host/gpu/gl/gl_device.h"
#include "host/gpu/recording/recording_device.h"
#include "host/window.h"
#include "platform/render/bV_Render_Impl.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "platform/texture/bV_GeneratedTexture.h"

namespace fs = std::filesystem;
namespace gpu = bvhost::gpu;

namespace
{
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
constexpr float kDt = 1.0f / 60.0f;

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

// A working folder with the two effects, the file manager over it, and a resource
// hub holding the particles' texture, a 16x16 picture made on the current device.
class EffectFolder
{
public:
    EffectFolder()
    {
        std::string sTemplate = (fs::temp_directory_path() / "bvbench-XXXXXX").string();
        if (!::mkdtemp(sTemplate.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_sRoot = sTemplate;
        m_oldCwd = fs::current_path();
        fs::create_directories(m_sRoot + "/assets/ps");
        std::ofstream(m_sRoot + "/assets/ps/complex.xml") << ComplexEffect(false);
        std::ofstream(m_sRoot + "/assets/ps/complex_script.xml") << ComplexEffect(true);
        std::ofstream(m_sRoot + "/assets/ps/tesk.xml") << kTeskEffect;
        fs::current_path(m_sRoot);
        m_files.Init();
        SetResHub(&m_hub);
        const float aWhite[3] = {1.0f, 1.0f, 1.0f};
        bV_GeneratedTexture* pDot = CreateGeneratedTexture();
        pDot->Create(16, 16, aWhite);
        m_hub.Add("assets/ps/dot", pDot);
    }
    ~EffectFolder()
    {
        m_hub.Clear();
        SetResHub(nullptr);
        std::error_code ec;
        fs::current_path(m_oldCwd, ec);
        fs::remove_all(m_sRoot, ec);
    }

private:
    std::string m_sRoot;
    fs::path m_oldCwd;
    bV_FileManager m_files;
    bV_ResHub m_hub;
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
    const bV_FrameInfo frame(kDt, kDt, 0.0f);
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
    auto pDevice = gpu::CreateRecordingDevice({kScreenW, kScreenH, false});
    SetTextureDevice(pDevice.get());
    {
        EffectFolder folder;
        std::unique_ptr<bV_ParticleSystem> pEffect = MakeEffect(static_cast<int>(state.range(0)));
        const bV_FrameInfo frame(kDt, kDt, 0.0f);
        for (auto _ : state)
            pEffect->Process(frame);
        CountParticles(state, *pEffect);
    }
    SetTextureDevice(nullptr);
}
BENCHMARK(BM_ParticleStep)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Whole frames on the GL device: step, clear, draw the particles, present.
void BM_ParticleFrame_Gl(benchmark::State& state)
{
    bvhost::Window window;
    bvhost::WindowSpec spec;
    spec.sTitle = "particle bench";
    spec.iWidth = kScreenW;
    spec.iHeight = kScreenH;
    std::unique_ptr<gpu::Device> pDevice;
    if (!window.Create(spec) || gpu::Failed(gpu::CreateGlDevice(window, {kScreenW, kScreenH, false}, pDevice)))
    {
        state.SkipWithError("no GL device (run under a display)");
        return;
    }
    SetTextureDevice(pDevice.get());
    {
        EffectFolder folder;
        std::unique_ptr<bV_ParticleSystem> pEffect = MakeEffect(static_cast<int>(state.range(0)));
        bV_Render_Impl render(pDevice.get());
        render.Init(kScreenW, kScreenH);
        const bV_FrameInfo frame(kDt, kDt, 0.0f);
        for (auto _ : state)
        {
            pEffect->Process(frame);
            render.BeginFrame();
            render.BeginDraw();
            pEffect->Draw(&render, bV_RenderState());
            render.EndDraw();
            render.EndFrame();
            pDevice->Present();
        }
        CountParticles(state, *pEffect);
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    SetTextureDevice(nullptr);
}
BENCHMARK(BM_ParticleFrame_Gl)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
