#pragma once

#include <string>
#include <vector>

#include "support/FileSandbox.h"

// A shell script that stands in for a desktop tool (xdg-open, gsettings) and
// records how it was run. Its folder comes first on PATH while the object lives.
class StandInProgram
{
public:
    StandInProgram(const std::string& sFolder, const std::string& sName, const std::string& sScript);

private:
    ScopedEnv m_path;
};

// The parts of a text written as NUL-terminated strings.
std::vector<std::string> SplitNul(const std::string& sText);
// Waits until the file exists; the limit (a minute) is for a program that never
// writes it, not for a busy machine that starts the program late.
bool WaitForFile(const std::string& sPath);
