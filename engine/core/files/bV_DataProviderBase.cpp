/*
 * Maps logical paths that begin with "assets" to files under the current folder and refuses any
 * path whose ".." segments climb above it. Existence tests, reads and opens all go through the
 * virtual ResolvePath, so a derived provider that overrides it changes where every one of them
 * looks. Every write operation refuses here.
 */
#include "core/files/bV_DataProviderBase.h"

#include <algorithm>

#include "core/files/bV_InFileStream.h"
#include "core/log/bV_Log.h"
#include "host/files.h"
#include "host/system.h"

std::string bV_DataProviderBase::ResolvePath(const std::string& sPath)
{
    // A prefix test on six letters: "assets/a.png" passes, "data/a.png" gives "", and "assetsX/a"
    // also passes.
    if (sPath.rfind("assets", 0) != 0)
        return "";
    if (!StaysInGameFolder(sPath))
    {
        Log("Error: the content path %s leaves the game folder; it is refused.", sPath.c_str());
        return "";
    }
    std::string sResult = bvhost::CurrentFolder() + "/" + sPath;
    std::replace(sResult.begin(), sResult.end(), '\\', '/');
    return sResult;
}

bool bV_DataProviderBase::StaysInGameFolder(const std::string& sPath)
{
    // A zero byte would end the name early: the file system would see another path.
    if (sPath.find('\0') != std::string::npos)
        return false;
    // Counts the folder levels walked so far, for example "assets/../../x": assets makes 1, ".."
    // makes 0, and the next ".." makes -1, which refuses the path.
    int iDepth = 0;
    size_t uStart = 0;
    // The test is <= so that the part after the last separator is examined too; uStart becomes
    // size + 1 once it has been.
    while (uStart <= sPath.size())
    {
        size_t uEnd = sPath.find_first_of("/\\", uStart);
        if (uEnd == std::string::npos)
            uEnd = sPath.size();
        const size_t uLength = uEnd - uStart;
        if (sPath.compare(uStart, uLength, "..") == 0)
        {
            if (--iDepth < 0)
                return false;
        }
        else if (uLength != 0 && sPath.compare(uStart, uLength, ".") != 0)
        {
            // Empty parts (from "//" or a leading separator) and "." neither climb nor descend.
            ++iDepth;
        }
        uStart = uEnd + 1;
    }
    return true;
}

bool bV_DataProviderBase::Exists(const std::string& sPath)
{
    const std::string sResolved = ResolvePath(sPath);
    return !sResolved.empty() && bvhost::PathExists(sResolved);
}

bool bV_DataProviderBase::ReadAll(const std::string& sPath, std::vector<uint8_t>& vOut)
{
    std::string sFault;
    return ReadWhole(sPath, vOut, sFault);
}

bool bV_DataProviderBase::ReadWhole(const std::string& sPath, std::vector<uint8_t>& vOut, std::string& sFault)
{
    return ReadResolved(ResolvePath(sPath), vOut, sFault);
}

bool bV_DataProviderBase::ReadResolved(const std::string& sResolved, std::vector<uint8_t>& vOut, std::string& sFault)
{
    // An empty file counts as missing.
    return bvhost::ReadWholeFile(sResolved, vOut, sFault) && !vOut.empty();
}

FILE* bV_DataProviderBase::OpenFile(const std::string& sPath)
{
    // Exists is virtual, so a derived provider's test decides whether the base opener is tried at
    // all.
    return Exists(sPath) ? OpenForRead(sPath) : nullptr;
}

std::shared_ptr<bV_InStreamInterface> bV_DataProviderBase::OpenStream(const std::string& sPath)
{
    FILE* pFile = OpenFile(sPath);
    if (!pFile)
        return nullptr;
    return std::make_shared<bV_InFileStream>(pFile);
}

// The base serves content only; every write, delete and space query fails.
bool bV_DataProviderBase::WriteAll(const std::string&, const std::vector<uint8_t>&, bool)
{
    return false;
}

bool bV_DataProviderBase::DeleteFile(const std::string&)
{
    return false;
}

bool bV_DataProviderBase::CreateFolder(const std::string&, int)
{
    return false;
}

bool bV_DataProviderBase::DeleteFolder(const std::string&)
{
    return false;
}

bool bV_DataProviderBase::HasFreeSpace(const std::string&, unsigned int)
{
    return false;
}

FILE* bV_DataProviderBase::OpenForRead(const std::string& sPath)
{
    return bvhost::OpenForRead(ResolvePath(sPath));
}

FILE* bV_DataProviderBase::OpenForWrite(const std::string&, bool)
{
    return nullptr;
}
