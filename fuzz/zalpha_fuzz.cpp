// Alpha planes from a ".zalpha" file, played with a small colour video.

#include <cstdint>

#include "support/FuzzEngine.h"
#include "support/FuzzVideo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    PutFuzzColourVideo("assets/video/fuzz");
    run.Files().Put("assets/video/fuzz.zalpha", pData, uSize);
    PlayFuzzVideo("assets/video/fuzz");
    return 0;
}
