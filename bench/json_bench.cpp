// JSON reading and writing of a game save of about 1 MB: the cost of loading and
// storing a profile's game state.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/json/bV_JsonParser.h"
#include "core/json/bV_JsonWriter.h"

namespace
{
// The shape a game save has: per level, the state of its scenes and objects,
// inventory lists, texts and numbers of every kind that scripts store.
std::unique_ptr<bV_DataTable> MakeSave(int iLevels)
{
    // Each level holds 12 inventory strings and 20 objects, each object with a four-number path;
    // with kLevels at 430 that makes 5,160 strings and 8,600 objects.
    auto pSave = std::make_unique<bV_DataTable>();
    pSave->SetString("profile", "Player \"One\"");
    pSave->SetInt("version", 3);
    bV_DataTable* pLevels = pSave->NewTable("levels");
    for (int iLevel = 0; iLevel < iLevels; ++iLevel)
    {
        bV_DataTable* pLevel = pLevels->NewTable("level_" + std::to_string(iLevel));
        pLevel->SetBool("completed", iLevel % 2 == 0);
        pLevel->SetFloat("time_spent", 123.456f + static_cast<float>(iLevel));
        // The explicit double and long wrappers put a double with no short decimal form (-1/3 at
        // level 0) and integers beyond the 32-bit range into the text.
        pLevel->Set("hint_cooldown", new bV_DataDouble(-0.125 * iLevel - 1.0 / 3.0));
        pLevel->Set("started_ms", new bV_DataLong(1700000000000LL + iLevel));
        bV_DataArray* pInventory = pLevel->NewArray("inventory");
        for (int i = 0; i < 12; ++i)
            pInventory->PushString("item_" + std::to_string(iLevel) + "_" + std::to_string(i));
        bV_DataTable* pObjects = pLevel->NewTable("objects");
        for (int i = 0; i < 20; ++i)
        {
            bV_DataTable* pObject = pObjects->NewTable("obj_" + std::to_string(i));
            pObject->SetInt("state", i % 4);
            pObject->SetFloat("x", 10.5f * static_cast<float>(i));
            pObject->SetFloat("y", 0.1f * static_cast<float>(i + 1));
            pObject->SetBool("visible", i % 3 != 0);
            // The tab and the non-ASCII UTF-8 bytes, like the quotes in the profile name, make the
            // writer escape and the parser unescape.
            pObject->SetString("text", "Line with\ttab and \xC3\xA9");
            bV_DataArray* pPath = pObject->NewArray("path");
            for (int j = 0; j < 4; ++j)
                pPath->PushInt(i * j);
        }
    }
    return pSave;
}

// About 1 MB of compact text.
constexpr int kLevels = 430;

// range(0) chooses compact (1) or indented (0) text; the bytes processed are the iteration count
// times the length of the last text written.
void BM_JsonWrite(benchmark::State& state)
{
    const auto pSave = MakeSave(kLevels);
    const bool bCompact = state.range(0) != 0;
    size_t uBytes = 0;
    for (auto _ : state)
    {
        // A new writer is built each iteration, so its setup is timed along with the writing.
        std::string sText = bV_JsonWriter(bCompact).Write(pSave.get());
        uBytes = sText.size();
        benchmark::DoNotOptimize(sText.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * uBytes));
    state.counters["text_bytes"] = static_cast<double>(uBytes);
}
BENCHMARK(BM_JsonWrite)->Arg(1)->Arg(0)->ArgName("compact")->Unit(benchmark::kMillisecond);

void BM_JsonRead(benchmark::State& state)
{
    const auto pSave = MakeSave(kLevels);
    // The text is written once, outside the timed loop, in the format range(0) picks; only parsing
    // is measured.
    const std::string sText = bV_JsonWriter(state.range(0) != 0).Write(pSave.get());
    for (auto _ : state)
    {
        // Parse reads the range from begin to end; the unique_ptr deletes the tree at the end of
        // each iteration, so freeing it is timed as well.
        std::unique_ptr<bV_Data> pRead(bV_JsonParser().Parse(sText.data(), sText.data() + sText.size()));
        if (!pRead)
            state.SkipWithError("the save did not parse");
        benchmark::DoNotOptimize(pRead.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sText.size()));
    state.counters["text_bytes"] = static_cast<double>(sText.size());
}
BENCHMARK(BM_JsonRead)->Arg(1)->Arg(0)->ArgName("compact")->Unit(benchmark::kMillisecond);
}
