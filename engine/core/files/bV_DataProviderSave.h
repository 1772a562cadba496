#pragma once

#include "core/files/bV_DataProviderBase.h"

// The per-user save folder: "save/..." names files under
// <user data folder>/<publisher name>/<game name>/. It is the only provider that
// writes. Paths reaching it may come from scripts and profile names, so anything
// that could leave the folder (a ".." segment, an absolute rest) is refused.
class bV_DataProviderSave : public bV_DataProviderBase
{
public:
    // "save" gives the folder itself with a trailing '/'; "save/x" the file x in it;
    // any other path, and a refused one, gives "". A path that a symbolic link in the
    // folder would lead out of it is refused too (logged).
    std::string ResolvePath(const std::string& sPath) override;
    // A file that a link in the folder leads out of, or that cannot be followed (a link
    // loop), is there but cannot be read: its cause is said.
    bool ReadWhole(const std::string& sPath, std::vector<uint8_t>& vOut, std::string& sFault) override;
    // Replaces the file through a temporary file (or appends), so that a failed
    // write never loses what was stored before.
    bool WriteAll(const std::string& sPath, const std::vector<uint8_t>& vData, bool bAppend) override;
    bool DeleteFile(const std::string& sPath) override;
    bool CreateFolder(const std::string& sPath, int iUnused) override;
    bool DeleteFolder(const std::string& sPath) override;
    bool HasFreeSpace(const std::string& sPath, unsigned int uBytes) override;
    FILE* OpenForWrite(const std::string& sPath, bool bAppend) override;

    // The folder that "save" names for the current engine's names, without a
    // trailing '/'; "" when there is no engine or a name is empty.
    static std::string GetSaveFolder();
    // Creates the save folder, finds out whether files can be made in it and then
    // removes the temporary files that killed saves left there. False, with the
    // cause in sReason, when the folder cannot be written. Only for a start, once no
    // other copy of the program can be saving there.
    static bool CheckFolder(std::string& sReason);

private:
    // ResolvePath, with the cause in sFault when a link in the folder is why the path
    // is refused.
    std::string Resolve(const std::string& sPath, std::string& sFault);
};
