/*
 * Puts a script under a given name in a folder that goes first on PATH, and gives tests helpers to
 * read what such a script records: NUL-separated text, and a wait for its file.
 */
#include "support/StandInProgram.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace
{
std::string PathWith(const std::string& sFolder)
{
    const char* pPath = std::getenv("PATH");
    // With PATH unset or empty the folder stands alone, so the result never ends in a colon.
    return pPath && *pPath ? sFolder + ":" + pPath : sFolder;
}
} // namespace

StandInProgram::StandInProgram(const std::string& sFolder, const std::string& sName, const std::string& sScript)
    : m_path("PATH", PathWith(sFolder))
{
    const std::string sFile = sFolder + "/" + sName;
    WriteWholeFile(sFile, sScript);
    // owner_all replaces the file's permissions with read, write and execute for the owner, so the
    // shell can run it by name.
    std::filesystem::permissions(sFile, std::filesystem::perms::owner_all);
}

std::vector<std::string> SplitNul(const std::string& sText)
{
    std::vector<std::string> vParts;
    size_t uStart = 0;
    // Text after the last NUL is dropped: "a\0b\0" gives {"a", "b"}, "a\0b" gives {"a"}, and empty
    // text gives none.
    for (size_t uEnd = sText.find('\0'); uEnd != std::string::npos; uEnd = sText.find('\0', uStart))
    {
        vParts.push_back(sText.substr(uStart, uEnd - uStart));
        uStart = uEnd + 1;
    }
    return vParts;
}

bool WaitForFile(const std::string& sPath)
{
    // 6000 checks 10 ms apart make the one-minute limit.
    for (int i = 0; i < 6000; ++i)
    {
        if (std::filesystem::exists(sPath))
            return true;
        usleep(10000);
    }
    return false;
}
