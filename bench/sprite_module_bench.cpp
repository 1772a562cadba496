// Sprites as a game has them: a module of N sprite objects of one atlas page, loaded
// from its XML file, each moving along a looping property animation, updated and
// drawn every frame by the scene on the GL device of a window (run under a virtual
// display) and presented. Beside sprite_bench, which draws the same kind of scene
// straight through the renderer, this adds the scene's part: the update with the
// animations, the draw walk with its render states, the atlas frames. The figure is
// the wall time of a whole frame and the frames per second that gives, for N = 1,000,
// 10,000 and 50,000 sprites of 64 x 64 and of 2 x 2 pixels.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files/bV_FileManager.h"
#include "core/script/bV_ScriptHub.h"
#include "host/gpu/gl/gl_device.h"
#include "host/window.h"
#include "platform/render/bV_Render_Impl.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "platform/texture/bV_JpegWriter.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/module/bV_Module.h"
#include "scene/sprite/bV_Sprite.h"
#include "scene/tween/bV_AnimParam.h"

namespace fs = std::filesystem;
namespace gpu = bvhost::gpu;

namespace
{
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
constexpr int kPage = 256;
constexpr int kFrames = 16;

// A working folder with the atlas (one 256 x 256 page, 16 frames of the size in a
// 4 x 4 grid) and a module of the sprites spread over the screen, cycling through
// the frames.
class SpriteFolder
{
public:
    SpriteFolder(int iSprites, int iSize)
    {
        std::string sTemplate = (fs::temp_directory_path() / "bvbench-XXXXXX").string();
        if (!::mkdtemp(sTemplate.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_sRoot = sTemplate;
        m_oldCwd = fs::current_path();
        fs::create_directories(m_sRoot + "/assets/textures");
        fs::create_directories(m_sRoot + "/assets/levels");
        WritePage(m_sRoot + "/assets/textures/bench_page.jpg");
        std::ofstream atlas(m_sRoot + "/assets/textures/bench.xml");
        atlas << "<frametexture>\n";
        for (int i = 0; i < kFrames; ++i)
            atlas << "<frame texture=\"bench_page\" left=\"" << i % 4 * iSize << "\" top=\"" << i / 4 * iSize
                  << "\" widht=\"" << iSize << "\" height=\"" << iSize << "\" x=\"" << iSize / 2 << "\" y=\""
                  << iSize / 2 << "\"/>\n";
        atlas << "</frametexture>\n";
        std::ofstream xml(m_sRoot + "/assets/levels/mod_sprites.xml");
        xml << "<module name=\"mod_sprites\"><objs><obj name=\"wrapper\"><obj name=\"sprites\">\n";
        for (int i = 0; i < iSprites; ++i)
            xml << "<spr name=\"s" << i << "\" res=\"assets/textures/bench\" frame=\"" << i % kFrames
                << "\" pos_x=\"" << i * 37 % kScreenW << "\" pos_y=\"" << i * 53 % kScreenH << "\"/>\n";
        xml << "</obj></obj></objs></module>\n";
        std::ofstream(m_sRoot + "/assets/levels/mod_sprites.lua") << "-- name=mod_sprites\n";
        fs::current_path(m_sRoot);
        m_files.Init();
    }
    ~SpriteFolder()
    {
        std::error_code ec;
        fs::current_path(m_oldCwd, ec);
        fs::remove_all(m_sRoot, ec);
    }

private:
    static void WritePage(const std::string& sPath)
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

    std::string m_sRoot;
    fs::path m_oldCwd;
    bV_FileManager m_files;
};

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
    const int iSize = static_cast<int>(state.range(1));
    bvhost::Window window;
    bvhost::WindowSpec spec;
    spec.sTitle = "sprite bench";
    spec.iWidth = kScreenW;
    spec.iHeight = kScreenH;
    std::unique_ptr<gpu::Device> pDevice;
    if (!window.Create(spec) || gpu::Failed(gpu::CreateGlDevice(window, {kScreenW, kScreenH, false}, pDevice)))
    {
        state.SkipWithError("no GL device (run under a display)");
        return;
    }
    SetTextureDevice(pDevice.get());
    {
        SpriteFolder folder(iSprites, iSize);
        RegisterObjectType("obj", [] { return new bV_Object(); });
        RegisterObjectType("spr", [] { return new bV_Sprite(); });
        bV_ResHub hub;
        SetResHub(&hub);
        bV_ScriptHub scripts;
        bV_ScriptHub::Set(&scripts);
        {
            bV_SceneManager scene;
            LoadModule("assets/levels/mod_sprites");
            bV_Object* pSprites = scene.GetStorage()->FindChild("sprites", false);
            if (!pSprites || pSprites->CountChildren(false) != iSprites)
                state.SkipWithError("the module did not load whole");
            else
            {
                scene.AddToOrigin(pSprites);
                StartMoving(pSprites);
                bV_Render_Impl render(pDevice.get());
                render.Init(kScreenW, kScreenH);
                const bV_FrameInfo frame(1.0f / 60.0f, 1.0f / 60.0f, 0.0f);
                for (auto _ : state)
                {
                    scene.Update(frame);
                    render.BeginFrame();
                    render.BeginDraw();
                    scene.Draw(&render);
                    render.EndDraw();
                    render.EndFrame();
                    pDevice->Present();
                }
                state.counters["draw_calls"] = bV_Render::GetNumDrawCalls();
                state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
            }
        }
        bV_ScriptHub::Set(nullptr);
        hub.Clear();
        SetResHub(nullptr);
    }
    SetTextureDevice(nullptr);
}
BENCHMARK(BM_MovingSprites)
    ->ArgNames({"sprites", "size"})
    ->ArgsProduct({{1000, 10000, 50000}, {64, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
