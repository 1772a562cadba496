// Renderer throughput: 10,000 quads per frame, of one atlas page (merged into one
// device draw) and alternating two textures (one draw each). The batching cost is
// measured over a device that takes the draws and does nothing with them; the frame
// time over the GL device on a window (run under a virtual display).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/render/bV_Render_Impl.h"
#include "support/BenchDevices.h"
#include "support/BenchFrames.h"
#include "support/BenchTextures.h"

namespace
{
constexpr int kQuads = 10000;

std::vector<bV_RenderState> MakeStates()
{
    std::vector<bV_RenderState> vStates(kQuads);
    for (int i = 0; i < kQuads; ++i)
    {
        vStates[i].worldMatrix.Compose(static_cast<float>(i * 37 % kScreenW), static_cast<float>(i * 53 % kScreenH),
                                       0.01f * i, 1.0f, 1.0f);
        vStates[i].frame = i % 4;
    }
    return vStates;
}

void DrawQuads(bV_Render& rRender, const std::vector<bV_RenderState>& vStates, const std::shared_ptr<bV_Texture>& pA,
               const std::shared_ptr<bV_Texture>& pB)
{
    for (int i = 0; i < kQuads; ++i)
        rRender.DrawTexture(i % 2 ? pB : pA, vStates[i]);
}

// One big batch (the 10,000 quads of one page, five times over), then 1,000 quads
// alternating two textures: a thousand small draws after a big one.
void DrawSmallAfterBig(bV_Render& rRender, const std::vector<bV_RenderState>& vStates,
                       const std::shared_ptr<bV_Texture>& pA, const std::shared_ptr<bV_Texture>& pB)
{
    for (int iRound = 0; iRound < 5; ++iRound)
        for (int i = 0; i < kQuads; ++i)
            rRender.DrawTexture(pA, vStates[i]);
    for (int i = 0; i < 1000; ++i)
        rRender.DrawTexture(i % 2 ? pB : pA, vStates[i]);
}

using DrawQuadsOf = void (*)(bV_Render&, const std::vector<bV_RenderState>&, const std::shared_ptr<bV_Texture>&,
                             const std::shared_ptr<bV_Texture>&);

// A frame of quads an iteration into rRender, presented on pPresent when there is
// one: of one atlas page (four 32x32 frames on a 64x64 page), or alternating it with
// a second texture.
void RunQuadFrames(benchmark::State& state, bV_Render& rRender, bvhost::gpu::Device* pPresent, bool bTwoTextures,
                   DrawQuadsOf draw = DrawQuads, int iQuads = kQuads)
{
    const std::shared_ptr<bV_Texture> pAtlas = std::make_shared<BenchAtlas>(2, 2);
    const std::shared_ptr<bV_Texture> pOther =
        bTwoTextures ? std::shared_ptr<bV_Texture>(CreatePlainTexture(32, 32, 0.5f)) : pAtlas;
    const std::vector<bV_RenderState> vStates = MakeStates();
    rRender.Init(kScreenW, kScreenH);
    RunFrames(
        state, rRender, pPresent, [] {}, [&] { draw(rRender, vStates, pAtlas, pOther); });
    CountDrawCalls(state);
    state.SetItemsProcessed(state.iterations() * iQuads);
}

// The batching cost, over a device that takes the draws and does nothing with them.
void RunBatching(benchmark::State& state, bool bTwoTextures)
{
    const auto pDevice = MakeRecordingDevice(kScreenW, kScreenH);
    const ScopedTextureDevice textures(pDevice.get());
    BatchOnlyRender render;
    RunQuadFrames(state, render, nullptr, bTwoTextures);
}

void BM_BatchOneAtlasPage(benchmark::State& state)
{
    RunBatching(state, false);
}
BENCHMARK(BM_BatchOneAtlasPage)->Unit(benchmark::kMicrosecond);

void BM_BatchTwoTexturesAlternating(benchmark::State& state)
{
    RunBatching(state, true);
}
BENCHMARK(BM_BatchTwoTexturesAlternating)->Unit(benchmark::kMicrosecond);

// Whole frames on the GL device: clear, the quads, overlay, present.
void RunDeviceFrames(benchmark::State& state, bool bTwoTextures, DrawQuadsOf draw = DrawQuads, int iQuads = kQuads)
{
    GlWindow window;
    if (!window.Open(state, "render bench"))
        return;
    const ScopedTextureDevice textures(window.Device());
    bV_Render_Impl render(window.Device());
    RunQuadFrames(state, render, window.Device(), bTwoTextures, draw, iQuads);
}

void BM_DeviceFrameOneAtlasPage(benchmark::State& state)
{
    RunDeviceFrames(state, false);
}
BENCHMARK(BM_DeviceFrameOneAtlasPage)->Unit(benchmark::kMillisecond);

void BM_DeviceFrameTwoTexturesAlternating(benchmark::State& state)
{
    RunDeviceFrames(state, true);
}
BENCHMARK(BM_DeviceFrameTwoTexturesAlternating)->Unit(benchmark::kMillisecond);

void BM_DeviceFrameSmallAfterBig(benchmark::State& state)
{
    RunDeviceFrames(state, true, DrawSmallAfterBig, 5 * kQuads + 1000);
}
BENCHMARK(BM_DeviceFrameSmallAfterBig)->Unit(benchmark::kMillisecond);
} // namespace
