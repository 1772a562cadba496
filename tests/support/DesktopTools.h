#pragma once

#include <string>

// What the desktop's own tools (xprop and xwininfo, from x11-utils) report about
// windows and screens, so that tests compare the engine's view with the X server's.

// Everything a shell command writes to its standard output; "" when it cannot run.
std::string CommandOutput(const std::string& sCommand);

// Whether xprop is installed; a test that needs it skips without it.
bool HasXprop();
// One property of the window with that name, as xprop prints it with the format,
// e.g. XProperty(sTitle, "_NET_WM_ICON", "32c").
std::string XProperty(const std::string& sWindowName, const std::string& sProperty, const std::string& sFormat);
