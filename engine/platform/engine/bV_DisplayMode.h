#pragma once

#include <string>

// A display mode as an application asks for it: full screen or a window of the
// given client size, with the window title in UTF-8.
struct bV_DisplayMode
{
    bool fullscreen = false;
    int width = 0;
    int height = 0;
    std::string title;
};
