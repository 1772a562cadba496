#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// File access for the data providers. Content is authored on case-insensitive
// file systems, so a path that does not exist as written is looked up again with
// each segment matched without regard to ASCII case.
namespace bvhost
{
// sPath itself when it exists; otherwise the path with every segment replaced by
// an existing entry of the same name in another case, as far as such entries are
// found (the remaining segments are kept as written).
std::string MatchPath(const std::string& sPath);

// True when the path (matched as above) names a file or a folder.
bool PathExists(const std::string& sPath);

// Opens a regular file for binary reading; null for anything else (missing
// files, folders, devices), so that callers never read a folder as a file.
FILE* OpenForRead(const std::string& sPath);

// Replaces the file with the bytes through a temporary file in the same folder:
// every write, flush and close is checked before the rename, so a failure
// leaves the old file as it was.
bool WriteFileReplacing(const std::string& sPath, const unsigned char* pData, size_t uSize);

// Appends the bytes to the end of the file (created when missing), checking the
// write, flush and close.
bool AppendToFile(const std::string& sPath, const unsigned char* pData, size_t uSize);

// Each returns whether it really did what it says.
bool RemoveFile(const std::string& sPath);
bool CreateFolder(const std::string& sPath);
bool CreateFolders(const std::string& sPath);
bool RemoveFolderTree(const std::string& sPath);

// Bytes available to this user on the file system holding the path (or its
// nearest existing parent); false when that cannot be found out.
bool GetFreeSpace(const std::string& sPath, std::uint64_t& uBytes);

// Size of an open regular file; false for anything that has no plain size.
bool GetOpenFileSize(FILE* pFile, std::uint64_t& uBytes);
}
