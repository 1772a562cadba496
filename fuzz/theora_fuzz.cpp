// A Theora video (".ogg"): Ogg pages and packets, the Theora headers and pictures.
// Mutated pages get their checksums mended, so that they reach the decoder.

#include <cstddef>
#include <cstdint>

#include "support/FuzzEngine.h"
#include "support/FuzzOgg.h"
#include "support/FuzzVideo.h"

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* pData, size_t uSize, size_t uMaxSize, unsigned int uSeed)
{
    return MutateOggPages(pData, uSize, uMaxSize, uSeed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    run.Files().Put("assets/video/fuzz.ogg", pData, uSize);
    PlayFuzzVideo("assets/video/fuzz");
    return 0;
}
