// The engine's own cost per frame: Brimvault::Update and Render of an empty scene
// with 100 process listeners, without a device (the renderer draws nothing).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/script/bV_ScriptHub.h"
#include "platform/cursor/bV_Cursor.h"
#include "platform/engine/Brimvault.h"
#include "platform/engine/bV_ProcessListener.h"
#include "scene/manager/bV_SceneManager.h"
#include "support/BenchFrames.h"

namespace
{
// Stands in for the engine with no main loop and a BatchOnlyRender as its renderer, so Update and
// Render run without a window or device; ReleaseRender does nothing.
class BenchEngine : public Brimvault
{
public:
    void RunMainLoop() override {}
    void CreateRender() override { m_pRender = new BatchOnlyRender(); }
    void ReleaseRender() override {}
};

class CountingListener : public bV_ProcessListener
{
public:
    // Adds dt before the frame and realDt after it, so both listener calls do a little work that
    // the read of m_fTime after the loop keeps.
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
    // The vector is sized once and never grows after its addresses are handed to
    // AddProcessListener, so the pointers stay valid for the whole run.
    std::vector<CountingListener> vListeners(static_cast<size_t>(state.range(0)));
    for (CountingListener& listener : vListeners)
        engine.AddProcessListener(&listener);

    const bV_FrameInfo frame = SixtiethFrame();
    for (auto _ : state)
    {
        engine.Update(frame);
        engine.Render();
    }
    // front needs at least one listener; the registered argument is 100.
    benchmark::DoNotOptimize(vListeners.front().m_fTime);
    // The globals are cleared here, before scripts and cursor go out of scope.
    bV_ScriptHub::Set(nullptr);
    bV_Cursor::Set(nullptr);
}
BENCHMARK(BM_EmptyFrame)->Arg(100);
} // namespace
