#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
