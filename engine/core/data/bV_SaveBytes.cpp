#include "core/data/bV_SaveBytes.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "bv_settings.h"

namespace
{
bool IsCSpace(uint8_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads the header as atol would: leading blanks, a sign, then digits up to the
// first other character (or the end of the header).
int64_t ParseHeader(const uint8_t* pHeader)
{
    size_t i = 0;
    while (i < kChecksumHeaderSize && IsCSpace(pHeader[i]))
        ++i;
    bool bNegative = false;
    if (i < kChecksumHeaderSize && (pHeader[i] == '+' || pHeader[i] == '-'))
        bNegative = pHeader[i++] == '-';
    int64_t iValue = 0;
    for (; i < kChecksumHeaderSize && pHeader[i] >= '0' && pHeader[i] <= '9'; ++i)
        iValue = iValue * 10 + (pHeader[i] - '0');
    return bNegative ? -iValue : iValue;
}

// One step of the key: integer quotients and remainders by the divisor setting,
// weighted and summed. The result stays small (well inside 32 bits) for any
// entry, since the only unbounded term is divided.
int32_t StepValue(int64_t iValue)
{
    const int* d = bv_settings::kSaveKeyStep;
    const int64_t iStepped = iValue / d[0] + (iValue % d[1]) * 37 + ((iValue / d[2]) % d[3]) * 11 +
                             (iValue % d[4]) * 5 + (iValue / (d[1] * d[4])) % 29;
    return static_cast<int32_t>(iStepped);
}
}

int64_t ByteSum(const uint8_t* pBytes, size_t uLength)
{
    int64_t iSum = 0;
    for (size_t i = 0; i < uLength; ++i)
        iSum += pBytes[i];
    return iSum;
}

std::string FormatChecksumHeader(int64_t iSum)
{
    char aText[32];
    std::snprintf(aText, sizeof(aText), "%.16" PRId64, iSum);
    return std::string(aText, kChecksumHeaderSize);
}

bool MatchesChecksumHeader(const uint8_t* pHeader, const uint8_t* pPayload, size_t uPayloadLength)
{
    return ParseHeader(pHeader) == ByteSum(pPayload, uPayloadLength);
}

int BuildSaveKey(int32_t* pTable)
{
    const char* pKey = bv_settings::kSaveKey;
    const int iCount = static_cast<int>(std::strlen(pKey));
    for (int i = 0; i < iCount && i < kSaveKeyTableSize; ++i)
        pTable[i] = static_cast<unsigned char>(pKey[i]);
    return iCount < kSaveKeyTableSize ? iCount : kSaveKeyTableSize;
}

void StepSaveKey(int32_t* pTable, int iCount)
{
    for (int i = 0; i < iCount; ++i)
        pTable[i] = StepValue(static_cast<int64_t>(i) + pTable[i]);
}

void ScrambleSaveData(const uint8_t* pSource, uint8_t* pDest, size_t uLength, bool bEncode)
{
    std::array<int32_t, kSaveKeyTableSize> aTable{};
    const int iCount = BuildSaveKey(aTable.data());
    if (iCount <= 0)
    {
        if (pDest != pSource)
            std::memmove(pDest, pSource, uLength);
        return;
    }
    StepSaveKey(aTable.data(), iCount);
    StepSaveKey(aTable.data(), iCount);
    int iKey = 0;
    for (size_t j = 0; j < uLength; ++j)
    {
        const uint8_t uKey = static_cast<uint8_t>(aTable[iKey] & 0xFF);
        pDest[j] = static_cast<uint8_t>(bEncode ? pSource[j] + uKey : pSource[j] - uKey);
        if (++iKey == iCount)
        {
            StepSaveKey(aTable.data(), iCount);
            iKey = 0;
        }
    }
}
