// The scene's per-frame walks over a tree of 10,000 plain objects (100 groups of 99
// children under the drawn root), without a device: the renderer draws nothing, so
// the figures are the walks themselves (sorting, render states, matrices). Beside
// them, world matrices asked for outside the walks (every object of that tree, and the
// deepest of a chain), loading a module of 1,000 objects from its XML and Lua files, and
// making and deleting a family of many children from Lua.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "scene/factory/bV_ObjectFactory.h"
#include "scene/module/bV_Module.h"
#include "scene/object/bV_Object.h"
#include "scene/script/bV_EngineScriptFunctions.h"
#include "support/BenchFolder.h"
#include "support/BenchFrames.h"
#include "support/BenchScene.h"

namespace
{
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
    BenchScene bench;
    BuildTree(bench.Scene(), static_cast<int>(state.range(0)));
    const bV_FrameInfo frame = SixtiethFrame();
    for (auto _ : state)
        bench.Scene().Update(frame);
}
BENCHMARK(BM_SceneUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SceneDraw(benchmark::State& state)
{
    BenchScene bench;
    BuildTree(bench.Scene(), static_cast<int>(state.range(0)));
    BatchOnlyRender render;
    for (auto _ : state)
        bench.Scene().Draw(&render);
}
BENCHMARK(BM_SceneDraw)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every object of the tree asked for its world matrix, as position and intersection
// questions from scripts ask it: a climb from the root for each.
void BM_WorldMatrices(benchmark::State& state)
{
    BenchScene bench;
    BuildTree(bench.Scene(), static_cast<int>(state.range(0)));
    std::vector<bV_Object*> vObjects;
    for (int g = 0; g < bench.Scene().GetOrigin()->CountChildren(false); ++g)
    {
        bV_Object* pGroup = bench.Scene().GetOrigin()->GetChild(g);
        vObjects.push_back(pGroup);
        for (int c = 0; c < pGroup->CountChildren(false); ++c)
            vObjects.push_back(pGroup->GetChild(c));
    }
    for (auto _ : state)
        for (bV_Object* pObject : vObjects)
            benchmark::DoNotOptimize(pObject->GetWorldMatrix());
}
BENCHMARK(BM_WorldMatrices)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The world matrix of the deepest object of a chain of the given depth, each level
// moved and turned a little.
void BM_WorldMatrixDeep(benchmark::State& state)
{
    BenchScene bench;
    bV_Object* pParent = bench.Scene().GetOrigin();
    for (int i = 0; i < state.range(0); ++i)
    {
        auto* pLink = new bV_Object("link" + std::to_string(i));
        pLink->SetPosXY(1.0f, 0.5f);
        pLink->SetAngle(0.001f);
        pParent->AddChild(pLink);
        pParent = pLink;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pParent->GetWorldMatrix());
}
BENCHMARK(BM_WorldMatrixDeep)->Arg(16)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A module of the given number of objects in the folder: a wrapper with groups of
// ten, each object placed, with an input rectangle and a handler.
void WriteModule(const BenchFolder& folder, int iObjects)
{
    std::ofstream xml(folder.PathOf("assets/levels/mod_bench.xml"));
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
    folder.Write("assets/levels/mod_bench.lua",
                 "-- name=mod_bench\nfunction public.Pressed(sName) public.last = sName end\n");
}

void BM_LoadModule(benchmark::State& state)
{
    BenchFolder folder;
    WriteModule(folder, static_cast<int>(state.range(0)));
    folder.Enter();
    RegisterObjectType("obj", [] { return new bV_Object(); });
    BenchScene bench;
    bV_Object* pStorage = bench.Scene().GetStorage();
    for (auto _ : state)
    {
        LoadModule("assets/levels/mod_bench");
        state.PauseTiming();
        if (pStorage->CountChildren(true) != state.range(0))
            state.SkipWithError("the module did not load whole");
        pStorage->DeleteChildren();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadModule)->Arg(1000)->Unit(benchmark::kMillisecond);

// A family made and deleted from Lua: N children, each made, given a random pos_z and
// attached under one parent, then the parent deleted. Set-up time must grow with N
// log N at worst; one iteration each, as the largest took most of a minute.
void BM_FamilyMakeAndDelete(benchmark::State& state)
{
    RegisterObjectType("obj", [] { return new bV_Object(); });
    BenchScene bench;
    RegisterEngineScriptFunctions();
    const bV_DataScriptFunction run = bV_ScriptHub::Get()->CompileFunction(
        "math.randomseed(1) bv.obj.Create('family', 'obj') bv.obj.Attach('family', 'bv_origin') "
        "for i = 1, " + std::to_string(state.range(0)) + " do local sName = 'member' .. i "
        "bv.obj.Create(sName, 'obj') bv.obj.Set(sName, {pos_z = math.random()}) "
        "bv.obj.Attach(sName, 'family') end bv.obj.Delete('family')");
    for (auto _ : state)
        bV_ScriptHub::Get()->Execute(run, nullptr);
    if (bench.Scene().GetOrigin()->CountChildren(true) != 0 || bench.Scene().GetStorage()->CountChildren(true) != 0)
        state.SkipWithError("the family was not deleted whole");
}
BENCHMARK(BM_FamilyMakeAndDelete)->Arg(5000)->Arg(40000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
} // namespace
