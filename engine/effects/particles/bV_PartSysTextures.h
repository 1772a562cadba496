#pragma once

#include "platform/resources/bV_ResHub.h"

// The scripted and the parametric kinds keep one picture file for each emitter
// template or emitter, named by its "res". LoadFileTextures takes every one from the
// resource hub (none without a hub); ReleaseTextures lets them all go.
template <typename TEntries>
void LoadFileTextures(TEntries& entries)
{
    bV_ResHub* pHub = GetResHub();
    if (!pHub)
        return;
    for (auto& entry : entries)
        entry.texture = pHub->GetFileTexture(entry.res);
}

template <typename TEntries>
void ReleaseTextures(TEntries& entries)
{
    for (auto& entry : entries)
        entry.texture.reset();
}
