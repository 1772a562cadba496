// Cost of delivering one message through the mediator.
#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptHub.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
const bV_MessageId Bench_Tick("Bench_Tick");

class CountingListener : public bV_Listener
{
public:
    void OnMessage(const bV_MessageId*, bV_DataTable* pPayload) override
    {
        ++m_iCount;
        benchmark::DoNotOptimize(pPayload);
    }
    int m_iCount = 0;
};

// Send to N listener objects, with a small payload table.
void BM_SendToListeners(benchmark::State& state)
{
    bV_Mediator mediator;
    std::vector<std::unique_ptr<CountingListener>> vListeners;
    for (int i = 0; i < state.range(0); ++i)
    {
        vListeners.push_back(std::make_unique<CountingListener>());
        mediator.Subscribe(Bench_Tick, vListeners.back().get());
    }
    bV_DataTable payload;
    payload.SetInt("frame", 1);
    for (auto _ : state)
        mediator.Send(Bench_Tick, &payload);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SendToListeners)->Arg(1)->Arg(100);

// Send to N Lua functions: each call copies the payload into a new Lua table.
void BM_SendToScriptListeners(benchmark::State& state)
{
    bV_ScriptHub hub;
    bV_ScriptHub::Set(&hub);
    bV_Mediator mediator;
    for (int i = 0; i < state.range(0); ++i)
        mediator.SubscribeScript("Bench_Tick", hub.CompileFunction("local t = ..."));
    bV_DataTable payload;
    payload.SetInt("frame", 1);
    for (auto _ : state)
        mediator.Send(Bench_Tick, &payload);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    mediator.RemoveScriptListeners();
    bV_ScriptHub::Set(nullptr);
}
BENCHMARK(BM_SendToScriptListeners)->Arg(100);
}
