// The desktop services that the game's script functions offer the player: copies
// into the Documents folder, the wallpaper, installing the screensaver, opening
// links, and the display sizes the application shell chooses its mode from.

#include <algorithm>

#include "core/files/bV_DataProviderBase.h"
#include "core/log/bV_Log.h"
#include "platform/window/Brimvault_Impl.h"

namespace
{
// Where the desktop keeps the screensaver it starts.
constexpr const char* kScreensaverKey = "Control Panel\\Desktop";
// With kScreensaverKey, the user setting that SetScreensaver fills with the installed file's
// resolved path.
constexpr const char* kScreensaverValue = "SCRNSAVE.EXE";

// Content may be written with either separator.
std::string Slashed(std::string sPath)
{
    // Backslashes become '/', so "saver\bin\x.scr" and "saver/bin/x.scr" split, check and join
    // alike.
    std::replace(sPath.begin(), sPath.end(), '\\', '/');
    return sPath;
}

// What comes before the last '/' and what follows it; without one, "" and the path.
void SplitLast(const std::string& sPath, std::string& rHead, std::string& rTail)
{
    // rfind finds the last separator: "a/b/c" gives "a/b" and "c", "c" gives "" and "c", and a
    // trailing '/' leaves an empty tail.
    const size_t uSlash = sPath.rfind('/');
    rHead = uSlash == std::string::npos ? std::string() : sPath.substr(0, uSlash);
    rTail = uSlash == std::string::npos ? sPath : sPath.substr(uSlash + 1);
}

bV_Vec3 SizeOf(const bvhost::DisplayModeInfo& mode)
{
    // Only width and height carry over; z is always 0.
    return bV_Vec3(static_cast<float>(mode.iWidth), static_cast<float>(mode.iHeight), 0.0f);
}
} // namespace

bV_Vec3 Brimvault_Impl::DesktopSizeOf(const bvhost::DisplayModeInfo& desktop, const bvhost::DisplayModeInfo& current)
{
    // A desktop that reports no positive size, such as 0 x 0, falls back to the current mode; one
    // positive side alone is not enough.
    return SizeOf(desktop.iWidth > 0 && desktop.iHeight > 0 ? desktop : current);
}

bV_Vec3 Brimvault_Impl::LargestModeOf(const std::vector<bvhost::DisplayModeInfo>& vModes)
{
    // Starts from a default-constructed mode, so an empty list yields its size, and a listed mode
    // replaces it only when strictly wider.
    bvhost::DisplayModeInfo largest;
    for (const bvhost::DisplayModeInfo& mode : vModes)
        if (mode.iWidth > largest.iWidth)
            largest = mode;
    return SizeOf(largest);
}

bV_Vec3 Brimvault_Impl::GetDesktopSize()
{
    return DesktopSizeOf(bvhost::DesktopMode(), bvhost::CurrentDisplayMode());
}

bV_Vec3 Brimvault_Impl::GetLargestDisplayMode()
{
    return LargestModeOf(bvhost::DisplayModes());
}

std::string Brimvault_Impl::MyDocsFolder() const
{
    // The game name becomes a single folder under Documents, so it must pass as a plain name; an
    // empty name fails here too but is not logged.
    if (!bvhost::IsPlainName(m_sGameName))
    {
        if (!m_sGameName.empty())
            Log("Error: the game name \"%s\" cannot name a folder in Documents", m_sGameName.c_str());
        return std::string();
    }
    return bvhost::DocumentsFolder() + "/" + m_sGameName;
}

std::string Brimvault_Impl::CopyFileToMyDocs(const std::string& sPath)
{
    // With no folder to copy into, nothing is copied and "" comes back; MyDocsFolder has already
    // logged why.
    const std::string sFolder = MyDocsFolder();
    if (sFolder.empty())
        return std::string();
    const std::string sSource = Slashed(sPath);
    // The check sees the slashed path, the same form that is later joined to the working folder.
    if (!bV_DataProviderBase::StaysInGameFolder(sSource))
    {
        Log("Error: CopyFileToMyDocs: \"%s\" leaves the game folder; it is refused", sPath.c_str());
        return std::string();
    }
    std::string sHead, sName;
    // The last part names the copy and must itself be a plain name: "saves\slot1" is copied to
    // <Documents>/<game>/slot1.
    SplitLast(sSource, sHead, sName);
    if (!bvhost::IsPlainName(sName))
    {
        Log("Error: CopyFileToMyDocs: \"%s\" names no file or folder", sPath.c_str());
        return std::string();
    }
    // Joined as text: a path that begins with '/' still lies under the working folder.
    const std::string sCopy = sFolder + "/" + sName;
    std::string sError;
    // The game's folder is made before the copy; the short-circuit skips the copy when MakeFolders
    // fails, and sError then holds its reason.
    if (!bvhost::MakeFolders(sFolder, sError) ||
        !bvhost::CopyTree(bvhost::CurrentFolder() + "/" + sSource, sCopy, sError))
    {
        Log("Error: CopyFileToMyDocs: could not copy \"%s\" to \"%s\": %s", sPath.c_str(), sFolder.c_str(),
            sError.c_str());
        return std::string();
    }
    return sCopy;
}

