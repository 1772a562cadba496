// The strategy guide's XML file, read into the table the guide screens show.

#include <cstdint>
#include <string>

#include "core/values/bV_Data.h"
#include "guide/bG_StrategyGuide.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    ParseStrategyGuide(std::string(reinterpret_cast<const char*>(pData), uSize));
    return 0;
}
