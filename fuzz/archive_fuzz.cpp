// The encrypted asset archive: opened through the file manager as the game opens
// "assets/data.pck", then every entry it lists read whole with the build's password.

#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bv_settings.h"
#include "core/files/bV_DataProviderArchive.h"
#include "support/FuzzEngine.h"

namespace
{
// The entry names, read by libzip itself, so that the provider is asked for each.
std::vector<std::string> ListEntries(const uint8_t* pData, size_t uSize)
{
    std::vector<std::string> vNames;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* pSource = zip_source_buffer_create(pData, uSize, 0, &error);
    zip_t* pArchive = pSource ? zip_open_from_source(pSource, ZIP_RDONLY, &error) : nullptr;
    if (pArchive)
    {
        const zip_int64_t iCount = zip_get_num_entries(pArchive, 0);
        for (zip_int64_t i = 0; i < iCount && i < 64; ++i)
            if (const char* sName = zip_get_name(pArchive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
                vNames.emplace_back(sName);
        zip_discard(pArchive);
    }
    else if (pSource)
        zip_source_free(pSource);
    zip_error_fini(&error);
    return vNames;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    run.Files().Put("assets/data.pck", pData, uSize);
    {
        bV_DataProviderArchive archive("assets/data", bv_settings::kArchivePassword);
        std::vector<uint8_t> vEntry;
        for (const std::string& sName : ListEntries(pData, uSize))
            archive.ReadAll(sName, vEntry);
        archive.ReadAll("assets/strings/strings.xml", vEntry);
    }
    return 0;
}
