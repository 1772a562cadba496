#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <locale.h>

// Numbers to text and back, always in the "C" notation ('.' as the decimal point)
// whatever locale the user runs under: saves and configuration files must read
// the same everywhere.

// atoi: leading blanks, a sign and digits; 0 when there are none; a value
// beyond the 32-bit range is held at its limit.
int32_t TextToInt(const char* sText);

// atof: the longest leading part that reads as a number; 0 when there is none.
double TextToDouble(const char* sText);

// Reads a number from the start of [pBegin, pEnd) like TextToDouble; answers how
// many characters it used, 0 when nothing converts.
size_t ReadDoublePrefix(const char* pBegin, const char* pEnd, double& dOut);

// printf's "%d" / "%lld".
std::string FormatInt(int64_t lValue);

// printf's "%.*g" with iPrecision significant digits ("%g" for 6).
std::string FormatGeneral(double dValue, int iPrecision = 6);

// printf's "%f".
std::string FormatFixed(double dValue);

// While it lives, printf-family calls of the calling thread format numbers in the
// "C" notation (for texts built from formats in code, such as log lines and
// exception messages); the thread's own locale comes back afterwards.
class bV_CLocaleScope
{
public:
    bV_CLocaleScope();
    ~bV_CLocaleScope();
    bV_CLocaleScope(const bV_CLocaleScope&) = delete;
    bV_CLocaleScope& operator=(const bV_CLocaleScope&) = delete;

private:
    locale_t m_previous = static_cast<locale_t>(0);
};
