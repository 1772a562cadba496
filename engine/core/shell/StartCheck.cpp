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
    if (bvhost::ClaimInstance(bvhost::kWindowClassName, sTitle) == bvhost::InstanceClaim::HeldElsewhere)
    {
        bvhost::ShowRunningWindow(bvhost::kWindowClassName, sTitle);
        return bV_StartCheck::AlreadyRunning;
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
