#include "support/SaveText.h"

#include <cstdio>

std::string Checksummed(const std::string& sText)
{
    long long llSum = 0;
    for (const unsigned char c : sText)
        llSum += c;
    char aHeader[24]; // room for any long long, though the sum takes 16 digits
    std::snprintf(aHeader, sizeof aHeader, "%.16lld", llSum);
    return aHeader + sText;
}
