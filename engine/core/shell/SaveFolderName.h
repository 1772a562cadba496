#pragma once

#include <string>

// The name of the program's folder under the publisher's per-user folder: the
// configuration's "save_settings.folder". A missing or empty value, or no
// configuration at all, means damaged assets: bV_Exception is thrown (and logged).
std::string GetSaveFolderName();
