// A cut-out animation file (".anm"): objects, texts, embedded particle systems and the
// functions' keyframe tracks, each function played and drawn.

#include <cstdint>

#include "support/FuzzAnimation.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    PutFuzzAnimationCompanions("assets/anims/fuzz");
    run.Files().Put("assets/anims/fuzz/anim.anm", pData, uSize);
    PlayFuzzAnimation("assets/anims/fuzz/anim");
    return 0;
}
