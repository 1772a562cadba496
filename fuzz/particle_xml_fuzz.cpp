// A particle file in XML: the Lua-scripted, parametric and curve-driven kinds. The two
// kinds without scripts then play a second of frames; the scripted kind's code is the
// content's own program and is not run.

#include <cstdint>

#include "core/math/bV_FrameInfo.h"
#include "core/math/bV_RenderState.h"
#include "effects/particles/bV_PartSysImpl_Complex.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    run.Files().Put("assets/effects/fuzz.xml", pData, uSize);
    bV_ParticleSystem system;
    system.SetRes("assets/effects/fuzz");
    system.LoadGraphic();
    bV_PartSysImpl* pImpl = system.GetImpl();
    if (!pImpl || dynamic_cast<bV_PartSysImpl_Complex*>(pImpl))
        return 0;
    pImpl->Start();
    for (int i = 0; i < 30; ++i)
    {
        pImpl->Update(bV_FrameInfo(1.0f / 30.0f, 1.0f / 30.0f, static_cast<float>(i) / 30.0f));
        pImpl->Draw(run.Render(), bV_RenderState());
    }
    return 0;
}
