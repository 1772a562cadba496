#pragma once

#include <string>

// What the desktop's own tools (xprop and xwininfo, from x11-utils) report about
// windows and screens, so that tests compare the engine's view with the X server's.

// Everything a shell command writes to its standard output; "" when it cannot run.
std::string CommandOutput(const std::string& sCommand);

// Whether xprop is installed; a test that needs it skips without it.
bool HasXprop();
// One property of the window with that name, as xprop prints it with the format,
// e.g. XProperty(sTitle, "_NET_WM_ICON", "32c"), once it reads as expected (begins
// with sExpected): the X server takes a window's requests in its own time, and
// xprop's search by name, which walks every window of the display, fails when
// another program's window goes meanwhile. The last reading when it never does,
// after a bound far beyond any machine's load.
std::string XProperty(const std::string& sWindowName, const std::string& sProperty, const std::string& sFormat,
                      const std::string& sExpected);
