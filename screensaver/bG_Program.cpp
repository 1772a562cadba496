#include "bG_Program.h"

#include "assembly/InitEngine.h"
#include "assembly/RunProgram.h"
#include "bG_Application.h"
#include "bG_CommandLine.h"
#include "core/files/bV_FileManager.h"
#include "core/shell/FixWorkingDirectory.h"
#include "core/shell/StartCheck.h"
#include "core/strings/bV_StringTable.h"
#include "host/system.h"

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
    FixWorkingDirectory();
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
} // namespace

int RunScreensaverProgram(const std::string& sCommandLine)
{
    // Both runs choose their content folder as the game does (FixWorkingDirectory):
    // the system starts screensavers from a folder of its own, and the content is
    // then beside the program.
    switch (ParseCommandLine(sCommandLine))
    {
    case bG_ScreensaverMode::Settings:
        return ShowSettingsBox();
    case bG_ScreensaverMode::Preview:
        return 0;
    case bG_ScreensaverMode::Run:
        break;
    }
    return RunProgram<bG_Application>(kConfigPath);
}
