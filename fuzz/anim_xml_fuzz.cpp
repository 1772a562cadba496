// An animation description in XML: frame animations over an atlas and Flash-style
// timelines over textures. Each function the file names plays for a second of frames,
// drawn each frame.

#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/math/bV_FrameInfo.h"
#include "core/math/bV_RenderState.h"
#include "effects/anim/bV_Animation.h"
#include "support/FuzzEngine.h"

namespace
{
// The pictures the sample animations name, beside the fuzzed file: the frame
// animation's atlas (the sample item atlas under the lantern's atlas name) and the
// bat's textures.
struct Companion
{
    const char* sPath;
    std::vector<uint8_t> vBytes;
};

std::vector<Companion> LoadCompanions()
{
    std::vector<Companion> vFiles = {
        {"assets/anims/fuzz/lantern_atlas.xml", FuzzEngine::ReadSourceFile("assets/textures/items.xml")},
        {"assets/anims/fuzz/items_page.png", FuzzEngine::ReadSourceFile("assets/textures/items_page.png")},
        {"assets/anims/fuzz/bat_wing.png", FuzzEngine::ReadSourceFile("assets/anims/bat/bat_wing.png")},
        {"assets/anims/fuzz/bat_body.png", FuzzEngine::ReadSourceFile("assets/anims/bat/bat_body.png")},
    };
    for (const Companion& file : vFiles)
        if (file.vBytes.empty())
            std::abort();
    return vFiles;
}

void PlayFrames(bV_Animation& animation, FuzzRun& run)
{
    for (int i = 0; i < 30; ++i)
    {
        animation.Update(bV_FrameInfo(1.0f / 30.0f, 1.0f / 30.0f, static_cast<float>(i) / 30.0f));
        animation.Draw(&run.Render(), bV_RenderState());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static const std::vector<Companion> s_vCompanions = LoadCompanions();
    FuzzRun run;
    for (const Companion& file : s_vCompanions)
        run.Files().Put(file.sPath, file.vBytes.data(), file.vBytes.size());
    run.Files().Put("assets/anims/fuzz/anim.xml", pData, uSize);

    bV_Animation animation("fuzz");
    animation.SetRes("assets/anims/fuzz/anim");
    animation.LoadGraphic();
    if (!animation.GetImpl())
        return 0;
    bV_DataTable playing;
    playing.SetBool("playing", true);
    animation.SetProperties(playing);
    PlayFrames(animation, run);

    tinyxml2::XMLDocument document;
    document.Parse(reinterpret_cast<const char*>(pData), uSize);
    const tinyxml2::XMLElement* pRoot = document.RootElement();
    int iPlayed = 0;
    for (const auto* pFunction = pRoot ? pRoot->FirstChildElement("function") : nullptr; pFunction && iPlayed < 8;
         pFunction = pFunction->NextSiblingElement("function"), ++iPlayed)
    {
        animation.Play(pFunction->Attribute("name") ? pFunction->Attribute("name") : "", bV_DataScriptFunction());
        PlayFrames(animation, run);
    }
    return 0;
}
