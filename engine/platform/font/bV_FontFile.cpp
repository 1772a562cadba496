#include "platform/font/bV_FontFile.h"

#include "bv_settings.h"

namespace
{
// Quotients and remainders by the divisor setting, weighted and summed. Every term
// is bounded, so entries stay small however many blocks a file has.
int32_t StepValue(int32_t iValue)
{
    const int* d = bv_settings::kFontKeyStep;
    return (iValue / d[0]) % 251 + (iValue % d[1]) * 37 + ((iValue / d[2]) % d[3]) * 11 + (iValue % d[4]) * 5 + 1;
}
}

bV_FontKey::bV_FontKey()
{
    for (size_t i = 0; i < kFontKeyLength; ++i)
        m_aTable[i] = static_cast<unsigned char>(bv_settings::kFontKey[i]);
}

void bV_FontKey::Step()
{
    for (int32_t& rEntry : m_aTable)
        rEntry = StepValue(rEntry);
}

std::vector<uint8_t> ScrambleFont(const uint8_t* pFont, size_t uLength)
{
    std::vector<uint8_t> vFile;
    vFile.reserve(uLength + uLength / kFontKeyLength);
    bV_FontKey key;
    uint8_t uBlockSum = 0;
    for (size_t i = 0; i < uLength; ++i)
    {
        const size_t uPos = i % kFontKeyLength;
        if (uPos == 0)
            key.Step();
        const uint8_t uStored = static_cast<uint8_t>(pFont[i] + key.ByteAt(uPos));
        vFile.push_back(uStored);
        uBlockSum = static_cast<uint8_t>(uBlockSum + uStored);
        // The filler is never read back; the block's byte sum makes it look like the rest.
        if (uPos == kFontKeyLength - 1)
        {
            vFile.push_back(uBlockSum);
            uBlockSum = 0;
        }
    }
    return vFile;
}

std::vector<uint8_t> UnscrambleFont(const uint8_t* pFile, size_t uLength)
{
    std::vector<uint8_t> vFont;
    vFont.reserve(uLength);
    bV_FontKey key;
    // Starts past the end of a block, so the key is stepped before the first one.
    size_t uPos = kFontKeyLength + 1;
    for (size_t i = 0; i < uLength; ++i, ++uPos)
    {
        if (uPos > kFontKeyLength)
        {
            key.Step();
            uPos = 0;
        }
        if (uPos < kFontKeyLength)
            vFont.push_back(static_cast<uint8_t>(pFile[i] - key.ByteAt(uPos)));
    }
    return vFont;
}

namespace
{
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

constexpr size_t kSfntHeaderSize = 12;
constexpr size_t kSfntTableRecordSize = 16;
}

bool IsSfntCutShort(const uint8_t* pFont, size_t uLength)
{
    if (uLength < kSfntHeaderSize)
        return true;
    size_t uDirectory = 0;
    // A collection's header (12 bytes, then the offsets) names its first font's
    // directory; the engine reads face 0.
    if (ReadU32(pFont) == 0x74746366u)  // "ttcf"
    {
        if (uLength < kSfntHeaderSize + 4)
            return true;
        uDirectory = ReadU32(pFont + kSfntHeaderSize);
    }
    if (uDirectory > uLength - kSfntHeaderSize)
        return true;
    const size_t uTables = static_cast<size_t>(pFont[uDirectory + 4]) << 8 | pFont[uDirectory + 5];
    const size_t uRecords = uDirectory + kSfntHeaderSize;
    if (uTables * kSfntTableRecordSize > uLength - uRecords)
        return true;
    for (size_t i = 0; i < uTables; ++i)
    {
        const uint8_t* pRecord = pFont + uRecords + i * kSfntTableRecordSize;
        const uint64_t uEnd = static_cast<uint64_t>(ReadU32(pRecord + 8)) + ReadU32(pRecord + 12);
        if (uEnd > uLength)
            return true;
    }
    return false;
}
