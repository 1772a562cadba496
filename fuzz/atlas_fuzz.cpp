// An atlas description over the sample game's item page: its frames' rectangles,
// texture coordinates and hit tests.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/math/bV_RenderState.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_FrameTexture.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    // Read once per process from the source tree; an empty result aborts, since every input would
    // otherwise run without the page.
    static const std::vector<uint8_t> s_vPage = FuzzEngine::ReadSourceFile("assets/textures/items_page.png");
    if (s_vPage.empty())
        std::abort();
    FuzzRun run;
    run.Files().Put("assets/textures/items_page.png", s_vPage.data(), s_vPage.size());
    run.Files().Put("assets/textures/fuzz.xml", pData, uSize);
    // A result that is not a frame texture ends the run.
    const auto pAtlas = std::dynamic_pointer_cast<bV_FrameTexture>(GetResHub()->GetFrameTexture("assets/textures/fuzz"));
    if (!pAtlas)
        return 0;
    // At most 64 frames are probed, so a huge declared count keeps each run short.
    const int iFrames = std::min(pAtlas->GetFrameCount(), 64);
    // Runs one index past each end: with 3 frames it tries -1, 0, 1, 2 and 3.
    for (int iFrame = -1; iFrame <= iFrames; ++iFrame)
    {
        pAtlas->GetFrameRect(iFrame);
        pAtlas->GetFrameUV(iFrame);
        pAtlas->GetDeviceTexture(iFrame);
        bV_RenderState state;
        state.frame = iFrame;
        for (float fAt : {-1.0f, 0.0f, 10.0f, 40.0f})
            pAtlas->HitTest(fAt, fAt, state);
    }
    return 0;
}
