// Frame animations: 1,000 "anim" objects under the drawn root, each playing a looping
// flip-book over one shared atlas, updated and drawn once per iteration, as one frame
// of a scene full of them. The batching renderer sends its batches nowhere, so the
// figures are the animations' steps, the scene walks and the batching of their quads.
// With cross-fade each object draws two quads a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "effects/anim/bV_Animation.h"
#include "support/BenchDevices.h"
#include "support/BenchFolder.h"
#include "support/BenchFrames.h"
#include "support/BenchScene.h"
#include "support/BenchTextures.h"

namespace
{
const char* const kLampXml = "<animation type=\"frame\" frame_texture=\"atlas\">\n"
                             "<function name=\"flip\" frametime=\"40\" loop=\"1\" alpha=\"0\">"
                             "<frame idx=\"0\"/><frame idx=\"1\"/><frame idx=\"2\"/><frame idx=\"3\"/></function>\n"
                             "<function name=\"fade\" frametime=\"40\" loop=\"1\" alpha=\"1\">"
                             "<frame idx=\"4\"/><frame idx=\"5\"/><frame idx=\"6\"/><frame idx=\"7\"/></function>\n"
                             "</animation>\n";

void BM_FrameAnimations(benchmark::State& state)
{
    const int iCount = static_cast<int>(state.range(0));
    const bool bCrossFade = state.range(1) != 0;
    BenchFolder folder;
    folder.Write("assets/anims/lamp.xml", kLampXml);
    folder.Enter();
    const auto pDevice = MakeRecordingDevice(kScreenW, kScreenH);
    BenchScene bench(pDevice.get());
    // The atlas, eight 32 x 32 frames on one 128 x 64 page, is in the cache before
    // any animation asks for it.
    bench.Hub().Add("assets/anims/atlas", new BenchAtlas(4, 2));
    for (int i = 0; i < iCount; ++i)
    {
        auto* pAnimation = new bV_Animation("lamp" + std::to_string(i));
        pAnimation->SetRes("assets/anims/lamp");
        pAnimation->SetPosXY(static_cast<float>(i * 37 % kScreenW), static_cast<float>(i * 53 % kScreenH));
        bench.Scene().AddToOrigin(pAnimation);
        pAnimation->Play(bCrossFade ? "fade" : "flip", bV_DataScriptFunction());
        // Spread the objects over the frame time, so that some step in every frame.
        for (int iStep = 0; iStep < i % 3; ++iStep)
            pAnimation->Update(bV_FrameInfo(0.017f, 0.017f, 0.0f));
    }
    BatchOnlyRender render;
    render.Init(kScreenW, kScreenH);
    RunSceneFrames(state, bench.Scene(), render);
    CountDrawCalls(state);
    state.SetItemsProcessed(state.iterations() * iCount);
}
BENCHMARK(BM_FrameAnimations)->ArgsProduct({{1000}, {0, 1}})->ArgNames({"", "fade"})->Unit(benchmark::kMicrosecond);
} // namespace
