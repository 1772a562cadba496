#include "core/log/bV_Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void Log(const char* sFormat, ...)
{
    va_list args;
    va_start(args, sFormat);
    va_list argsCopy;
    va_copy(argsCopy, args);
    const int iLength = std::vsnprintf(nullptr, 0, sFormat, args);
    va_end(args);
    if (iLength < 0)
    {
        va_end(argsCopy);
        return;
    }
    std::vector<char> vBuffer(static_cast<size_t>(iLength) + 1);
    std::vsnprintf(vBuffer.data(), vBuffer.size(), sFormat, argsCopy);
    va_end(argsCopy);
    WriteLogLine(std::string(vBuffer.data(), static_cast<size_t>(iLength)));
}

void WriteLogLine(const std::string& sText)
{
    // Completed once the file manager is in place.
    (void)sText;
}
