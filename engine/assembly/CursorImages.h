#pragma once

#include <memory>
#include <string>

#include "platform/cursor/bV_CursorImage.h"

// The cursor's game images as scene objects: a sprite for a picture, an animation
// that plays its "DoAnim" function for an animated cursor. Neither belongs to a
// scene: the cursor updates and draws them itself.
std::unique_ptr<bV_Drawable> MakeCursorImage(const std::string& sName, bV_CursorImageKind eKind);

// Hands MakeCursorImage to the cursor manager.
void RegisterCursorImages();
