#pragma once

#include <benchmark/benchmark.h>

#include "core/math/bV_FrameInfo.h"
#include "host/gpu/device.h"
#include "platform/render/bV_Render.h"

class bV_SceneManager;

// The batching half of the renderer alone: flushed batches go nowhere, so the figures
// are what comes before the device.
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

// One 1/60 s frame of a game running at its target rate.
inline bV_FrameInfo SixtiethFrame()
{
    return bV_FrameInfo(1.0f / 60.0f, 1.0f / 60.0f, 0.0f);
}

// One frame into the renderer: begin, what draw draws, end.
template <typename Draw>
void DrawFrame(bV_Render& rRender, Draw draw)
{
    rRender.BeginFrame();
    rRender.BeginDraw();
    draw();
    rRender.EndDraw();
    rRender.EndFrame();
}

// A frame an iteration: step, draw into the renderer, and present on pPresent when
// there is one (a GL device's frame ends there).
template <typename Step, typename Draw>
void RunFrames(benchmark::State& state, bV_Render& rRender, bvhost::gpu::Device* pPresent, Step step, Draw draw)
{
    for (auto _ : state)
    {
        step();
        DrawFrame(rRender, draw);
        if (pPresent)
            pPresent->Present();
    }
}

// The scene's frames at 60 a second: update, draw walk, present when there is a device.
void RunSceneFrames(benchmark::State& state, bV_SceneManager& rScene, bV_Render& rRender,
                    bvhost::gpu::Device* pPresent = nullptr);

// The draw calls the renderer sent to its device in its last frame.
void CountDrawCalls(benchmark::State& state);
// Iterations per second of wall time, which for whole frames on a device are the
// frames per second.
void CountFramesPerSecond(benchmark::State& state);
