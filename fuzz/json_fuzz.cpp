// JSON text: the parser, then the writer's text of what it read, which must parse again.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/data/bV_DataFile.h"
#include "core/json/bV_JsonParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const char* pText = reinterpret_cast<const char*>(pData);
    const std::unique_ptr<bV_Data> pValue(bV_JsonParser().Parse(pText, pText + uSize));
    if (!pValue)
        return 0;
    for (bool bCompact : {true, false})
    {
        std::string sWritten;
        DataToJsonText(pValue.get(), sWritten, bCompact);
        const std::unique_ptr<bV_Data> pAgain(bV_JsonParser().Parse(sWritten.data(), sWritten.data() + sWritten.size()));
        if (!pAgain)
            std::abort();
    }
    return 0;
}
