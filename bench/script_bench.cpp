// Cost of script calls through the hub: deferred handler calls and calls from Lua into
// native engine functions.
#include "core/script/bV_ScriptHub.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kDeferredCalls = 10000;
constexpr int kCallsPerRun = 1000;

// One frame's flush of 10,000 queued handlers, each a code chunk as objects carry them.
void BM_FlushDeferredCalls(benchmark::State& state)
{
    bV_ScriptHub hub;
    hub.Execute(hub.CompileFunction("clicks = 0"), nullptr);
    const bV_DataScriptFunction handler = hub.CompileFunction("clicks = clicks + 1; last = bv_params.sender");
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kDeferredCalls; ++i)
            hub.CallFunction(handler, "button_ok", true);
        state.ResumeTiming();
        hub.FlushDeferredCalls();
    }
    state.SetItemsProcessed(state.iterations() * kDeferredCalls);
}
BENCHMARK(BM_FlushDeferredCalls)->Unit(benchmark::kMillisecond);

void ReturnOne(const bV_DataArray& args, void*, bV_DataArray& results)
{
    benchmark::DoNotOptimize(args.Count());
    results.PushInt(1);
}

// One call from Lua into a registered native function that returns one value; the
// argument is none (0), an object name and a number (1), an object name and a small
// property table (2), or an object name and a table made for the call (3). The per_call
// counter is the time of one call.
void BM_NativeCallFromLua(benchmark::State& state)
{
    static const char* const s_arguments[] = {"", "'door_01', 1.5", "'door_01', props", "'door_01', {pos_x = i}"};
    bV_ScriptHub hub;
    hub.RegisterFunction("bv.obj.Probe; ObjProbe", ReturnOne, nullptr);
    const std::string sLoop = std::string("local props = {pos_x = 10, pos_y = 20, alp = 0.5} "
                                          "for i = 1, ") +
                              std::to_string(kCallsPerRun) + " do bv.obj.Probe(" + s_arguments[state.range(0)] +
                              ") end";
    const bV_DataScriptFunction run = hub.CompileFunction(sLoop);
    for (auto _ : state)
        hub.Execute(run, nullptr);
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kCallsPerRun),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NativeCallFromLua)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
}
