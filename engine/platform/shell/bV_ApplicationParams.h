#pragma once

#include "core/math/bV_Rect.h"
#include "platform/engine/bV_DisplayMode.h"

// Where an application's root object goes in the window: its position and scale,
// which centre the layout's 1024 x 768 middle, and the layout it was made for.
struct bV_ApplicationParams
{
    float pos_x = 0.0f;
    float pos_y = 0.0f;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    bool widescreen = false;
};

// The placement for a picture of iWidth x iHeight pixels. The layout's height fills
// the picture. The normal layout's width fills it as well. The widescreen layout keeps
// its proportions on a picture at least as wide as 1366:768 (wider ones show bars at
// the sides); on a narrower picture its width is fitted to the picture's.
bV_ApplicationParams ComputeApplicationParams(int iWidth, int iHeight, bool bWidescreen);

// The placement for the display mode that the application chose, logged.
bV_ApplicationParams GetApplicationInfo(const bV_DisplayMode& mode, bool bWidescreen);

// The layout's area in the root object's own units: what the root crops its scene to.
bV_Rect GetLayoutCropRect(bool bWidescreen);
