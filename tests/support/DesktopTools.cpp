#include "support/DesktopTools.h"

#include <cstdio>
#include <cstdlib>

std::string CommandOutput(const std::string& sCommand)
{
    std::string sOutput;
    if (FILE* pPipe = popen(sCommand.c_str(), "r"))
    {
        char buffer[256];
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

std::string XProperty(const std::string& sWindowName, const std::string& sProperty, const std::string& sFormat)
{
    return CommandOutput("xprop -name '" + sWindowName + "' -notype -f " + sProperty + " " + sFormat + " " +
                         sProperty + " 2>/dev/null");
}
