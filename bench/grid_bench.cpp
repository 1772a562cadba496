// The sample game's waving flag (a 32-vertex, 38-triangle grid with six eased
// keyframes) as a scene draws it: 100 playing flags updated and drawn every frame,
// blending their keyframes, placing their vertices and handing one corner list each
// to a renderer that batches but draws nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/files/bV_FileManager.h"
#include "host/gpu/recording/recording_device.h"
#include "platform/render/bV_Render.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "scene/grid/bV_Grid.h"
#include "scene/manager/bV_SceneManager.h"

namespace fs = std::filesystem;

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

// A working folder holding the sample's flag, with a file manager, a resource hub
// and a recording device for its texture.
class FlagFolder
{
public:
    FlagFolder()
        : m_root(fs::temp_directory_path() / ("bv_grid_bench_" + std::to_string(getpid()))),
          m_previous(fs::current_path())
    {
        fs::create_directories(m_root / "assets");
        for (const char* sFile : {"flag.xml", "flag_cloth.png"})
            fs::copy_file(fs::path(BV_SOURCE_DIR) / "assets/levels/harbour" / sFile, m_root / "assets" / sFile);
        fs::current_path(m_root);
        m_files.Init();
        bvhost::gpu::PresentParams params;
        params.width = 64;
        params.height = 64;
        m_pDevice = bvhost::gpu::CreateRecordingDevice(params);
        SetTextureDevice(m_pDevice.get());
        SetResHub(&m_hub);
    }
    ~FlagFolder()
    {
        m_hub.Clear();
        SetResHub(nullptr);
        SetTextureDevice(nullptr);
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }

private:
    fs::path m_root;
    fs::path m_previous;
    bV_FileManager m_files;
    std::unique_ptr<bvhost::gpu::RecordingDevice> m_pDevice;
    bV_ResHub m_hub;
};
}  // namespace

static void BM_GridFlags(benchmark::State& state)
{
    FlagFolder folder;
    {
        bV_SceneManager scene;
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
            scene.AddToOrigin(pFlag);
        }
        NullRender render;
        render.Init(1024.0f, 768.0f);
        const bV_FrameInfo frame(1.0f / 60.0f, 1.0f / 60.0f, 0.0f);
        for (auto _ : state)
        {
            scene.Update(frame);
            scene.Draw(&render);
            render.Flush();
        }
    }
}
BENCHMARK(BM_GridFlags)->Arg(100)->Unit(benchmark::kMicrosecond);
