#pragma once

#include "platform/engine/bV_ApplicationListener.h"
#include "platform/engine/bV_DisplayMode.h"
#include "platform/engine/bV_DrawListener.h"
#include "platform/engine/bV_InputListener.h"
#include "platform/engine/bV_ProcessListener.h"

// What a program hands to the engine: one object that is all four listeners and
// says which display mode to start in.
class bV_Application : public bV_ApplicationListener,
                       public bV_DrawListener,
                       public bV_InputListener,
                       public bV_ProcessListener
{
public:
    // Stops being the engine's current application.
    ~bV_Application() override;

    // The mode Start opens with.
    virtual bV_DisplayMode GetDisplayMode();
    // The mode to switch to when the display mode is toggled.
    virtual bV_DisplayMode GetDisplayModeFor(bool bFullscreen);
};
