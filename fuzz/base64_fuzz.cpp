// Base64: any text decodes, and any bytes come back from their own encoding.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/data/bV_Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const std::string sInput(reinterpret_cast<const char*>(pData), uSize);
    const std::string sDecoded = Base64Decode(sInput);
    if (Base64Decode(Base64Encode(sInput)) != sInput || Base64Decode(Base64Encode(sDecoded)) != sDecoded)
        std::abort();
    return 0;
}
