#pragma once

#include <functional>
#include <memory>
#include <string>

class bV_Drawable;

// What a cursor's game image is made of; its files decide (bV_Cursor::Load).
enum class bV_CursorImageKind
{
    Animation, // name + ".xml" or ".anm": an animation that plays "DoAnim"
    Sprite,    // name + ".png": a still picture
};

// Makes a cursor image ready to draw, or null when it cannot. The images are scene
// objects, whose types live above the platform, so the engine's assembly registers
// the maker; without one every cursor is a cursor without an image.
using bV_CursorImageMaker = std::function<std::unique_ptr<bV_Drawable>(const std::string& sName, bV_CursorImageKind eKind)>;

void SetCursorImageMaker(bV_CursorImageMaker maker);
