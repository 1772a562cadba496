#pragma once

#include "platform/engine/bV_DisplayMode.h"

class bV_Render;

// Hooks around the drawing of each frame and display-mode changes. A false from
// BeforeDraw skips the scene for that frame; a false from CanChangeDisplayMode
// refuses a display-mode toggle.
class bV_DrawListener
{
public:
    // Leaves the engine's lists, so that no walk reaches a destroyed listener.
    virtual ~bV_DrawListener();
    virtual bool BeforeDraw(bV_Render* pRender) { (void)pRender; return true; }
    virtual void AfterDraw(bV_Render* pRender) { (void)pRender; }
    virtual void OnDeviceReset() {}
    virtual bool CanChangeDisplayMode(bool bFullscreen) { (void)bFullscreen; return true; }
    virtual void OnDisplayModeToggled(bool bFullscreen) { (void)bFullscreen; }
    virtual void OnDisplayModeSet(const bV_DisplayMode& mode) { (void)mode; }
};
