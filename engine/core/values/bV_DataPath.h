#pragma once

#include <string>
#include <vector>

#include "core/values/bV_Data.h"

// Dotted paths into a value tree: "list.1.name" walks the table key "list", the
// array element 1 and then the table key "name". A segment over an array is read
// with atoi, so a non-numeric segment reads element 0 and a negative one nothing.

// The path cut at every '.'; empty segments count, a trailing '.' adds nothing.
std::vector<std::string> SplitDataPath(const std::string& sPath);

// The value at the path (not owned), the root itself for an empty path, or null.
bV_Data* FindDataByPath(bV_Data* pRoot, const std::string& sPath);
const bV_Data* FindDataByPath(const bV_Data* pRoot, const std::string& sPath);

// Typed lookups: the found value when it has one of the kinds each accepts,
// otherwise the default.
// Int and Float values.
int GetIntByPath(const bV_Data* pRoot, const std::string& sPath, int iDefault);
// Float and Int values.
float GetFloatByPath(const bV_Data* pRoot, const std::string& sPath, float fDefault);
// Bool values only.
bool GetBoolByPath(const bV_Data* pRoot, const std::string& sPath, bool bDefault);
// String, Int, Long, Float and Bool values (not Double).
std::string GetStringByPath(const bV_Data* pRoot, const std::string& sPath, const std::string& sDefault);

// Logs sMessage and throws bV_Exception with it when pValue is missing, is not a
// string or is an empty string.
void CheckStringValue(const bV_Data* pValue, const std::string& sMessage);

// The string at the path; a missing, non-string or empty value ends in
// CheckStringValue's exception.
std::string GetRequiredStringByPath(const bV_Data* pRoot, const std::string& sPath, const std::string& sMessage);
