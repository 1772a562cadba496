// A curve-driven particle system from its binary file (".prst"), which then plays a
// second of frames.

#include <cstdint>

#include "core/math/bV_FrameInfo.h"
#include "core/math/bV_RenderState.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    run.Files().Put("assets/effects/fuzz.prst", pData, uSize);
    bV_ParticleSystem system;
    system.SetRes("assets/effects/fuzz");
    system.LoadGraphic();
    if (bV_PartSysImpl* pImpl = system.GetImpl())
    {
        pImpl->Start();
        for (int i = 0; i < 30; ++i)
        {
            pImpl->Update(bV_FrameInfo(1.0f / 30.0f, 1.0f / 30.0f, static_cast<float>(i) / 30.0f));
            pImpl->Draw(run.Render(), bV_RenderState());
        }
    }
    return 0;
}
