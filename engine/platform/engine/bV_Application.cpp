/*
 * Gives an application its default modes of 1024 x 768 and unhooks a dying application from the
 * engine.
 */
#include "platform/engine/bV_Application.h"

#include "platform/engine/Brimvault.h"

bV_DisplayMode bV_Application::GetDisplayMode()
{
    return bV_DisplayMode{true, 1024, 768, std::string()};
}

bV_DisplayMode bV_Application::GetDisplayModeFor(bool bFullscreen)
{
    return bV_DisplayMode{bFullscreen, 1024, 768, std::string()};
}

bV_Application::~bV_Application()
{
    Brimvault::ForgetApplication(this);
}
