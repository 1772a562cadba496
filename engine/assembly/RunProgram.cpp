/*
 * Runs a program's part between engine start-up and shutdown and turns a bV_Exception into the
 * damaged-assets box with exit code 1. It also maps the start check to an exit code before making
 * and running the application.
 */
#include "assembly/RunProgram.h"

#include "assembly/InitEngine.h"
#include "core/shell/FixWorkingDirectory.h"
#include "core/values/bV_Exception.h"
#include "platform/engine/Brimvault.h"
#include "platform/engine/bV_Application.h"

namespace
{
int RunGuarded(const std::function<int()>& runProgram)
{
    try
    {
        return runProgram();
    }
    catch (const bV_Exception&)
    {
        ShowAssetsCorruptedBox();
        return 1;
    }
}
} // namespace

int RunWithEngine(const std::string& sConfigPath, const std::function<int()>& runProgram)
{
    FixWorkingDirectory();
    // The returned engine is not kept: RunCheckedApplication finds it again through
    // Brimvault::GetEngine.
    InitEngine(sConfigPath);
    const int iResult = RunGuarded(runProgram);
    ShutdownEngine();
    // Held through the shutdown: what it saves is still this program's alone.
    ReleaseStartClaim();
    return iResult;
}

int RunCheckedApplication(bV_StartCheck check, const std::function<std::unique_ptr<bV_Application>()>& makeApplication)
{
    switch (check)
    {
    case bV_StartCheck::AlreadyRunning:
        return 0;
    case bV_StartCheck::AssetsMissing:
    case bV_StartCheck::Undecided:
        return 1;
    case bV_StartCheck::Allowed:
        break;
    }
    const std::unique_ptr<bV_Application> pApplication = makeApplication();
    Brimvault* pEngine = Brimvault::GetEngine();
    pEngine->Run(pApplication.get());
    // The exit code comes from the engine's start state after Run returns, not from the
    // application.
    return pEngine->HasStartFailed() ? 1 : 0;
}
