#include "core/shell/StartCheck.h"

#include "core/files/bV_FileManager.h"
#include "core/strings/bV_StringTable.h"
#include "host/system.h"
#include "host/window.h"

#include <cstdio>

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
    switch (bvhost::ClaimInstance(bvhost::kWindowClassName, sTitle))
    {
    case bvhost::InstanceClaim::HeldElsewhere:
        bvhost::ShowRunningWindow(bvhost::kWindowClassName, sTitle);
        return bV_StartCheck::AlreadyRunning;
    case bvhost::InstanceClaim::Unavailable:
        // Run unclaimed, it could run beside a copy, and the next start would claim
        // the title and run beside it too.
        ShowUndecidedBox();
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

void ShowUndecidedBox()
{
    const std::string sText =
        "This program cannot tell whether another copy of it is running, so it does not start.\n"
        "Please try again. If this goes on, the runtime folder ($XDG_RUNTIME_DIR, else /tmp/brimvault-<user id>) "
        "must be a folder of yours that no one else can write to.";
    // Said on standard error as well: the log may be a running copy's, and a box
    // shown on a display is gone once answered.
    std::fprintf(stderr, "Error: %s\n", sText.c_str());
    std::fflush(stderr);
    bvhost::ShowMessageBox({"Error", sText, bvhost::MessageBoxIcon::Error});
}
