#include "core/values/bV_Exception.h"

#include <cstdarg>
#include <cstdio>

#include "core/log/bV_Log.h"
#include "core/values/bV_NumberText.h"

bV_Exception::bV_Exception(const char* sFormat, ...)
{
    va_list args;
    va_start(args, sFormat);
    bV_CLocaleScope cLocale;
    // vsnprintf cuts a longer text at the buffer's end and always terminates it.
    if (sFormat)
        std::vsnprintf(m_sMessage, sizeof m_sMessage, sFormat, args);
    else
        m_sMessage[0] = '\0';
    va_end(args);
    Log("%s", m_sMessage);
}
