#pragma once

#include <cstddef>
#include <cstdint>

// Mutations for Ogg inputs. The Ogg layer drops every page whose checksum does not
// match, so a plain mutation almost never reaches the codec behind it. Here half of
// the mutations change the body of one page only, keeping the pages' framing; the
// other half change the input anywhere; then every page found whole gets its
// checksum computed again.
size_t MutateOggPages(uint8_t* pData, size_t uSize, size_t uMaxSize, unsigned int uSeed);

// The checksum of every page that stands whole in the bytes, computed again.
void RepairOggChecksums(uint8_t* pData, size_t uSize);
