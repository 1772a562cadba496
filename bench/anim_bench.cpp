// Frame animations: 1,000 "anim" objects under the drawn root, each playing a looping
// flip-book over one shared atlas, updated and drawn once per iteration, as one frame
// of a scene full of them. The batching renderer sends its batches nowhere, so the
// figures are the animations' steps, the scene walks and the batching of their quads.
// With cross-fade each object draws two quads a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/files/bV_FileManager.h"
#include "core/script/bV_ScriptHub.h"
#include "effects/anim/bV_Animation.h"
#include "host/gpu/recording/recording_device.h"
#include "platform/render/bV_Render.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "platform/texture/bV_GeneratedTexture.h"
#include "scene/manager/bV_SceneManager.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

// Eight 32 x 32 frames on one 128 x 64 page.
class BenchAtlas : public bV_Texture
{
public:
    BenchAtlas()
    {
        const float aColour[3] = {1.0f, 1.0f, 1.0f};
        auto* pPage = CreateGeneratedTexture();
        pPage->Create(128, 64, aColour);
        m_pPage.reset(pPage);
    }
    bool Load(const std::string&) override { return true; }
    bV_Rect GetFrameRect(int) const override { return {-16, -16, 32, 32}; }
    bV_Rect GetFrameUV(int iFrame) const override { return {(iFrame % 4) * 0.25f, (iFrame / 4 % 2) * 0.5f, 0.25f, 0.5f}; }
    const std::shared_ptr<bV_DeviceTexture>& GetDeviceTexture(int) const override
    {
        return m_pPage->GetDeviceTexture(0);
    }

private:
    std::shared_ptr<bV_Texture> m_pPage;
};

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

// A working folder with the animation's description, and the services it loads through.
class AnimFolder
{
public:
    AnimFolder()
    {
        std::string sTemplate = (fs::temp_directory_path() / "bvbench-XXXXXX").string();
        if (!::mkdtemp(sTemplate.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_sRoot = sTemplate;
        m_oldCwd = fs::current_path();
        fs::create_directories(m_sRoot + "/assets/anims");
        std::ofstream(m_sRoot + "/assets/anims/lamp.xml")
            << "<animation type=\"frame\" frame_texture=\"atlas\">\n"
               "<function name=\"flip\" frametime=\"40\" loop=\"1\" alpha=\"0\">"
               "<frame idx=\"0\"/><frame idx=\"1\"/><frame idx=\"2\"/><frame idx=\"3\"/></function>\n"
               "<function name=\"fade\" frametime=\"40\" loop=\"1\" alpha=\"1\">"
               "<frame idx=\"4\"/><frame idx=\"5\"/><frame idx=\"6\"/><frame idx=\"7\"/></function>\n"
               "</animation>\n";
        fs::current_path(m_sRoot);
        m_files.Init();
        m_pDevice = bvhost::gpu::CreateRecordingDevice({kScreenW, kScreenH, false});
        SetTextureDevice(m_pDevice.get());
        SetResHub(&m_hub);
        // The atlas is in the cache before any animation asks for it.
        m_hub.Add("assets/anims/atlas", new BenchAtlas());
    }
    ~AnimFolder()
    {
        m_hub.Clear();
        SetResHub(nullptr);
        SetTextureDevice(nullptr);
        std::error_code ec;
        fs::current_path(m_oldCwd, ec);
        fs::remove_all(m_sRoot, ec);
    }

private:
    std::string m_sRoot;
    fs::path m_oldCwd;
    bV_FileManager m_files;
    std::unique_ptr<bvhost::gpu::RecordingDevice> m_pDevice;
    bV_ResHub m_hub;
};

void BM_FrameAnimations(benchmark::State& state)
{
    const int iCount = static_cast<int>(state.range(0));
    const bool bCrossFade = state.range(1) != 0;
    AnimFolder folder;
    bV_ScriptHub scripts;
    bV_ScriptHub::Set(&scripts);
    {
        bV_SceneManager scene;
        for (int i = 0; i < iCount; ++i)
        {
            auto* pAnimation = new bV_Animation("lamp" + std::to_string(i));
            pAnimation->SetRes("assets/anims/lamp");
            pAnimation->SetPosXY(static_cast<float>(i * 37 % kScreenW), static_cast<float>(i * 53 % kScreenH));
            scene.AddToOrigin(pAnimation);
            pAnimation->Play(bCrossFade ? "fade" : "flip", bV_DataScriptFunction());
            // Spread the objects over the frame time, so that some step in every frame.
            for (int iStep = 0; iStep < i % 3; ++iStep)
                pAnimation->Update(bV_FrameInfo(0.017f, 0.017f, 0.0f));
        }
        BatchOnlyRender render;
        render.Init(kScreenW, kScreenH);
        const bV_FrameInfo frame(1.0f / 60.0f, 1.0f / 60.0f, 0.0f);
        for (auto _ : state)
        {
            scene.Update(frame);
            render.BeginFrame();
            render.BeginDraw();
            scene.Draw(&render);
            render.EndDraw();
            render.EndFrame();
        }
        state.counters["draw_calls"] = bV_Render::GetNumDrawCalls();
        state.SetItemsProcessed(state.iterations() * iCount);
    }
    bV_ScriptHub::Set(nullptr);
}
BENCHMARK(BM_FrameAnimations)->ArgsProduct({{1000}, {0, 1}})->ArgNames({"", "fade"})->Unit(benchmark::kMicrosecond);
} // namespace
