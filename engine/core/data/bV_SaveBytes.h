#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Byte-level pieces of the save storage kinds: the byte sum of the checksum
// header and the scrambler.

// Sum of the bytes, each taken as 0..255. Kept in 64 bits so that no file size
// makes it wrap.
int64_t ByteSum(const uint8_t* pBytes, size_t uLength);

// Length of the header in front of a checksummed file's payload.
inline constexpr size_t kChecksumHeaderSize = 16;

// The header of a checksummed file: the sum as decimal digits, left-padded with '0'.
std::string FormatChecksumHeader(int64_t iSum);

// True when the header bytes, read as a decimal number the way the C library's
// atol reads text, equal the byte sum of the payload.
bool MatchesChecksumHeader(const uint8_t* pHeader, const uint8_t* pPayload, size_t uPayloadLength);

// Number of entries of the scrambler's key table.
inline constexpr int kSaveKeyTableSize = 512;

// Fills the key table from the key setting; the number of entries used.
int BuildSaveKey(int32_t* pTable);

// Replaces each of the first iCount entries, in order, by a fixed function of
// its index plus its value.
void StepSaveKey(int32_t* pTable, int iCount);

// Scrambles (bEncode) or unscrambles uLength bytes from pSource into pDest, which
// may be the same memory. Every call starts from a freshly built key, so each
// file is scrambled on its own.
void ScrambleSaveData(const uint8_t* pSource, uint8_t* pDest, size_t uLength, bool bEncode);
