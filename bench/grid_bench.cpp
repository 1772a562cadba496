// The sample game's waving flag (a 32-vertex, 38-triangle grid with six eased
// keyframes) as a scene draws it: 100 playing flags updated and drawn every frame,
// blending their keyframes, placing their vertices and handing one corner list each
// to a renderer that batches but draws nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "scene/grid/bV_Grid.h"
#include "support/BenchDevices.h"
#include "support/BenchFolder.h"
#include "support/BenchFrames.h"
#include "support/BenchScene.h"

namespace
{
void BM_GridFlags(benchmark::State& state)
{
    // A working folder holding the sample's flag.
    BenchFolder folder;
    for (const std::string sFile : {"flag.xml", "flag_cloth.png"})
        folder.Copy(std::filesystem::path(BV_SOURCE_DIR) / "assets/levels/harbour" / sFile, "assets/" + sFile);
    folder.Enter();
    const auto pDevice = MakeRecordingDevice();
    BenchScene bench(pDevice.get());
    for (int i = 0; i < state.range(0); ++i)
    {
        auto* pFlag = new bV_Grid();
        bV_DataTable properties;
        properties.SetString("name", "flag" + std::to_string(i));
        properties.SetString("res", "assets/flag");
        properties.SetFloat("pos_x", static_cast<float>(i % 10) * 100.0f);
        properties.SetFloat("pos_y", static_cast<float>(i / 10) * 70.0f);
        properties.SetBool("playing", true);
        pFlag->SetProperties(properties);
        bench.Scene().AddToOrigin(pFlag);
    }
    BatchOnlyRender render;
    render.Init(kScreenW, kScreenH);
    const bV_FrameInfo frame = SixtiethFrame();
    for (auto _ : state)
    {
        bench.Scene().Update(frame);
        bench.Scene().Draw(&render);
        render.Flush();
    }
}
BENCHMARK(BM_GridFlags)->Arg(100)->Unit(benchmark::kMicrosecond);
} // namespace
