// The game program: start the engine, run the game's application, shut down.

#include <memory>

#include "application/bG_Application.h"
#include "assembly/InitEngine.h"
#include "core/shell/FixWorkingDirectory.h"
#include "core/shell/StartCheck.h"
#include "core/values/bV_Exception.h"
#include "platform/engine/Brimvault.h"

namespace
{
// A configuration without its required keys means damaged assets: the player gets
// the same box as for missing assets instead of an abrupt end.
int RunGame()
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
        // Without a window (no display) the player has been told why; scripts that
        // started the game learn it from the code.
        return pEngine->HasStartFailed() ? 1 : 0;
    }
    catch (const bV_Exception&)
    {
        ShowAssetsCorruptedBox();
        return 1;
    }
}
} // namespace

int main()
{
    FixWorkingDirectory();
    InitEngine("assets/config");
    const int iResult = RunGame();
    ShutdownEngine();
    return iResult;
}
