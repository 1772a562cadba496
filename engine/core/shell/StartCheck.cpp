#include "core/shell/StartCheck.h"

#include "core/files/bV_FileManager.h"
#include "host/system.h"
#include "host/window.h"

bV_StartCheck CheckStart(const std::string& sTitle)
{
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
