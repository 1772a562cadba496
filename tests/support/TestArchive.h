#pragma once

#include <string>
#include <utility>
#include <vector>

// How the entries' data are kept in a test archive.
enum class ArchiveMethod
{
    Deflated,
    Stored, // as they are, uncompressed
};

// Writes a real zip archive with libzip: every entry (name, content) stored as
// given, deflated or kept as it is, and encrypted with traditional PKWARE
// encryption when sPassword is not empty. Returns false when libzip refuses.
bool WriteTestArchive(const std::string& sPath, const std::vector<std::pair<std::string, std::string>>& vEntries,
                      const std::string& sPassword, ArchiveMethod method = ArchiveMethod::Deflated);

// As WriteTestArchive, written again until every entry refuses sWrongPassword at
// its password check. The check is one byte of the random encryption header, so
// about one wrong password in 256 passes it and the entry fails later, on its CRC;
// a test of what a wrong password does needs the refusal every time.
bool WriteTestArchiveRefusing(const std::string& sPath,
                              const std::vector<std::pair<std::string, std::string>>& vEntries,
                              const std::string& sPassword, const std::string& sWrongPassword);
