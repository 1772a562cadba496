#pragma once

#include <cstdint>
#include <vector>

// Ogg files changed byte by byte in a test (a header field made absurd) keep
// pages that the reader accepts: each page's checksum is computed again.
void RepairOggChecksums(std::vector<std::uint8_t>& vFile);
// Makes the first Vorbis identification header of the file claim uRate, checksums
// repaired; false when the file has none.
bool ClaimVorbisRate(std::vector<std::uint8_t>& vFile, std::uint32_t uRate);
