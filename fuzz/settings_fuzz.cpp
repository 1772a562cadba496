// The player's settings file ("save/settings.json"): read and applied.

#include <cstdint>

#include "settings/bG_Settings.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    run.Files().Put(bG_Settings::kPath, pData, uSize);
    bG_Settings settings;
    settings.Load();
    return 0;
}
