// A module: its XML object tree, built through the object factory, and its Lua script
// with the optional "-- name=" line. The input is the XML, a zero byte, then the script.

#include <cstdint>
#include <cstring>

#include "scene/module/bV_Module.h"
#include "scene/object/bV_Object.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    const auto* pBreak = static_cast<const uint8_t*>(std::memchr(pData, 0, uSize));
    const size_t uXml = pBreak ? static_cast<size_t>(pBreak - pData) : uSize;
    run.Files().Put("assets/levels/fuzz/mod_fuzz.xml", pData, uXml);
    if (pBreak)
        run.Files().Put("assets/levels/fuzz/mod_fuzz.lua", pBreak + 1, uSize - uXml - 1);
    bV_Module module("assets/levels/fuzz/mod_fuzz", "fuzz_");
    return 0;
}
