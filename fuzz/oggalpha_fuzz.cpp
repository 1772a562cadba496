// An alpha video (".oggalpha"), played with a small colour video of its size.

#include <cstdint>

#include "support/FuzzEngine.h"
#include "support/FuzzVideo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    PutFuzzColourVideo("assets/video/fuzz");
    run.Files().Put("assets/video/fuzz.oggalpha", pData, uSize);
    PlayFuzzVideo("assets/video/fuzz");
    return 0;
}
