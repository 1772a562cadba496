// Cut-out animations: 100 "anim" objects under the drawn root, each playing a looping
// function over 20 sub-objects (four limbs of five parts each, every part turned and
// moved by eased tracks of three keys and faded by a fourth), updated and drawn once
// per iteration as one frame of a scene full of them. The batching renderer sends its
// batches nowhere, so the figures are the track evaluation, the placing of the
// sub-objects, the scene walks and the batching of their quads. With meshes, the last
// part of each limb is a mesh of eight vertices and six triangles instead of a quad.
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
constexpr int kLimbs = 4;
constexpr int kPartsPerLimb = 5;

// A 32 x 32 picture centred on its origin.
class BenchPicture : public bV_Texture
{
public:
    BenchPicture()
    {
        const float aColour[3] = {1.0f, 1.0f, 1.0f};
        auto* pPage = CreateGeneratedTexture();
        pPage->Create(32, 32, aColour);
        m_pPage.reset(pPage);
    }
    bool Load(const std::string&) override { return true; }
    bV_Rect GetFrameRect(int) const override { return {-16, -16, 32, 32}; }
    bV_Rect GetFrameUV(int) const override { return {0.0f, 0.0f, 1.0f, 1.0f}; }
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

std::string Key(float fT, float fV)
{
    return "<fr t=\"" + std::to_string(fT) + "\" v=\"" + std::to_string(fV) + "\" i=\"3\"/>";
}

// A mesh track of two keys over a 4 x 2 grid of vertices, the far column moving.
std::string MeshTrack()
{
    std::string sXml = "<anim tp=\"grid\" loop=\"1\"><triangles>"
                       "<tr v0=\"0\" v1=\"2\" v2=\"1\"/><tr v0=\"3\" v1=\"1\" v2=\"2\"/>"
                       "<tr v0=\"2\" v1=\"4\" v2=\"3\"/><tr v0=\"5\" v1=\"3\" v2=\"4\"/>"
                       "<tr v0=\"4\" v1=\"6\" v2=\"5\"/><tr v0=\"7\" v1=\"5\" v2=\"6\"/></triangles>";
    for (int k = 0; k < 3; ++k)
    {
        sXml += "<fr t=\"" + std::to_string(k) + "\" v=\"0\" i=\"0\"><vertexs>";
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 2; ++r)
                sXml += "<v x=\"" + std::to_string(c * 10) + "\" y=\"" + std::to_string(r * 32 + (k == 1 ? c * 3 : 0)) +
                        "\" tu=\"" + std::to_string(c / 3.0f) + "\" tv=\"" + std::to_string(r) + "\"/>";
        sXml += "</vertexs></fr>";
    }
    return sXml + "</anim>";
}

// Four limbs, each a chain of five parts (each part the child of the one before).
std::string Description(bool bMeshes)
{
    std::string sObjects;
    std::string sTracks;
    for (int l = 0; l < kLimbs; ++l)
    {
        std::string sChain;
        for (int p = kPartsPerLimb - 1; p >= 0; --p)
        {
            const std::string sName = "part" + std::to_string(l) + "_" + std::to_string(p);
            sChain = "<obj name=\"" + sName + "\" res=\"part\" pos_x=\"" + std::to_string(p == 0 ? l * 40 : 24) +
                     "\" drawoff_x=\"12\">" + sChain + "</obj>";
            const bool bMesh = bMeshes && p == kPartsPerLimb - 1;
            sTracks += "<obj name=\"" + sName + "\">";
            sTracks += "<anim tp=\"angle\" loop=\"1\">" + Key(0, -0.2f) + Key(1, 0.3f) + Key(2, -0.2f) + "</anim>";
            sTracks += "<anim tp=\"pos_y\" loop=\"1\">" + Key(0, 0) + Key(1, 4) + Key(2, 0) + "</anim>";
            sTracks += "<anim tp=\"alpha\" loop=\"1\">" + Key(0, 1) + Key(1.5f, 0.8f) + Key(2, 1) + "</anim>";
            if (bMesh)
                sTracks += MeshTrack();
            sTracks += "</obj>";
        }
        sObjects += sChain;
    }
    return "<animation type=\"complex\" calc_type=\"0\"><objs>" + sObjects + "</objs><funcs><func name=\"walk\" loop=\"1\">" +
           sTracks + "</func></funcs></animation>";
}

// A working folder with the two descriptions, and the services they load through.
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
        std::ofstream(m_sRoot + "/assets/anims/puppet.xml") << Description(false);
        std::ofstream(m_sRoot + "/assets/anims/meshed.xml") << Description(true);
        fs::current_path(m_sRoot);
        m_files.Init();
        m_pDevice = bvhost::gpu::CreateRecordingDevice({kScreenW, kScreenH, false});
        SetTextureDevice(m_pDevice.get());
        SetResHub(&m_hub);
        // The picture is in the cache before any animation asks for it.
        m_hub.Add("assets/anims/part", new BenchPicture());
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

void BM_ComplexAnimations(benchmark::State& state)
{
    const int iCount = static_cast<int>(state.range(0));
    const bool bMeshes = state.range(1) != 0;
    AnimFolder folder;
    bV_ScriptHub scripts;
    bV_ScriptHub::Set(&scripts);
    {
        bV_SceneManager scene;
        for (int i = 0; i < iCount; ++i)
        {
            auto* pAnimation = new bV_Animation("puppet" + std::to_string(i));
            pAnimation->SetRes(bMeshes ? "assets/anims/meshed" : "assets/anims/puppet");
            pAnimation->SetPosXY(static_cast<float>(i * 37 % kScreenW), static_cast<float>(i * 53 % kScreenH));
            scene.AddToOrigin(pAnimation);
            pAnimation->Play("walk", bV_DataScriptFunction());
            // Spread the objects over the function's time.
            pAnimation->Update(bV_FrameInfo(0.01f * static_cast<float>(i % 50), 0.0f, 0.0f));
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
        state.SetItemsProcessed(state.iterations() * iCount * kLimbs * kPartsPerLimb);
    }
    bV_ScriptHub::Set(nullptr);
}
BENCHMARK(BM_ComplexAnimations)->ArgsProduct({{100}, {0, 1}})->ArgNames({"", "meshes"})->Unit(benchmark::kMicrosecond);
} // namespace
