// File-manager reads: a 1 MB entry of the encrypted archive (decrypt and
// inflate), next to the same bytes as a loose file.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bv_settings.h"
#include "core/files/bV_FileManager.h"
#include "support/BenchFolder.h"

namespace
{
constexpr size_t kEntrySize = 1024 * 1024;

// Text-like content (words from a small alphabet) compresses the way game data does.
std::string MakeContent()
{
    std::mt19937 random(12345);
    std::string sContent;
    sContent.reserve(kEntrySize);
    while (sContent.size() < kEntrySize)
        sContent += static_cast<char>(random() % 5 == 0 ? ' ' : 'a' + random() % 26);
    return sContent;
}

void WriteArchive(const std::string& sPath, const std::string& sEntry, const std::string& sContent)
{
    int iError = 0;
    zip_t* pArchive = zip_open(sPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &iError);
    zip_source_t* pSource = pArchive ? zip_source_buffer(pArchive, sContent.data(), sContent.size(), 0) : nullptr;
    const zip_int64_t iIndex = pSource ? zip_file_add(pArchive, sEntry.c_str(), pSource, 0) : -1;
    if (iIndex < 0 ||
        zip_file_set_encryption(pArchive, static_cast<zip_uint64_t>(iIndex), ZIP_EM_TRAD_PKWARE,
                                bv_settings::kArchivePassword) != 0 ||
        zip_close(pArchive) != 0)
        throw std::runtime_error("cannot write the benchmark archive");
}

// Reads the file once an iteration from a working folder with assets/data.pck and
// a loose copy of the entry.
void ReadFile(benchmark::State& state, const char* pPath)
{
    BenchFolder folder;
    const std::string sContent = MakeContent();
    WriteArchive(folder.PathOf("assets/data.pck"), "assets/packed/level.json", sContent);
    folder.Write("assets/loose/level.json", sContent);
    folder.Enter();
    std::vector<uint8_t> vBytes;
    for (auto _ : state)
    {
        if (folder.Files().Read(pPath, vBytes, bV_StoragePlain) != bV_FileRead)
        {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(vBytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}

void BM_ReadArchiveEntry1MB(benchmark::State& state)
{
    ReadFile(state, "assets/packed/level.json");
}
BENCHMARK(BM_ReadArchiveEntry1MB)->Unit(benchmark::kMillisecond);

void BM_ReadLooseFile1MB(benchmark::State& state)
{
    ReadFile(state, "assets/loose/level.json");
}
BENCHMARK(BM_ReadLooseFile1MB)->Unit(benchmark::kMillisecond);
}
