/*
 * Builds the screensaver's command line from argv and reads the mode from it. For example, {"scr",
 * "/p", "1234"} gives "/p 1234", which means Preview.
 */
#include "bG_CommandLine.h"

std::string JoinCommandLine(int iArgc, const char* const* pArgv)
{
    std::string sLine;
    // Starts at 1, so the program's own path never enters the line.
    for (int i = 1; i < iArgc; ++i)
    {
        if (i > 1)
            sLine += ' ';
        sLine += pArgv[i];
    }
    if (sLine.size() > kCommandLineSize)
        sLine.resize(kCommandLineSize);
    return sLine;
}

bG_ScreensaverMode ParseCommandLine(const std::string& sCommandLine)
{
    // Checked first, so "/p /c" still means Settings.
    if (sCommandLine.find("/c") != std::string::npos)
        return bG_ScreensaverMode::Settings;
    if (sCommandLine.find("/p") != std::string::npos)
        return bG_ScreensaverMode::Preview;
    return bG_ScreensaverMode::Run;
}
