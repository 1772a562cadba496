#include "core/files/bV_DataProviderBase.h"

#include <algorithm>

#include "core/files/bV_InFileStream.h"
#include "core/log/bV_Log.h"
#include "host/files.h"
#include "host/system.h"

std::string bV_DataProviderBase::ResolvePath(const std::string& sPath)
{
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
    int iDepth = 0;
    size_t uStart = 0;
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
    // Opening finds out whether the file exists; asking first would resolve and
    // look up the path twice on every read.
    FILE* pFile = OpenForRead(sPath);
    if (!pFile)
        return false;
    std::uint64_t uSize = 0;
    bool bOk = bvhost::GetOpenFileSize(pFile, uSize) && uSize > 0 && uSize <= vOut.max_size();
    if (bOk)
    {
        try
        {
            const bvhost::ReadTrouble eTrouble = bvhost::FindReadTrouble(ResolvePath(sPath));
            if (eTrouble == bvhost::ReadTrouble::NoMemory)
                throw std::bad_alloc();
            vOut.resize(static_cast<size_t>(uSize));
            const size_t uWanted = eTrouble == bvhost::ReadTrouble::EndsEarly ? vOut.size() / 2 : vOut.size();
            bOk = std::fread(vOut.data(), 1, uWanted, pFile) == vOut.size();
        }
        catch (const std::bad_alloc&)
        {
            bOk = false;
        }
        if (!bOk)
            vOut.clear();
    }
    std::fclose(pFile);
    return bOk;
}

FILE* bV_DataProviderBase::OpenFile(const std::string& sPath)
{
    return Exists(sPath) ? OpenForRead(sPath) : nullptr;
}

std::shared_ptr<bV_InStreamInterface> bV_DataProviderBase::OpenStream(const std::string& sPath)
{
    FILE* pFile = OpenFile(sPath);
    if (!pFile)
        return nullptr;
    return std::make_shared<bV_InFileStream>(pFile);
}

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
