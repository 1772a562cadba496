// The graphics of a cut-out animation's sub-object: its texture, its text's font and
// its particle system's textures, loaded and released with its children's.

#include <cmath>

#include "effects/anim/bV_ComplexAnimRecords.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "platform/resources/bV_ResHub.h"
#include "scene/text/bV_Text.h"

using Res = bV_ComplexAnimRes;

void Res::SAnimObject::LoadTexture(const std::string& sFolder)
{
    bV_ResHub* pHub = GetResHub();
    if (res.empty() || !pHub)
        return;
    // Paths from the assets root stand as they are; others are relative to the file.
    const std::string sPath = res.compare(0, 6, "assets") == 0 ? res : sFolder + res;
    texture = pHub->GetTexture(sPath);
}

void Res::SAnimObject::LoadGraphic(const std::string& sFolder)
{
    LoadTexture(sFolder);
    if (text)
        text->LoadGraphicRecursive();
    if (particleSystem)
    {
        particleSystem->SetResFolder(sFolder);
        // A system that takes over its sub-object's scale spawns at the scale it is drawn with.
        const float fSavedX = particleSystem->GetSpawnScaleX();
        const float fSavedY = particleSystem->GetSpawnScaleY();
        bool bScaleX = false;
        bool bScaleY = false;
        HasScaleDependency(bScaleX, bScaleY);
        const bV_Mat4& m = curState.worldMatrix;
        particleSystem->SetSpawnScale(bScaleX ? std::hypot(m.m[0], m.m[1]) : fSavedX,
                                      bScaleY ? std::hypot(m.m[4], m.m[5]) : fSavedY);
        particleSystem->LoadGraphic();
        particleSystem->SetSpawnScale(fSavedX, fSavedY);
    }
    for (const auto& pChild : children)
        pChild->LoadGraphic(sFolder);
}

void Res::SAnimObject::UnloadGraphic()
{
    texture.reset();
    if (text)
        text->UnloadGraphicRecursive();
    if (particleSystem)
        particleSystem->UnloadGraphic();
    for (const auto& pChild : children)
        pChild->UnloadGraphic();
}
