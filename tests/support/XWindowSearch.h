#pragma once

#include <functional>
#include <string>

struct _XDisplay;

// Looks at the windows of an X display as a user at that screen sees them. Windows
// are Xlib's ids.

// The window's title: _NET_WM_NAME in UTF-8, else the plain WM_NAME; "" when it has none.
std::string WindowTitle(_XDisplay* pDisplay, unsigned long window);
// Whether the window is of the engine's class.
bool IsEngineWindow(_XDisplay* pDisplay, unsigned long window);
// Whether the window is mapped and all its ancestors too.
bool IsShown(_XDisplay* pDisplay, unsigned long window);

// The first viewable window that bAccept takes, searched through the whole window tree;
// 0 when there is none. A window that goes away during the search fails its requests
// instead of ending the test program (Xlib's default handler exits).
unsigned long FindViewableWindow(_XDisplay* pDisplay, const std::function<bool(unsigned long)>& bAccept);
// The first viewable window of the engine's class; 0 when there is none.
unsigned long FindViewableEngineWindow(_XDisplay* pDisplay);
// The first viewable window titled sTitle; 0 when there is none. Tests find a message
// box so, which has no class of the engine's.
unsigned long FindViewableWindowTitled(_XDisplay* pDisplay, const std::string& sTitle);
