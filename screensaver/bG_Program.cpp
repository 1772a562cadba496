#include "bG_Program.h"

#include <memory>

#include "assembly/InitEngine.h"
#include "bG_Application.h"
#include "bG_CommandLine.h"
#include "core/files/bV_FileManager.h"
#include "core/shell/FixWorkingDirectory.h"
#include "core/shell/StartCheck.h"
#include "core/strings/bV_StringTable.h"
#include "core/values/bV_Exception.h"
#include "host/system.h"
#include "platform/engine/Brimvault.h"

namespace
{
constexpr const char* kConfigPath = "assets/config";

bool HasConfiguration()
{
    bV_FileManager* pFiles = GetFileManager();
    return pFiles && pFiles->Exists("assets/config.json") == 0;
}

int ShowSettingsBox()
{
    InitEngine(kConfigPath);
    int iResult = 0;
    if (!HasConfiguration())
    {
        ShowAssetsCorruptedBox();
        iResult = 1;
    }
    else if (const bV_StringTable* pStrings = GetStringTable())
    {
        bvhost::ShowMessageBox(
            {pStrings->Get("setting_title"), pStrings->Get("setting_message"), bvhost::MessageBoxIcon::Information});
    }
    ShutdownEngine();
    return iResult;
}

// A configuration without its required keys means damaged assets: the player gets
// the same box as for missing assets instead of an abrupt end.
int RunApplication()
{
    try
    {
        auto pApp = std::make_unique<bG_Application>();
        switch (pApp->CheckStart())
        {
        case bV_StartCheck::AlreadyRunning:
            return 0;
        case bV_StartCheck::AssetsMissing:
            return 1;
        case bV_StartCheck::Allowed:
            break;
        }
        Brimvault* pEngine = Brimvault::GetEngine();
        pEngine->Run(pApp.get());
        return pEngine->HasStartFailed() ? 1 : 0;
    }
    catch (const bV_Exception&)
    {
        ShowAssetsCorruptedBox();
        return 1;
    }
}

int RunScreensaver()
{
    FixWorkingDirectory();
    InitEngine(kConfigPath);
    const int iResult = RunApplication();
    ShutdownEngine();
    return iResult;
}
} // namespace

int RunScreensaverProgram(const std::string& sCommandLine)
{
    // The system starts screensavers from its own folder; the content is beside the program.
    bvhost::SetCurrentFolder(bvhost::ProgramFolder());
    switch (ParseCommandLine(sCommandLine))
    {
    case bG_ScreensaverMode::Settings:
        return ShowSettingsBox();
    case bG_ScreensaverMode::Preview:
        return 0;
    case bG_ScreensaverMode::Run:
        break;
    }
    return RunScreensaver();
}
