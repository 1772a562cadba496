#include "core/log/bV_Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/files/bV_FileManager.h"
#include "core/values/bV_NumberText.h"

namespace
{
// Set while a line is being written: a failure reported by the file manager
// during that write would otherwise try to write to the same log again.
bool g_bWritingLine = false;
}

void Log(const char* sFormat, ...)
{
    if (!sFormat)
        return;
    std::vector<char> vBuffer;
    int iLength = 0;
    {
        // Numbers read the same whatever locale the program runs in.
        bV_CLocaleScope cLocale;
        va_list args;
        va_start(args, sFormat);
        va_list argsCopy;
        va_copy(argsCopy, args);
        iLength = std::vsnprintf(nullptr, 0, sFormat, args);
        va_end(args);
        if (iLength >= 0)
        {
            vBuffer.resize(static_cast<size_t>(iLength) + 1);
            std::vsnprintf(vBuffer.data(), vBuffer.size(), sFormat, argsCopy);
        }
        va_end(argsCopy);
    }
    if (iLength >= 0)
        WriteLogLine(std::string(vBuffer.data(), static_cast<size_t>(iLength)));
}

bool WriteLogLine(const std::string& sText)
{
    bV_FileManager* pManager = GetFileManager();
    if (!pManager || g_bWritingLine)
        return false;
    g_bWritingLine = true;
    const bool bStored = pManager->AppendLogLine(sText);
    g_bWritingLine = false;
    return bStored;
}
