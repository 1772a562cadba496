#include "core/values/bV_NumberText.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <system_error>

namespace
{
// One "C" locale for the whole process: the *_l conversions read with it
// regardless of what setlocale or uselocale chose.
locale_t CLocale()
{
    static const locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_locale;
}

std::string FromChars(char* pBegin, std::to_chars_result result)
{
    return result.ec == std::errc() ? std::string(pBegin, result.ptr) : std::string();
}
}

int32_t TextToInt(const char* sText)
{
    if (!sText)
        return 0;
    const long lValue = strtol_l(sText, nullptr, 10, CLocale());
    if (lValue > INT32_MAX)
        return INT32_MAX;
    if (lValue < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(lValue);
}

double TextToDouble(const char* sText)
{
    if (!sText)
        return 0.0;
    return strtod_l(sText, nullptr, CLocale());
}

size_t ReadDoublePrefix(const char* pBegin, const char* pEnd, double& dOut)
{
    // strtod needs a terminated text; number tokens are short, so a copy is cheap.
    const std::string sText(pBegin, pEnd);
    char* pStop = nullptr;
    const double dValue = strtod_l(sText.c_str(), &pStop, CLocale());
    const size_t uUsed = static_cast<size_t>(pStop - sText.c_str());
    if (uUsed != 0)
        dOut = dValue;
    return uUsed;
}

std::string FormatInt(int64_t lValue)
{
    char sBuffer[24];
    return FromChars(sBuffer, std::to_chars(sBuffer, sBuffer + sizeof sBuffer, lValue));
}

std::string FormatGeneral(double dValue, int iPrecision)
{
    char sBuffer[64];
    return FromChars(sBuffer, std::to_chars(sBuffer, sBuffer + sizeof sBuffer, dValue,
                                            std::chars_format::general, iPrecision));
}

std::string FormatFixed(double dValue)
{
    // The largest double has 309 integer digits; six decimals, a sign and a point follow.
    char sBuffer[330];
    return FromChars(sBuffer, std::to_chars(sBuffer, sBuffer + sizeof sBuffer, dValue,
                                            std::chars_format::fixed, 6));
}

bV_CLocaleScope::bV_CLocaleScope()
{
    if (const locale_t cLocale = CLocale())
        m_previous = uselocale(cLocale);
}

bV_CLocaleScope::~bV_CLocaleScope()
{
    if (m_previous)
        uselocale(m_previous);
}
