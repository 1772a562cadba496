/*
 * Encodes bytes as Base64 text and decodes such text back to bytes. The encoder packs each three
 * bytes into a 24-bit group and emits four 6-bit alphabet characters, padding a last group of one
 * or two bytes with '='. The decoder gathers 6-bit values until four of them make three bytes, and
 * stops at the first character DecodeChar rejects.
 */
#include "core/data/bV_Base64.h"

#include <cstdint>

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1.
int DecodeChar(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
}

std::string Base64Encode(const std::string& sBytes)
{
    std::string sOut;
    // Every started three-byte group yields four characters: 5 bytes reserve (5 + 2) / 3 * 4 = 8.
    sOut.reserve((sBytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= sBytes.size(); i += 3)
    {
        const uint32_t uGroup = (static_cast<uint8_t>(sBytes[i]) << 16) |
                                (static_cast<uint8_t>(sBytes[i + 1]) << 8) | static_cast<uint8_t>(sBytes[i + 2]);
        sOut += kAlphabet[(uGroup >> 18) & 63];
        sOut += kAlphabet[(uGroup >> 12) & 63];
        sOut += kAlphabet[(uGroup >> 6) & 63];
        sOut += kAlphabet[uGroup & 63];
    }
    const size_t uLeft = sBytes.size() - i;
    if (uLeft > 0)
    {
        // A one-byte tail gives two characters and "==", a two-byte tail three characters and one
        // '='; the missing low bits count as zero.
        uint32_t uGroup = static_cast<uint8_t>(sBytes[i]) << 16;
        if (uLeft == 2)
            uGroup |= static_cast<uint8_t>(sBytes[i + 1]) << 8;
        sOut += kAlphabet[(uGroup >> 18) & 63];
        sOut += kAlphabet[(uGroup >> 12) & 63];
        sOut += uLeft == 2 ? kAlphabet[(uGroup >> 6) & 63] : '=';
        sOut += '=';
    }
    return sOut;
}

std::string Base64Decode(const std::string& sText)
{
    std::string sOut;
    uint32_t uGroup = 0;
    int iChars = 0;
    for (const char c : sText)
    {
        const int iValue = DecodeChar(static_cast<unsigned char>(c));
        if (iValue < 0)
            break;
        uGroup = (uGroup << 6) | static_cast<uint32_t>(iValue);
        if (++iChars == 4)
        {
            sOut += static_cast<char>((uGroup >> 16) & 0xFF);
            sOut += static_cast<char>((uGroup >> 8) & 0xFF);
            sOut += static_cast<char>(uGroup & 0xFF);
            uGroup = 0;
            iChars = 0;
        }
    }
    // A final group of n characters (2 or 3) carries n - 1 bytes.
    if (iChars >= 2)
    {
        // Shifts the partial group up as if the missing characters were zero. With 3 characters,
        // 18 bits become 24 and the top two bytes are kept; a lone leftover character yields
        // nothing.
        uGroup <<= 6 * (4 - iChars);
        sOut += static_cast<char>((uGroup >> 16) & 0xFF);
        if (iChars == 3)
            sOut += static_cast<char>((uGroup >> 8) & 0xFF);
    }
    return sOut;
}
