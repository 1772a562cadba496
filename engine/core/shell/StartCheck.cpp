#include "core/shell/StartCheck.h"

#include "core/files/bV_FileManager.h"
#include "core/strings/bV_StringTable.h"
#include "host/system.h"
#include "host/window.h"

namespace
{
// A string-table text; the id itself, as the tables answer for an unknown id, when
// there are no tables.
std::string GetText(const char* sId)
{
    const bV_StringTable* pStrings = GetStringTable();
    return pStrings ? pStrings->Get(sId) : std::string(sId);
}

// Shows the running game's window, when there is one, and answers whether there was.
// The program's own title is left to its claim, which finds a copy of itself.
bool BringRunningGameForward(const std::string& sOwnTitle)
{
    for (const char* sId : {"window_title", "window_title_ce"})
    {
        const std::string sGameTitle = GetText(sId);
        if (sGameTitle.empty() || sGameTitle == sOwnTitle)
            continue;
        if (bvhost::FindRunningWindow(bvhost::kWindowClassName, sGameTitle))
        {
            bvhost::ShowRunningWindow(bvhost::kWindowClassName, sGameTitle);
            return true;
        }
    }
    return false;
}
} // namespace

bV_StartCheck CheckStart(const std::string& sTitle)
{
    if (BringRunningGameForward(sTitle))
        return bV_StartCheck::AlreadyRunning;
    // Claimed, not only looked up: two starts together would both find nothing yet.
    bvhost::InstanceClaimFault fault;
    switch (bvhost::ClaimInstance(bvhost::kWindowClassName, sTitle, &fault))
    {
    case bvhost::InstanceClaim::HeldElsewhere:
        bvhost::ShowRunningWindow(bvhost::kWindowClassName, sTitle);
        return bV_StartCheck::AlreadyRunning;
    case bvhost::InstanceClaim::Unavailable:
        // Run unclaimed, it could run beside a copy, and the next start would claim
        // the title and run beside it too.
        ShowUndecidedBox(fault);
        return bV_StartCheck::Undecided;
    case bvhost::InstanceClaim::Claimed:
        break;
    }
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles || pFiles->Exists("assets/config.json") != 0)
    {
        ShowAssetsCorruptedBox();
        return bV_StartCheck::AssetsMissing;
    }
    return bV_StartCheck::Allowed;
}

void ReleaseStartClaim()
{
    bvhost::ReleaseInstance();
}

void ShowAssetsCorruptedBox()
{
    bvhost::ShowMessageBox({"Loading Error", "Game assets is corrupted.\nPlease reinstall the game to fix the problem.",
                            bvhost::MessageBoxIcon::Error});
}

void ShowUndecidedBox(const bvhost::InstanceClaimFault& fault)
{
    using Kind = bvhost::InstanceClaimFault::Kind;
    std::string sText = "This program cannot tell whether another copy of it is running, so it does not start.\n";
    switch (fault.kind)
    {
    case Kind::NoRuntimeFolder:
        sText += "It has no folder for its lock file that is yours and that no one else can write to (" + fault.sCause +
                 "). Set $XDG_RUNTIME_DIR to such a folder.";
        break;
    case Kind::LockFileOfAnotherUser:
        sText += "Its lock file " + fault.sPath + " belongs to user " + fault.sOwner +
                 ", and this program cannot open it. Unless a copy of it runs as " + fault.sOwner +
                 ", remove that file and start again.";
        break;
    case Kind::LockFileUnusable:
        sText += "Its lock file " + fault.sPath + " cannot be used: " + fault.sCause + ".";
        break;
    case Kind::LockKeptShared:
    case Kind::None:
        sText += "Another program held its lock file " + fault.sPath + " for as long as it tried. Please try again.";
        break;
    }
    // Said on standard error as well (once: there the box goes without a display): the
    // log may be a running copy's, and a box shown on a display is gone once answered.
    bvhost::ShowMessageBox({"Error", sText, bvhost::MessageBoxIcon::Error, true});
}
