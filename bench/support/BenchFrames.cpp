/*
 * Runs a scene's frames through the shared frame loop and stores the draw-call and frame-rate
 * counters on the state.
 */
#include "support/BenchFrames.h"

#include "scene/manager/bV_SceneManager.h"

void RunSceneFrames(benchmark::State& state, bV_SceneManager& rScene, bV_Render& rRender, bvhost::gpu::Device* pPresent)
{
    // Made once before the loop, so every update steps the same 1/60 s.
    const bV_FrameInfo frame = SixtiethFrame();
    RunFrames(
        state, rRender, pPresent, [&] { rScene.Update(frame); }, [&] { rScene.Draw(&rRender); });
}

void CountDrawCalls(benchmark::State& state)
{
    state.counters["draw_calls"] = bV_Render::GetNumDrawCalls();
}

void CountFramesPerSecond(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
