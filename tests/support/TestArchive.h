#pragma once

#include <string>
#include <utility>
#include <vector>

// Writes a real zip archive with libzip: every entry (name, content) stored as
// given, deflated, and encrypted with traditional PKWARE encryption when
// sPassword is not empty. Returns false when libzip refuses.
bool WriteTestArchive(const std::string& sPath, const std::vector<std::pair<std::string, std::string>>& vEntries,
                      const std::string& sPassword);
