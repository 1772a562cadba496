#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The UTF-8 form of a code: 1 to 4 bytes up to 0x10FFFF (surrogate codes included,
// in 3 bytes); empty above.
std::string EncodeUtf8(uint32_t uCode);

// The codes of a UTF-8 text, read as the font reads it: a byte that starts no
// sequence stands for itself, a sequence cut short by the end is dropped.
std::vector<uint32_t> DecodeUtf8Codes(const std::string& sText);

// The text cut into whole characters: a lead byte with as many continuation bytes
// as it announces and the text has; any other byte is a piece of its own.
std::vector<std::string> SplitUtf8(const std::string& sText);
