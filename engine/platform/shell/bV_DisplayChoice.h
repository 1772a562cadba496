#pragma once

#include "platform/engine/bV_DisplayMode.h"

// What a desktop grants an application: full screen or a window, its size in
// pixels, and whether the widescreen layout is kept.
struct bV_DisplayChoice
{
    bool fullscreen = false;
    int width = 0;
    int height = 0;
    bool widescreen = false;
};

// The choice on a desktop of fDesktopWidth x fDesktopHeight for the wishes:
// - widescreen is kept only on a desktop wider than 4:3 and at least 1366 wide;
// - a window does not fit below 768 rows (full screen is forced) and is made small
//   (800 x 600, or 1068 x 600 widescreen) up to 800 rows;
// - full screen takes the desktop's size, a window 1024 x 768 or 1366 x 768.
// A desktop of unknown size (0 x 0, no display) gives 1024 x 768 without widescreen.
bV_DisplayChoice ChooseDisplay(float fDesktopWidth, float fDesktopHeight, bool bFullscreen, bool bWidescreen);

// Whether the desktop stands upright, which the layouts do not suit.
bool IsPortraitDesktop(float fDesktopWidth, float fDesktopHeight);

// The application's choice on the engine's desktop: mode.fullscreen comes in as the
// wish and leaves as granted, with the mode's size; rbWidescreen likewise. On a
// portrait desktop the player is warned, once per process.
void ChooseDisplayMode(bV_DisplayMode& mode, bool& rbWidescreen);
