// Cost of the bv. object functions from Lua: 100,000 calls of bv.obj.Set and of
// bv.obj.Get on a named object, beside 100,000 calls of a plain Lua function that takes
// the same arguments, in the same run; and bv.obj.Set with a fresh table over a large
// script heap.
#include <benchmark/benchmark.h>

#include <string>

#include "core/script/bV_ScriptHub.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/object/bV_Object.h"
#include "scene/script/bV_EngineScriptFunctions.h"

namespace
{
constexpr int kCalls = 100000;

// A hub with the engine's functions and one object in the drawn scene.
class ScriptScene
{
public:
    ScriptScene()
    {
        bV_ScriptHub::Set(&m_hub);
        RegisterEngineScriptFunctions();
        m_scene.AddToOrigin(new bV_Object("door_01"));
    }
    ~ScriptScene() { bV_ScriptHub::Set(nullptr); }

    void Run(const std::string& sCode) { m_hub.Execute(m_hub.CompileFunction(sCode), nullptr); }

    // Runs the loop body kCalls times per iteration; props is a three-entry property table.
    void Loop(benchmark::State& state, const std::string& sBody)
    {
        const bV_DataScriptFunction run =
            m_hub.CompileFunction("local props = {pos_x = 10, pos_y = 20, alp = 0.5} "
                                  "local function plain(name, t) return t end "
                                  "for i = 1, " + std::to_string(kCalls) + " do " + sBody + " end");
        for (auto _ : state)
            m_hub.Execute(run, nullptr);
        state.SetItemsProcessed(state.iterations() * kCalls);
        state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations() * kCalls),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

private:
    bV_ScriptHub m_hub;
    bV_SceneManager m_scene;
};

void BM_PlainLuaCall(benchmark::State& state)
{
    ScriptScene scene;
    scene.Loop(state, "plain('door_01', props)");
}
BENCHMARK(BM_PlainLuaCall)->Unit(benchmark::kMillisecond);

void BM_ObjSet(benchmark::State& state)
{
    ScriptScene scene;
    scene.Loop(state, "bv.obj.Set('door_01', props)");
}
BENCHMARK(BM_ObjSet)->Unit(benchmark::kMillisecond);

void BM_ObjGet(benchmark::State& state)
{
    ScriptScene scene;
    scene.Loop(state, "bv.obj.Get('door_01')");
}
BENCHMARK(BM_ObjGet)->Unit(benchmark::kMillisecond);

// bv.obj.Set with a fresh table each call, as scripts write it, over a game's worth of
// live script data (50,000 small tables): the collector runs while the loop does, so its
// pace shows in the calls' cost.
void BM_ObjSetFreshTable(benchmark::State& state)
{
    ScriptScene scene;
    scene.Run("keep = {} for i = 1, 50000 do keep[i] = {x = i, y = i, name = 'n' .. i} end");
    scene.Loop(state, "bv.obj.Set('door_01', {pos_x = i})");
}
BENCHMARK(BM_ObjSetFreshTable)->Unit(benchmark::kMillisecond);
} // namespace
