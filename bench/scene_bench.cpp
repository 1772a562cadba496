// The scene's per-frame walks over a tree of 10,000 plain objects (100 groups of 99
// children under the drawn root), without a device: the renderer draws nothing, so
// the figures are the walks themselves (sorting, render states, matrices). Beside
// them, loading a module of 1,000 objects from its XML and Lua files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/files/bV_FileManager.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/render/bV_Render.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/module/bV_Module.h"
#include "scene/object/bV_Object.h"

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

// Groups of children spread over the screen, each group and child moved and turned
// a little, so that every matrix is a real one.
void BuildTree(bV_SceneManager& scene, int iObjects)
{
    constexpr int kPerGroup = 100;
    for (int g = 0; g < iObjects / kPerGroup; ++g)
    {
        auto* pGroup = new bV_Object("group" + std::to_string(g));
        pGroup->SetPosXY(static_cast<float>(g % 10) * 100.0f, static_cast<float>(g / 10) * 70.0f);
        pGroup->SetAngle(0.01f * static_cast<float>(g));
        scene.AddToOrigin(pGroup);
        for (int c = 1; c < kPerGroup; ++c)
        {
            auto* pChild = new bV_Object("item" + std::to_string(g) + "_" + std::to_string(c));
            pChild->SetPos(static_cast<float>(c % 10) * 9.0f, static_cast<float>(c / 10) * 7.0f,
                           static_cast<float>(c % 3));
            pChild->SetScale(1.0f + 0.001f * static_cast<float>(c), 1.0f);
            pGroup->AddChild(pChild);
        }
    }
}

void BM_SceneUpdate(benchmark::State& state)
{
    bV_ScriptHub scripts;
    bV_ScriptHub::Set(&scripts);
    {
        bV_SceneManager scene;
        BuildTree(scene, static_cast<int>(state.range(0)));
        const bV_FrameInfo frame(1.0f / 60.0f, 1.0f / 60.0f, 0.0f);
        for (auto _ : state)
            scene.Update(frame);
    }
    bV_ScriptHub::Set(nullptr);
}
BENCHMARK(BM_SceneUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SceneDraw(benchmark::State& state)
{
    bV_SceneManager scene;
    BuildTree(scene, static_cast<int>(state.range(0)));
    NullRender render;
    for (auto _ : state)
        scene.Draw(&render);
}
BENCHMARK(BM_SceneDraw)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A working folder holding one module of the given number of objects: a wrapper
// with groups of ten, each object placed, with an input rectangle and a handler.
class ModuleFolder
{
public:
    explicit ModuleFolder(int iObjects)
    {
        std::string sTemplate = (fs::temp_directory_path() / "bvbench-XXXXXX").string();
        if (!::mkdtemp(sTemplate.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_sRoot = sTemplate;
        m_oldCwd = fs::current_path();
        fs::create_directories(m_sRoot + "/assets/levels");
        std::ofstream xml(m_sRoot + "/assets/levels/mod_bench.xml");
        xml << "<module name=\"mod_bench\"><objs><obj name=\"wrapper\">\n";
        for (int i = 0; i < iObjects; ++i)
        {
            if (i % 10 == 0)
                xml << (i ? "</obj>" : "") << "<obj name=\"group" << i << "\" pos_x=\"" << i << "\">\n";
            else
                xml << "<obj name=\"obj" << i << "\" pos_x=\"" << i % 100 << "\" pos_y=\"" << i / 100
                    << "\" pos_z=\"" << i % 7 << "\" inputrect_init=\"1\" inputrect_x=\"-8\" inputrect_y=\"-8\""
                       " inputrect_w=\"16\" inputrect_h=\"16\" event_mdown=\"mod_bench.Pressed(bv_params.sender)\"/>\n";
        }
        xml << "</obj></obj></objs></module>\n";
        std::ofstream(m_sRoot + "/assets/levels/mod_bench.lua")
            << "-- name=mod_bench\nfunction public.Pressed(sName) public.last = sName end\n";
        fs::current_path(m_sRoot);
        m_files.Init();
    }
    ~ModuleFolder()
    {
        std::error_code ec;
        fs::current_path(m_oldCwd, ec);
        fs::remove_all(m_sRoot, ec);
    }

private:
    std::string m_sRoot;
    fs::path m_oldCwd;
    bV_FileManager m_files;
};

void BM_LoadModule(benchmark::State& state)
{
    ModuleFolder folder(static_cast<int>(state.range(0)));
    RegisterObjectType("obj", [] { return new bV_Object(); });
    bV_ScriptHub scripts;
    bV_ScriptHub::Set(&scripts);
    {
        bV_SceneManager scene;
        for (auto _ : state)
        {
            LoadModule("assets/levels/mod_bench");
            state.PauseTiming();
            if (scene.GetStorage()->CountChildren(true) != state.range(0))
                state.SkipWithError("the module did not load whole");
            scene.GetStorage()->DeleteChildren();
            state.ResumeTiming();
        }
    }
    bV_ScriptHub::Set(nullptr);
}
BENCHMARK(BM_LoadModule)->Arg(1000)->Unit(benchmark::kMillisecond);
} // namespace
