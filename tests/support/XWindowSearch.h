#pragma once

#include <string>

struct _XDisplay;

// The first viewable window on the display whose title (_NET_WM_NAME, else WM_NAME) is
// sTitle, searched through the whole window tree; 0 when there is none. Tests find a
// message box so, which has no class of the engine's.
unsigned long FindViewableWindowTitled(_XDisplay* pDisplay, const std::string& sTitle);
