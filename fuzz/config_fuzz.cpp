// The configuration: a JSON tree whose "@path" and "{@path}" references are resolved,
// then read through the typed getters at every top-level key.

#include <cstdint>
#include <memory>
#include <string>

#include "core/config/bV_Config.h"
#include "core/json/bV_JsonParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const char* pText = reinterpret_cast<const char*>(pData);
    std::shared_ptr<bV_Data> pRoot(bV_JsonParser().Parse(pText, pText + uSize));
    if (!pRoot)
        return 0;
    bV_Config config(pRoot);
    const bV_DataTable* pTable = config.GetRoot()->AsTable();
    if (!pTable)
        return 0;
    for (const auto& [sKey, pValue] : *pTable)
    {
        (void)pValue;
        config.GetInt(sKey, 0);
        config.GetFloat(sKey, 0.0f);
        config.GetBool(sKey, false);
        config.GetString(sKey, "");
        config.GetData(sKey + ".a");
    }
    return 0;
}
