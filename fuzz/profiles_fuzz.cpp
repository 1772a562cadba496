// The profile list ("save/profile_list.json") with Base64 names, then the current
// profile's checksummed save file, whose game data become a script global. The input
// is the list, a zero byte, then the profile's file.

#include <cstdint>
#include <cstring>

#include "profiles/bG_ProfileManager.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    const auto* pBreak = static_cast<const uint8_t*>(std::memchr(pData, 0, uSize));
    const size_t uList = pBreak ? static_cast<size_t>(pBreak - pData) : uSize;
    run.Files().Put(bG_ProfileManager::kListPath, pData, uList);
    bG_ProfileManager profiles;
    if (pBreak && profiles.GetCurrentIndex() >= 0)
    {
        const bG_ProfileEntry& current = profiles.GetProfiles().at(static_cast<size_t>(profiles.GetCurrentIndex()));
        run.Files().Put(bG_ProfileManager::GetProfilePath(current.id), pBreak + 1, uSize - uList - 1);
        profiles.LoadProfile();
    }
    profiles.IsCheaterProfile();
    profiles.GetCurrentName();
    return 0;
}
