/*
 * Feeds an animation resource the files it names and then drives it through a fixed schedule of
 * frames. PutFuzzAnimationCompanions copies a set of source-tree files into the memory files; the
 * files are read once per process and cached. PlayFuzzAnimation loads the resource and plays a
 * second of frames with "playing" set. It then plays each requested function and each function the
 * animation lists under "anim_funcs", a second apiece. Both go through the single FuzzEngine, so
 * the companions must be among the memory files before PlayFuzzAnimation loads the resource.
 */
#include "support/FuzzAnimation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/math/bV_FrameInfo.h"
#include "core/math/bV_RenderState.h"
#include "effects/anim/bV_Animation.h"
#include "support/FuzzEngine.h"

namespace
{
// One fixed file: the name it is stored under and its bytes, read from the source tree.
struct Companion
{
    const char* sName;  // in the animation's folder, or the font's path
    std::vector<uint8_t> vBytes;
};

// The frame animation's atlas is the sample item atlas under the lantern's atlas
// name; the bat, the sailor and the cut-out seeds name their textures; the cut-out
// seeds' text uses the font seed.
std::vector<Companion> LoadCompanions()
{
    // The font's name begins with "assets/", so PutFuzzAnimationCompanions stores it at that path
    // as it stands rather than under the animation folder.
    std::vector<Companion> vFiles = {
        {"lantern_atlas.xml", FuzzEngine::ReadSourceFile("assets/textures/items.xml")},
        {"items_page.png", FuzzEngine::ReadSourceFile("assets/textures/items_page.png")},
        {"bat_wing.png", FuzzEngine::ReadSourceFile("assets/anims/bat/bat_wing.png")},
        {"bat_body.png", FuzzEngine::ReadSourceFile("assets/anims/bat/bat_body.png")},
        {"sailor_arm.png", FuzzEngine::ReadSourceFile("assets/anims/sailor/sailor_arm.png")},
        {"sailor_head.png", FuzzEngine::ReadSourceFile("assets/anims/sailor/sailor_head.png")},
        {"sailor_torso.png", FuzzEngine::ReadSourceFile("assets/anims/sailor/sailor_torso.png")},
        {"sailor_pipe.png", FuzzEngine::ReadSourceFile("assets/anims/sailor/sailor_pipe.png")},
        {"sailor_scarf.png", FuzzEngine::ReadSourceFile("assets/anims/sailor/sailor_scarf.png")},
        {"sailor_smoke.png", FuzzEngine::ReadSourceFile("assets/anims/sailor/sailor_smoke.png")},
        {"part.png", FuzzEngine::ReadSourceFile("assets/effects/sparkle.png")},
        {"glow.png", FuzzEngine::ReadSourceFile("assets/effects/glow.png")},
        {"assets/fonts/sans.bvfnt", FuzzEngine::ReadSourceFile("fuzz/corpus/font/box.bvfnt")},
    };
    // ReadSourceFile yields no bytes for a file it cannot read, so a missing companion aborts the
    // process at once rather than letting inputs load without it.
    for (const Companion& file : vFiles)
        if (file.vBytes.empty())
            std::abort();
    return vFiles;
}

// Thirty frames of 1/30 s each, about one second; frame i reports i/30 as its time, so the last
// one is at about 0.967 s, and every update is followed by a draw on the renderer that draws
// nothing.
void PlayFrames(bV_Animation& animation)
{
    for (int i = 0; i < 30; ++i)
    {
        animation.Update(bV_FrameInfo(1.0f / 30.0f, 1.0f / 30.0f, static_cast<float>(i) / 30.0f));
        animation.Draw(&FuzzEngine::Get().Render(), bV_RenderState());
    }
}
} // namespace

void PutFuzzAnimationCompanions(const std::string& sFolder)
{
    // Read on the first call only; later calls reuse these bytes, while the memory files, cleared
    // after every input, are filled again each time.
    static const std::vector<Companion> s_vCompanions = LoadCompanions();
    for (const Companion& file : s_vCompanions)
    {
        const std::string sName = file.sName;
        // rfind at position 0 tests for a prefix: "assets/fonts/sans.bvfnt" is kept as it is,
        // while "bat_wing.png" with folder "assets/fuzz" becomes "assets/fuzz/bat_wing.png".
        const std::string sPath = sName.rfind("assets/", 0) == 0 ? sName : sFolder + "/" + sName;
        FuzzEngine::Get().Files().Put(sPath, file.vBytes.data(), file.vBytes.size());
    }
}

void PlayFuzzAnimation(const std::string& sRes, const std::vector<std::string>& vFunctions)
{
    bV_Animation animation("fuzz");
    animation.SetRes(sRes);
    animation.LoadGraphic();
    // Without an implementation the resource did not load, and nothing else is driven.
    if (!animation.GetImpl())
        return;
    bV_DataTable playing;
    playing.SetBool("playing", true);
    animation.SetProperties(playing);
    PlayFrames(animation);

    // At most the first eight requested names are taken; with twelve given, the last four are
    // dropped.
    std::vector<std::string> vPlay(vFunctions.begin(), vFunctions.begin() + std::min<size_t>(vFunctions.size(), 8));
    bV_DataTable properties;
    animation.GetProperties(properties, true);
    const bV_Data* pNames = properties.Get("anim_funcs");
    const bV_DataArray* pArray = pNames ? pNames->AsArray() : nullptr;
    // Likewise at most eight of the animation's own listed functions; a missing or non-array
    // "anim_funcs" adds none.
    for (unsigned i = 0; pArray && i < pArray->Count() && i < 8; ++i)
        vPlay.push_back(pArray->At(i)->ToString());
    for (const std::string& sFunction : vPlay)
    {
        // Requested names come first, then the animation's own, each played with an empty script
        // function and followed by a second of frames.
        animation.Play(sFunction, bV_DataScriptFunction());
        PlayFrames(animation);
    }
}
