// A grid file: the keyframes and triangles of a textured mesh, which then plays and is
// drawn for two seconds of frames.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/math/bV_FrameInfo.h"
#include "core/math/bV_RenderState.h"
#include "scene/grid/bV_Grid.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    // The picture the sample flag's grid maps, beside the fuzzed file.
    static const std::vector<uint8_t> s_vCloth = FuzzEngine::ReadSourceFile("assets/levels/harbour/flag_cloth.png");
    if (s_vCloth.empty())
        std::abort();
    FuzzRun run;
    run.Files().Put("assets/levels/fuzz/flag_cloth.png", s_vCloth.data(), s_vCloth.size());
    run.Files().Put("assets/levels/fuzz/flag.xml", pData, uSize);
    bV_Grid grid;
    grid.SetRes("assets/levels/fuzz/flag");
    grid.LoadGraphic();
    grid.Play(bV_DataScriptFunction());
    for (int i = 0; i < 60; ++i)
    {
        grid.Update(bV_FrameInfo(1.0f / 30.0f, 1.0f / 30.0f, static_cast<float>(i) / 30.0f));
        grid.Draw(&run.Render(), bV_RenderState());
    }
    return 0;
}
