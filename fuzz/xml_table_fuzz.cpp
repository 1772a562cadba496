// XML text as a value table.

#include <cstdint>
#include <memory>
#include <string>

#include "core/data/bV_DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const std::unique_ptr<bV_DataTable> pTable(XmlToDataTable(std::string(reinterpret_cast<const char*>(pData), uSize)));
    return 0;
}
