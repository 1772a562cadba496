// A data or save file read in each of the four storage kinds (plain, scrambled,
// checksummed, both) through the file manager, then parsed as JSON.

#include <cstdint>
#include <memory>

#include "core/data/bV_DataFile.h"
#include "core/files/bV_StorageKind.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    run.Files().Put("save/profile.json", pData, uSize);
    for (int iKind : {bV_StoragePlain, bV_StorageScrambled, bV_StorageChecksum, bV_StorageChecksumScrambled})
        std::unique_ptr<bV_Data>(LoadDataFile("save/profile.json", iKind));
    return 0;
}
