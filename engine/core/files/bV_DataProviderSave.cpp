/*
 * Maps "save" and "save/..." logical paths to a folder under the user data folder named by the
 * save identity's publisher and game, creating that folder on first use. Resolve refuses a rest
 * with a zero byte, a leading separator or any ".." part, and a path that a link leads outside the
 * folder, setting a cause in sFault when the file system cannot follow it. ResolvePath drops that
 * cause, ReadWhole keeps it. Writes replace or append through the host helpers, and CheckFolder
 * tests that the folder is writable before clearing leftover temporaries.
 */
#include "core/files/bV_DataProviderSave.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/files/bV_SaveIdentity.h"
#include "core/log/bV_Log.h"
#include "host/files.h"
#include "host/system.h"

namespace
{
// The rest of a save path after "save/" is refused when it could name something
// outside the save folder.
bool IsInsideFolder(const std::string& sRest)
{
    // A zero byte would end the name early: the file system would see another file.
    if (sRest.find('\0') != std::string::npos)
        return false;
    // After backslashes become '/', "save//x" leaves the rest "/x" and is refused.
    if (!sRest.empty() && sRest[0] == '/')
        return false;
    size_t uStart = 0;
    while (uStart <= sRest.size())
    {
        size_t uEnd = sRest.find('/', uStart);
        if (uEnd == std::string::npos)
            uEnd = sRest.size();
        // Any ".." part is refused, even one that would stay inside, such as "a/../b".
        if (sRest.compare(uStart, uEnd - uStart, "..") == 0)
            return false;
        uStart = uEnd + 1;
    }
    return true;
}

// The save folders are created once per folder: the game may rename its folder
// after the engine has already written under the first name.
void EnsureFolderCreated(const std::string& sFolder)
{
    // Holds the last folder created; it is set only on success, so a failed creation is tried
    // again on the next call.
    static std::string s_sCreated;
    if (s_sCreated == sFolder)
        return;
    if (bvhost::CreateFolders(sFolder))
        s_sCreated = sFolder;
}
}

std::string bV_DataProviderSave::GetSaveFolder()
{
    const bV_SaveIdentity* pIdentity = bV_SaveIdentity::Get();
    if (!pIdentity)
        return "";
    const std::string sPublisher = pIdentity->GetPublisherName();
    const std::string sGame = pIdentity->GetGameName();
    const std::string sData = bvhost::UserDataFolder();
    // Any missing piece gives "", so Resolve fails and every save operation fails with it.
    if (sPublisher.empty() || sGame.empty() || sData.empty())
        return "";
    std::string sFolder = sData + "/" + sPublisher + "/" + sGame;
    std::replace(sFolder.begin(), sFolder.end(), '\\', '/');
    return sFolder;
}

std::string bV_DataProviderSave::ResolvePath(const std::string& sPath)
{
    std::string sFault;
    return Resolve(sPath, sFault);
}

bool bV_DataProviderSave::ReadWhole(const std::string& sPath, std::vector<uint8_t>& vOut, std::string& sFault)
{
    vOut.clear();
    const std::string sResolved = Resolve(sPath, sFault);
    return !sResolved.empty() && ReadResolved(sResolved, vOut, sFault);
}

std::string bV_DataProviderSave::Resolve(const std::string& sPath, std::string& sFault)
{
    sFault.clear();
    if (sPath.rfind("save", 0) != 0)
        return "";
    // "saves/x" is refused because the fifth character is no separator; "save" alone passes with
    // an empty rest and names the folder itself.
    if (sPath.size() > 4 && sPath[4] != '/' && sPath[4] != '\\')
        return "";
    // Drops "save" and its separator.
    std::string sRest = sPath.size() > 5 ? sPath.substr(5) : std::string();
    std::replace(sRest.begin(), sRest.end(), '\\', '/');
    if (!IsInsideFolder(sRest))
    {
        Log("Error: save path %s leaves the save folder.", sPath.c_str());
        return "";
    }
    const std::string sFolder = GetSaveFolder();
    if (sFolder.empty())
        return "";
    EnsureFolderCreated(sFolder);
    std::string sResolved = sFolder + "/" + sRest;
    // A symbolic link in the folder could lead anywhere; names are matched as the
    // operations will match them.
    if (!sRest.empty() && !bvhost::StaysInsideFolder(sFolder, bvhost::MatchPath(sResolved)))
    {
        // A nonzero errno is reported as the cause of a failed follow; zero is taken to mean the
        // path was followed and leads out through a link.
        if (errno != 0)
        {
            sFault = std::strerror(errno);
            Log("Error: save path %s cannot be followed (%s); it is refused.", sPath.c_str(), sFault.c_str());
        }
        else
        {
            sFault = "it is a link that leads out of the save folder";
            Log("Error: save path %s leaves the save folder.", sPath.c_str());
        }
        return "";
    }
    return sResolved;
}

bool bV_DataProviderSave::CheckFolder(std::string& sReason)
{
    const std::string sFolder = GetSaveFolder();
    // With no folder there is nothing to check, so this counts as success.
    if (sFolder.empty())
        return true;
    const bool bWritable = bvhost::CreateFolders(sFolder) && bvhost::CanWriteInto(sFolder);
    if (!bWritable)
    {
        // The reason is the errno left by whichever of the two calls failed.
        sReason = std::strerror(errno);
        return false;
    }
    // Temporaries are cleared only once the folder is known to be writable.
    bvhost::RemoveLeftoverTemporaries(sFolder);
    return true;
}

bool bV_DataProviderSave::WriteAll(const std::string& sPath, const std::vector<uint8_t>& vData, bool bAppend)
{
    const std::string sResolved = ResolvePath(sPath);
    if (sResolved.empty())
    {
        // Not a failure of the file system: there is no cause to report.
        errno = 0;
        return false;
    }
    // Appending adds to the file; otherwise the host helper replaces it whole.
    if (bAppend)
        return bvhost::AppendToFile(sResolved, vData.data(), vData.size());
    return bvhost::WriteFileReplacing(sResolved, vData.data(), vData.size());
}

bool bV_DataProviderSave::DeleteFile(const std::string& sPath)
{
    const std::string sResolved = ResolvePath(sPath);
    return !sResolved.empty() && bvhost::RemoveFile(sResolved);
}

bool bV_DataProviderSave::CreateFolder(const std::string& sPath, int)
{
    const std::string sResolved = ResolvePath(sPath);
    return !sResolved.empty() && bvhost::CreateFolder(sResolved);
}

bool bV_DataProviderSave::DeleteFolder(const std::string& sPath)
{
    const std::string sResolved = ResolvePath(sPath);
    return !sResolved.empty() && bvhost::RemoveFolderTree(sResolved);
}

bool bV_DataProviderSave::HasFreeSpace(const std::string& sPath, unsigned int uBytes)
{
    const std::string sResolved = ResolvePath(sPath);
    std::uint64_t uFree = 0;
    // Fails when the path does not resolve or the free-space query fails; otherwise the free bytes
    // must cover uBytes.
    return !sResolved.empty() && bvhost::GetFreeSpace(sResolved, uFree) && uFree >= uBytes;
}

FILE* bV_DataProviderSave::OpenForWrite(const std::string& sPath, bool bAppend)
{
    const std::string sResolved = ResolvePath(sPath);
    if (sResolved.empty())
        return nullptr;
    // The path is opened as MatchPath gives it, the same way Resolve's link check matched it.
    return std::fopen(bvhost::MatchPath(sResolved).c_str(), bAppend ? "ab" : "wb");
}