void Brimvault_Impl::SetWallpaper(const std::string& sPath)
{
    // The copy in Documents, not the game's own file, becomes the wallpaper; a refused or failed
    // copy has already been logged.
    const std::string sCopy = CopyFileToMyDocs(sPath);
    if (sCopy.empty())
        return;
    // A folder path is copied as a folder, so the copy must be a single file before the desktop is
    // asked to show it.
    if (!bvhost::IsFile(sCopy))
    {
        Log("Error: SetWallpaper: the copy \"%s\" is not a file", sCopy.c_str());
        return;
    }
    // The desktop's tool may take its time: the frames go on, and its failure is
    // logged in the frame after it has ended.
    m_vWallpaperChanges.push_back({sCopy, std::make_unique<bvhost::WallpaperChange>(sCopy)});
    // Looking at once logs a change that ended as soon as it began, instead of waiting for the
    // next frame.
    ReportWallpaperChanges();
}

void Brimvault_Impl::ReportWallpaperChanges()
{
    auto it = m_vWallpaperChanges.begin();
    while (it != m_vWallpaperChanges.end())
    {
        bvhost::WallpaperResult eResult = bvhost::WallpaperResult::Failed;
        std::string sDetail;
        // A change whose tool is still running stays in the list for a later look.
        if (!it->pChange->HasEnded(eResult, sDetail))
        {
            ++it;
            continue;
        }
        // Only these two results are logged; any other ending passes silently, and every ended
        // change leaves the list.
        if (eResult == bvhost::WallpaperResult::NotSupported)
            Log("Error: SetWallpaper: setting the wallpaper is not supported on this desktop (%s)", sDetail.c_str());
        else if (eResult == bvhost::WallpaperResult::Failed)
            Log("Error: SetWallpaper: the desktop did not take \"%s\": %s", it->sImage.c_str(), sDetail.c_str());
        // erase returns the element after the removed one, so the walk goes on without skipping
        // any.
        it = m_vWallpaperChanges.erase(it);
    }
}

void Brimvault_Impl::SetScreensaver(const std::string& sPath)
{
    const std::string sSource = Slashed(sPath);
    if (!bV_DataProviderBase::StaysInGameFolder(sSource))
    {
        Log("Error: SetScreensaver: \"%s\" leaves the game folder; it is refused", sPath.c_str());
        return;
    }
    std::string sDir, sFile, sParent, sLast;
    // Example: "saver/bin/x.scr" gives sDir "saver/bin", sFile "x.scr" and sLast "bin"; the copy
    // becomes <Documents>/<game>/bin and the setting points at x.scr inside it.
    SplitLast(sSource, sDir, sFile);
    SplitLast(sDir, sParent, sLast);
    if (!bvhost::IsPlainName(sFile) || !bvhost::IsPlainName(sLast))
    {
        Log("Error: SetScreensaver: \"%s\" is not a folder and a file name", sPath.c_str());
        return;
    }
    const std::string sFolder = MyDocsFolder();
    if (sFolder.empty())
        return;
    // An earlier installation goes only when there is something to replace it.
    if (!bvhost::IsFolder(bvhost::CurrentFolder() + "/" + sDir))
    {
        Log("Error: SetScreensaver: there is no folder \"%s\"", sDir.c_str());
        return;
    }
    std::string sError;
    // The earlier copy named sLast is removed before the new one is made; if removal fails,
    // installation stops before anything is copied.
    if (!bvhost::RemoveEntry(sFolder, sLast, sError))
    {
        Log("Error: SetScreensaver: could not remove the earlier copy of \"%s\": %s", sLast.c_str(), sError.c_str());
        return;
    }
    // CopyFileToMyDocs checks sDir against the game folder and name rules again and copies the
    // whole folder.
    const std::string sCopy = CopyFileToMyDocs(sDir);
    if (sCopy.empty())
        return;
    // An empty resolved path or one that is not a file means the copied folder lacks the named
    // file.
    const std::string sInstalled = bvhost::ResolvedPath(sCopy + "/" + sFile);
    if (sInstalled.empty() || !bvhost::IsFile(sInstalled))
    {
        Log("Error: SetScreensaver: \"%s/%s\" is missing after the copy", sCopy.c_str(), sFile.c_str());
        return;
    }
    bvhost::UserSettings settings;
    // Each step runs only after the one before it succeeded, and one log line covers a failure at
    // any of them.
    if (!settings.OpenKey(kScreensaverKey) || !settings.SetString(kScreensaverValue, sInstalled) || !settings.Flush())
        Log("Error: SetScreensaver: could not store the screensaver in \"%s\"", settings.GetFile().c_str());
    // Close runs whether or not storing succeeded.
    settings.Close();
}

void Brimvault_Impl::OpenBrowser(const std::string& sUrl)
{
    std::string sError;
    // The URL goes to the desktop unchanged; a failure is only logged.
    if (!bvhost::OpenWithDesktop(sUrl, sError))
        Log("Error: OpenBrowser: could not open \"%s\": %s", sUrl.c_str(), sError.c_str());
}
