/*
 * Checks that the screensaver mode comes from a lowercase "/c" or "/p" found anywhere in the
 * command line, with "/c" taking precedence. It also checks that the line is the arguments after
 * the program's name, joined by spaces and cut to kCommandLineSize characters.
 */
#include "bG_CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(ScreensaverCommandLine, ChoosesSettingsPreviewOrRun)
{
    struct Case
    {
        const char* line;
        bG_ScreensaverMode mode;
    };
    // Anything else, including uppercase switches, letters without a slash and the empty line,
    // falls back to Run; "/p /c" shows Settings winning over Preview.
    const Case vCases[] = {
        {"/c", bG_ScreensaverMode::Settings},
        {"/c:1234", bG_ScreensaverMode::Settings},
        {"/c 1234", bG_ScreensaverMode::Settings},
        {"-x/cy", bG_ScreensaverMode::Settings},
        {"/p /c", bG_ScreensaverMode::Settings},
        {"/p 5678", bG_ScreensaverMode::Preview},
        {"/p", bG_ScreensaverMode::Preview},
        {"/s", bG_ScreensaverMode::Run},
        {"", bG_ScreensaverMode::Run},
        {"/C", bG_ScreensaverMode::Run},
        {"/P 5678", bG_ScreensaverMode::Run},
        {"c p", bG_ScreensaverMode::Run},
    };
    for (const Case& c : vCases)
        EXPECT_EQ(ParseCommandLine(c.line), c.mode) << '"' << c.line << '"';
}

TEST(ScreensaverCommandLine, IsTheArgumentsAfterTheProgramsName)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> argv;
        std::string line;
    };
    const std::string sLong(kCommandLineSize + 10, 'x');
    const std::vector<Case> vCases = {
        {"a program under a folder named c", {"/home/c/carol/brimvault-screensaver", "/s"}, "/s"},
        {"a program under a folder named p", {"/p/brimvault-screensaver"}, ""},
        {"several arguments", {"scr", "/c:", "42"}, "/c: 42"},
        {"longer than the system passes", {"scr", sLong.c_str()}, sLong.substr(0, kCommandLineSize)},
    };
    for (const Case& c : vCases)
        EXPECT_EQ(JoinCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.line) << c.name;
    // The "/c" inside the program's path must not select Settings, because the name is dropped
    // before parsing.
    EXPECT_EQ(ParseCommandLine(JoinCommandLine(2, std::vector<const char*>{"/c/scr", "/s"}.data())),
              bG_ScreensaverMode::Run);
}
} // namespace
