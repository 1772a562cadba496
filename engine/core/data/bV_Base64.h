#pragma once

#include <string>

// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks). The game
// stores profile names this way.
std::string Base64Encode(const std::string& sBytes);

// Decodes up to the first '=' or the first character outside the alphabet and
// ignores the rest; never fails.
std::string Base64Decode(const std::string& sText);
