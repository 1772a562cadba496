// Sprites as a game has them: a module of N sprite objects of one atlas page, loaded
// from its XML file, each moving along a looping property animation, updated and
// drawn every frame by the scene on the GL device of a window (run under a virtual
// display) and presented. Beside sprite_bench, which draws the same kind of scene
// straight through the renderer, this adds the scene's part: the update with the
// animations, the draw walk with its render states, the atlas frames. The figure is
// the wall time of a whole frame and the frames per second that gives, for N = 1,000,
// 10,000 and 50,000 sprites of 64 x 64 and of 2 x 2 pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/bV_Render_Impl.h"
#include "platform/texture/bV_JpegWriter.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/module/bV_Module.h"
#include "scene/sprite/bV_Sprite.h"
#include "scene/tween/bV_AnimParam.h"
#include "support/BenchDevices.h"
#include "support/BenchFolder.h"
#include "support/BenchFrames.h"
#include "support/BenchScene.h"

namespace
{
constexpr int kPage = 256;
constexpr int kFrames = 16;

void WritePage(const std::string& sPath)
{
    std::vector<uint8_t> vPixels(static_cast<size_t>(kPage) * kPage * 4);
    for (size_t i = 0; i < vPixels.size(); i += 4)
    {
        const size_t uPixel = i / 4;
        vPixels[i] = static_cast<uint8_t>(uPixel % kPage);
        vPixels[i + 1] = static_cast<uint8_t>(uPixel / kPage);
        vPixels[i + 2] = 200;
        vPixels[i + 3] = 255;
    }
    if (!WriteJpegFile(vPixels.data(), kPage, kPage, sPath))
        throw std::runtime_error("cannot write the atlas page");
}

// The atlas (one 256 x 256 page, 16 frames of the size in a 4 x 4 grid) and a module
// of the sprites spread over the screen, cycling through the frames.
void WriteSprites(const BenchFolder& folder, int iSprites, int iSize)
{
    WritePage(folder.PathOf("assets/textures/bench_page.jpg"));
    std::ofstream atlas(folder.PathOf("assets/textures/bench.xml"));
    atlas << "<frametexture>\n";
    for (int i = 0; i < kFrames; ++i)
        atlas << "<frame texture=\"bench_page\" left=\"" << i % 4 * iSize << "\" top=\"" << i / 4 * iSize
              << "\" widht=\"" << iSize << "\" height=\"" << iSize << "\" x=\"" << iSize / 2 << "\" y=\""
              << iSize / 2 << "\"/>\n";
    atlas << "</frametexture>\n";
    std::ofstream xml(folder.PathOf("assets/levels/mod_sprites.xml"));
    xml << "<module name=\"mod_sprites\"><objs><obj name=\"wrapper\"><obj name=\"sprites\">\n";
    for (int i = 0; i < iSprites; ++i)
        xml << "<spr name=\"s" << i << "\" res=\"assets/textures/bench\" frame=\"" << i % kFrames
            << "\" pos_x=\"" << i * 37 % kScreenW << "\" pos_y=\"" << i * 53 % kScreenH << "\"/>\n";
    xml << "</obj></obj></objs></module>\n";
    folder.Write("assets/levels/mod_sprites.lua", "-- name=mod_sprites\n");
}

// Every sprite circles away from its place and back, at one of four speeds.
void StartMoving(bV_Object* pSprites)
{
    for (int i = 0; i < pSprites->CountChildren(false); ++i)
    {
        const float fPeriod = 1.0f + 0.25f * static_cast<float>(i % 4);
        const float aKeys[] = {0.0f, 0.0f, 0.0f, 0.0f,    fPeriod / 3.0f, 0.0f, 40.0f, 0.0f,
                               2.0f * fPeriod / 3.0f, 0.0f, 20.0f, 30.0f, fPeriod, 0.0f, 0.0f, 0.0f};
        pSprites->GetChild(i)->Animate(kAnimParamPosXY, true, true, bV_DataScriptFunction(), aKeys, 16);
    }
}

void BM_MovingSprites(benchmark::State& state)
{
    const int iSprites = static_cast<int>(state.range(0));
    GlWindow window;
    if (!window.Open(state, "sprite bench"))
        return;
    BenchFolder folder;
    WriteSprites(folder, iSprites, static_cast<int>(state.range(1)));
    folder.Enter();
    RegisterObjectType("obj", [] { return new bV_Object(); });
    RegisterObjectType("spr", [] { return new bV_Sprite(); });
    BenchScene bench(window.Device());
    LoadModule("assets/levels/mod_sprites");
    bV_Object* pSprites = bench.Scene().GetStorage()->FindChild("sprites", false);
    if (!pSprites || pSprites->CountChildren(false) != iSprites)
        return state.SkipWithError("the module did not load whole");
    bench.Scene().AddToOrigin(pSprites);
    StartMoving(pSprites);
    bV_Render_Impl render(window.Device());
    render.Init(kScreenW, kScreenH);
    RunSceneFrames(state, bench.Scene(), render, window.Device());
    CountDrawCalls(state);
    CountFramesPerSecond(state);
}
BENCHMARK(BM_MovingSprites)
    ->ArgNames({"sprites", "size"})
    ->ArgsProduct({{1000, 10000, 50000}, {64, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
