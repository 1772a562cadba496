// Renderer throughput: 10,000 quads per frame, of one atlas page (merged into one
// device draw) and alternating two textures (one draw each). The batching cost is
// measured over a device that takes the draws and does nothing with them; the frame
// time over the GL device on a window (run under a virtual display).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "host/gpu/gl/gl_device.h"
#include "host/gpu/recording/recording_device.h"
#include "host/window.h"
#include "platform/render/bV_Render_Impl.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "platform/texture/bV_GeneratedTexture.h"

namespace gpu = bvhost::gpu;

namespace
{
constexpr int kQuads = 10000;
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

std::shared_ptr<bV_Texture> MakeTexture(int iSize, float fValue)
{
    const float aColour[3] = {fValue, fValue, fValue};
    std::shared_ptr<bV_GeneratedTexture> pTexture(CreateGeneratedTexture());
    pTexture->Create(iSize, iSize, aColour);
    return pTexture;
}

// Four 32x32 frames on one 64x64 page.
class BenchAtlas : public bV_Texture
{
public:
    explicit BenchAtlas(std::shared_ptr<bV_Texture> pPage) : m_pPage(std::move(pPage)) {}
    bool Load(const std::string&) override { return true; }
    bV_Rect GetFrameRect(int) const override { return {-16, -16, 32, 32}; }
    bV_Rect GetFrameUV(int iFrame) const override { return {(iFrame % 2) * 0.5f, (iFrame / 2 % 2) * 0.5f, 0.5f, 0.5f}; }
    const std::shared_ptr<bV_DeviceTexture>& GetDeviceTexture(int) const override { return m_pPage->GetDeviceTexture(0); }

private:
    std::shared_ptr<bV_Texture> m_pPage;
};

// The batching half of the renderer alone: flushed batches go nowhere.
class BatchOnlyRender : public bV_Render
{
public:
    void DrawLine(float, float, float, float, float, float, const float*, const bV_RenderState&) override {}
    void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList& rVertices, const bV_IndexList&,
                        const bV_DrawState&) override
    {
        benchmark::DoNotOptimize(rVertices.m_vVertices.data());
    }
};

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
    rRender.BeginFrame();
    rRender.BeginDraw();
    for (int i = 0; i < kQuads; ++i)
        rRender.DrawTexture(i % 2 ? pB : pA, vStates[i]);
    rRender.EndDraw();
}

// One big batch (the 10,000 quads of one page, five times over), then 1,000 quads
// alternating two textures: a thousand small draws after a big one.
void DrawSmallAfterBig(bV_Render& rRender, const std::vector<bV_RenderState>& vStates,
                       const std::shared_ptr<bV_Texture>& pA, const std::shared_ptr<bV_Texture>& pB)
{
    rRender.BeginFrame();
    rRender.BeginDraw();
    for (int iRound = 0; iRound < 5; ++iRound)
        for (int i = 0; i < kQuads; ++i)
            rRender.DrawTexture(pA, vStates[i]);
    for (int i = 0; i < 1000; ++i)
        rRender.DrawTexture(i % 2 ? pB : pA, vStates[i]);
    rRender.EndDraw();
}

void RunBatching(benchmark::State& state, bool bTwoTextures)
{
    auto pDevice = gpu::CreateRecordingDevice({kScreenW, kScreenH, false});
    SetTextureDevice(pDevice.get());
    {
        auto pAtlas = std::make_shared<BenchAtlas>(MakeTexture(64, 1.0f));
        auto pOther = bTwoTextures ? MakeTexture(32, 0.5f) : std::shared_ptr<bV_Texture>(pAtlas);
        const std::vector<bV_RenderState> vStates = MakeStates();
        BatchOnlyRender render;
        render.Init(kScreenW, kScreenH);
        for (auto _ : state)
        {
            DrawQuads(render, vStates, pAtlas, pOther);
            render.EndFrame();
        }
        state.counters["draw_calls"] = bV_Render::GetNumDrawCalls();
        state.SetItemsProcessed(state.iterations() * kQuads);
    }
    SetTextureDevice(nullptr);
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

using DrawFrame = void (*)(bV_Render&, const std::vector<bV_RenderState>&, const std::shared_ptr<bV_Texture>&,
                           const std::shared_ptr<bV_Texture>&);

// Whole frames on the GL device: clear, the quads, overlay, present.
void RunDeviceFrames(benchmark::State& state, bool bTwoTextures, DrawFrame draw = DrawQuads, int iQuads = kQuads)
{
    bvhost::Window window;
    bvhost::WindowSpec spec;
    spec.sTitle = "render bench";
    spec.iWidth = kScreenW;
    spec.iHeight = kScreenH;
    std::unique_ptr<gpu::Device> pDevice;
    if (!window.Create(spec) ||
        gpu::Failed(gpu::CreateGlDevice(window, {kScreenW, kScreenH, false}, pDevice)))
    {
        state.SkipWithError("no GL device (run under a display)");
        return;
    }
    SetTextureDevice(pDevice.get());
    {
        auto pAtlas = std::make_shared<BenchAtlas>(MakeTexture(64, 1.0f));
        auto pOther = bTwoTextures ? MakeTexture(32, 0.5f) : std::shared_ptr<bV_Texture>(pAtlas);
        const std::vector<bV_RenderState> vStates = MakeStates();
        bV_Render_Impl render(pDevice.get());
        render.Init(kScreenW, kScreenH);
        for (auto _ : state)
        {
            draw(render, vStates, pAtlas, pOther);
            render.EndFrame();
            pDevice->Present();
        }
        state.counters["draw_calls"] = bV_Render::GetNumDrawCalls();
        state.SetItemsProcessed(state.iterations() * iQuads);
    }
    SetTextureDevice(nullptr);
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
