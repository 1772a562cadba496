#pragma once

#include <cstdint>
#include <vector>

// Ogg files changed byte by byte in a test (a header field made absurd) keep
// pages that the reader accepts: each page's checksum is computed again.
void RepairOggChecksums(std::vector<std::uint8_t>& vFile);
