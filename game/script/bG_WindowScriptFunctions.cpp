// What scripts may ask about the window, the screen and the sound output.

#include "host/system.h"
#include "messages/bG_GameMessages.h"
#include "platform/engine/Brimvault.h"
#include "platform/engine/bV_Application.h"
#include "script/bG_ScriptArgs.h"
#include "script/bG_ScriptNatives.h"

namespace
{
void PushSize(bV_DataArray& results, int iWidth, int iHeight)
{
    bV_DataTable* pSize = results.PushNewTable();
    pSize->SetInt("w", iWidth);
    pSize->SetInt("h", iHeight);
}
} // namespace

namespace bG_Script
{
// An output whose devices cannot be counted still plays through its default one.
void IsNoSoundDevice(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushBool(bvhost::AudioOutputCount() == 0);
}

// Whether a window was wished but the desktop is too low for one.
void IsForceFullscreen(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    bV_DataTable answer;
    SendGameMessage(Request_Application_IsForceFullscreen, answer);
    const bV_Data* pResult = answer.Get("result");
    results.PushBool(pResult && pResult->ToBool());
}

// The width of the layout that the window shows, in layout units; 0 when nothing answers.
void GetAppWidth(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    bV_DataTable answer;
    SendGameMessage(Request_Application_GetWidht, answer);
    const bV_Data* pWidth = answer.Get("width");
    results.PushInt(pWidth ? pWidth->ToInt() : 0);
}

// {w, h}: the window's size in pixels.
void GetScreenSize(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    Brimvault* pEngine = Brimvault::GetEngine();
    PushSize(results, pEngine ? pEngine->GetWidth() : 0, pEngine ? pEngine->GetHeight() : 0);
}

// {w, h}: the size the game would take in full screen on this desktop.
void GetAppSize(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    Brimvault* pEngine = Brimvault::GetEngine();
    bV_Application* pApp = pEngine ? pEngine->GetApplication() : nullptr;
    if (!pApp)
    {
        PushSize(results, 0, 0);
        return;
    }
    const bV_DisplayMode mode = pApp->GetDisplayModeFor(true);
    PushSize(results, mode.width, mode.height);
}
} // namespace bG_Script
