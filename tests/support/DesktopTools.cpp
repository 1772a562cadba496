/*
 * Runs shell commands and collects their output, so that tests can ask the desktop's tools about
 * windows. XProperty polls xprop until the output starts with the expected text or a minute has
 * passed.
 */
#include "support/DesktopTools.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

std::string CommandOutput(const std::string& sCommand)
{
    std::string sOutput;
    if (FILE* pPipe = popen(sCommand.c_str(), "r"))
    {
        char buffer[256];
        // The output is read in 256-byte pieces, so long lines arrive split but are joined again
        // in sOutput.
        while (std::fgets(buffer, sizeof buffer, pPipe))
            sOutput += buffer;
        pclose(pPipe);
    }
    return sOutput;
}

bool HasXprop()
{
    return std::system("command -v xprop >/dev/null 2>&1") == 0;
}

std::string XProperty(const std::string& sWindowName, const std::string& sProperty, const std::string& sFormat,
                      const std::string& sExpected)
{
    const std::string sCommand =
        "xprop -name '" + sWindowName + "' -notype -f " + sProperty + " " + sFormat + " " + sProperty + " 2>/dev/null";
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::string sOutput = CommandOutput(sCommand);
    // rfind at position 0 is a prefix test; an empty sExpected matches the first reading.
    while (sOutput.rfind(sExpected, 0) != 0 && std::chrono::steady_clock::now() < end)
    {
        // The command is rerun every 20 ms until the deadline, and the last reading is returned
        // either way.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sOutput = CommandOutput(sCommand);
    }
    return sOutput;
}
