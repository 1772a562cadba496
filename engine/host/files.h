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
// files, folders, devices, pipes), so that callers never read a folder as a file
// nor wait for a pipe's writer.
FILE* OpenForRead(const std::string& sPath);

// Reads the regular file whole into vOut: true when every byte of it was read (an
// empty file too). False with sFault empty when nothing is there (a missing file, a link
// to nothing, a missing folder on the way); false with the system's words for why when
// it is there but cannot be read whole: "Permission denied", "Is a directory", "it is no
// regular file", "Input/output error", "Cannot allocate memory" (no room for its
// bytes), "it ends after 10 of its 20 bytes" ... What cannot be read must not be taken
// for missing and written over. Never waits for a pipe's writer.
bool ReadWholeFile(const std::string& sPath, std::vector<std::uint8_t>& vOut, std::string& sFault);

// The writes below leave errno at the cause when they fail.

// Replaces the file with the bytes through a temporary file in the same folder:
// every write, flush and close is checked before the rename, so a failure
// leaves the old file as it was. A process killed meanwhile leaves the temporary
// file (".bvsave-" and six characters) behind: RemoveLeftoverTemporaries.
bool WriteFileReplacing(const std::string& sPath, const unsigned char* pData, size_t uSize);

// Appends the bytes to the end of a regular file (created when missing),
// checking the write, flush and close.
bool AppendToFile(const std::string& sPath, const unsigned char* pData, size_t uSize);

// Removes the temporary files that WriteFileReplacing left in the folder when its
// process was killed; only while no other process can be saving there.
void RemoveLeftoverTemporaries(const std::string& sFolder);

// Whether a file can be made and written in the folder: one is made, written, synced
// and removed again (errno at the cause when not). Write permissions alone would not
// say it for a read-only disk, nor for root; an empty file not for a full disk.
bool CanWriteInto(const std::string& sFolder);

// Whether sPath, its symbolic links followed (the last segment's too), stays inside
// sFolder. The part of sPath that does not exist yet is taken as written. A
// folder that cannot be resolved holds nothing to leave: true. False with errno 0 when
// the links lead out of the folder, with errno at the cause when they cannot be
// followed (a link loop: ELOOP).
bool StaysInsideFolder(const std::string& sFolder, const std::string& sPath);

// Each returns whether it really did what it says.
bool RemoveFile(const std::string& sPath);
bool CreateFolder(const std::string& sPath);
// errno tells why when it fails.
bool CreateFolders(const std::string& sPath);
bool RemoveFolderTree(const std::string& sPath);

// Bytes available to this user on the file system holding the path (or its
// nearest existing parent); false when that cannot be found out.
bool GetFreeSpace(const std::string& sPath, std::uint64_t& uBytes);

// Size of an open regular file; false for anything that has no plain size.
bool GetOpenFileSize(FILE* pFile, std::uint64_t& uBytes);

// The names of the folder's entries ("." and ".." aside), in no set order; none when it
// cannot be listed.
std::vector<std::string> ListFolder(const std::string& sFolder);

// Answers of the system to ReadWholeFile that a test cannot bring about at will: no
// memory for the file's bytes, or a file that gives fewer bytes than its size.
enum class ReadTrouble
{
    None,
    NoMemory,
    EndsEarly,
};
// For tests: from now on the reads of whole files whose paths end with sPathEnd meet
// the trouble, until it is set to None for the same text.
void SetReadTrouble(const std::string& sPathEnd, ReadTrouble eTrouble);
}
