#pragma once

#include <string>

// A save file's text behind its checksum header: the text's byte sum in sixteen
// decimal digits, as the game writes and checks it.
std::string Checksummed(const std::string& sText);
