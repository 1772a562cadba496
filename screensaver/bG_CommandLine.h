#pragma once

#include <string>

// What the system asks of a screensaver through its command line.
enum class bG_ScreensaverMode
{
    Settings, // "/c": the settings box
    Preview,  // "/p": a preview inside the system's settings, which this screensaver does not draw
    Run,      // anything else ("/s" normally): run full screen
};

// The command line as the system hands it to a screensaver: the arguments after the
// program's name, joined by blanks, at most kCommandLineSize bytes. The program's
// own path is never part of it (a folder named "c" would read as "/c").
constexpr size_t kCommandLineSize = 1024;
std::string JoinCommandLine(int iArgc, const char* const* pArgv);

// "/c" anywhere wins over "/p" anywhere; both are case-sensitive.
bG_ScreensaverMode ParseCommandLine(const std::string& sCommandLine);
