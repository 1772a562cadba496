/*
 * Walks the pages of an Ogg byte stream in place and recomputes each page's CRC through libogg.
 * ClaimVorbisRate overwrites the rate field of the first Vorbis identification header and then
 * repairs every page.
 */
#include "support/OggPages.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

void RepairOggChecksums(std::vector<std::uint8_t>& vFile)
{
    constexpr std::size_t kHeaderBytes = 27;
    std::size_t uAt = 0;
    while (uAt + kHeaderBytes <= vFile.size() && std::memcmp(&vFile[uAt], "OggS", 4) == 0)
    {
        // Byte 26 of a page header is its segment count, and the lacing bytes that follow add up
        // to the body length. The walk stops at the first page that lacks "OggS" or runs past the
        // end.
        const std::size_t uSegments = vFile[uAt + 26];
        const std::size_t uHeader = kHeaderBytes + uSegments;
        if (uAt + uHeader > vFile.size())
            return;
        std::size_t uBody = 0;
        for (std::size_t i = 0; i < uSegments; ++i)
            uBody += vFile[uAt + kHeaderBytes + i];
        if (uAt + uHeader + uBody > vFile.size())
            return;
        ogg_page page{&vFile[uAt], static_cast<long>(uHeader), &vFile[uAt + uHeader], static_cast<long>(uBody)};
        ogg_page_checksum_set(&page);
        uAt += uHeader + uBody;
    }
}

bool ClaimVorbisRate(std::vector<std::uint8_t>& vFile, std::uint32_t uRate)
{
    const char kIdentification[] = "\x01vorbis";
    const auto it = std::search(vFile.begin(), vFile.end(), kIdentification, kIdentification + 7);
    // The rate follows the packet type, "vorbis", the version and the channels.
    if (vFile.end() - it < 16)
        return false;
    // Written little-endian at offset 12 (7 bytes of type and name, 4 of version, 1 of channels):
    // 44100 = 0xAC44 gives 44, AC, 00, 00.
    for (int i = 0; i < 4; ++i)
        it[12 + i] = static_cast<std::uint8_t>(uRate >> (8 * i));
    RepairOggChecksums(vFile);
    return true;
}
