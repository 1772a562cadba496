#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class bV_InStreamInterface;

// A source (and possibly a destination) of files named by logical paths. The base
// provider serves the loose files under "assets" in the working directory and
// refuses every write; the save and archive providers derive from it.
class bV_DataProviderBase
{
public:
    virtual ~bV_DataProviderBase() = default;

    // The file-system path of a logical path, or "" when this provider does not
    // serve it. The base serves paths that begin with "assets" and stay in the game
    // folder (a path that leaves it is refused, logged).
    virtual std::string ResolvePath(const std::string& sPath);
    // Whether a path taken from the game folder (a leading separator too) stays
    // inside it: no ".." climbs above the folder and no zero byte ends the name
    // early. Content never needs to reach anything else.
    static bool StaysInGameFolder(const std::string& sPath);
    virtual bool Exists(const std::string& sPath);
    // The whole file; false when it is missing, empty or cannot be read whole.
    bool ReadAll(const std::string& sPath, std::vector<uint8_t>& vOut);
    // The same, with the cause in sFault when the file is there but cannot be read
    // whole ("" when it is missing or empty): what cannot be read must not be taken for
    // missing and written over.
    virtual bool ReadWhole(const std::string& sPath, std::vector<uint8_t>& vOut, std::string& sFault);
    // An open file for the caller to fclose, or null.
    virtual FILE* OpenFile(const std::string& sPath);
    virtual std::shared_ptr<bV_InStreamInterface> OpenStream(const std::string& sPath);
    virtual bool WriteAll(const std::string& sPath, const std::vector<uint8_t>& vData, bool bAppend);
    virtual bool DeleteFile(const std::string& sPath);
    virtual bool CreateFolder(const std::string& sPath, int iUnused);
    virtual bool DeleteFolder(const std::string& sPath);
    virtual bool HasFreeSpace(const std::string& sPath, unsigned int uBytes);
    virtual FILE* OpenForRead(const std::string& sPath);
    virtual FILE* OpenForWrite(const std::string& sPath, bool bAppend);

protected:
    // ReadWhole of the file-system path a logical path resolved to ("": none).
    static bool ReadResolved(const std::string& sResolved, std::vector<uint8_t>& vOut, std::string& sFault);
};
