// The engine's own cost per frame: Brimvault::Update and Render of an empty scene
// with 100 process listeners, without a device (the renderer draws nothing).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/script/bV_ScriptHub.h"
#include "platform/cursor/bV_Cursor.h"
#include "platform/engine/Brimvault.h"
#include "platform/engine/bV_ProcessListener.h"
#include "platform/render/bV_Render.h"
#include "scene/manager/bV_SceneManager.h"

namespace
{
class NullRender : public bV_Render
{
public:
    void DrawLine(float, float, float, float, float, float, const float*, const bV_RenderState&) override {}
    void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList&, const bV_IndexList&,
                        const bV_DrawState&) override
    {
    }
};

class BenchEngine : public Brimvault
{
public:
    void RunMainLoop() override {}
    void CreateRender() override { m_pRender = new NullRender(); }
    void ReleaseRender() override {}
};

class CountingListener : public bV_ProcessListener
{
public:
    bool BeforeProcess(const bV_FrameInfo& frameInfo) override
    {
        m_fTime += frameInfo.dt;
        return true;
    }
    void AfterProcess(const bV_FrameInfo& frameInfo) override { m_fTime += frameInfo.realDt; }

    float m_fTime = 0.0f;
};

void BM_EmptyFrame(benchmark::State& state)
{
    bV_Cursor cursor;
    bV_Cursor::Set(&cursor);
    bV_SceneManager scene;
    bV_ScriptHub scripts;
    bV_ScriptHub::Set(&scripts);
    BenchEngine engine;
    engine.CreateRender();
    std::vector<CountingListener> vListeners(static_cast<size_t>(state.range(0)));
    for (CountingListener& listener : vListeners)
        engine.AddProcessListener(&listener);

    const bV_FrameInfo frame(1.0f / 60.0f, 1.0f / 60.0f, 0.0f);
    for (auto _ : state)
    {
        engine.Update(frame);
        engine.Render();
    }
    benchmark::DoNotOptimize(vListeners.front().m_fTime);
    bV_ScriptHub::Set(nullptr);
    bV_Cursor::Set(nullptr);
}
BENCHMARK(BM_EmptyFrame)->Arg(100);
} // namespace
