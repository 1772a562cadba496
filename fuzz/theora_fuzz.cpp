// A Theora video (".ogg"): Ogg pages and packets, the Theora headers and pictures.

#include <cstdint>

#include "support/FuzzEngine.h"
#include "support/FuzzVideo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    run.Files().Put("assets/video/fuzz.ogg", pData, uSize);
    PlayFuzzVideo("assets/video/fuzz");
    return 0;
}
