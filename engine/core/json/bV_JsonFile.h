#pragma once

#include <memory>
#include <string>

#include "core/values/bV_Data.h"

// Reads sPath + ".json" through the file manager's readers and parses it. Never
// null: a missing or invalid file gives an empty table (the reason is logged).
std::shared_ptr<bV_Data> LoadJsonFile(const std::string& sPath);
