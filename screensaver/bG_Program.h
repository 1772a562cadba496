#pragma once

#include <string>

// The screensaver program once its command line has been read: the settings box,
// nothing for a preview, or the screensaver itself. Answers the exit code: 0, or 1
// when the assets are damaged or no window could be opened.
int RunScreensaverProgram(const std::string& sCommandLine);
