#include "bG_Application.h"

#include "core/config/bV_Config.h"
#include "core/script/bV_ScriptHub.h"
#include "core/shell/SaveFolderName.h"
#include "core/strings/bV_StringTable.h"
#include "platform/engine/Brimvault.h"
#include "platform/shell/bV_ApplicationParams.h"
#include "platform/shell/bV_DisplayChoice.h"
#include "platform/sound/bV_SoundHub.h"
#include "platform/window/bV_InputEvent.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/module/bV_Module.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/shell/bV_RootPlacement.h"

bG_Application::bG_Application(int iWidth, int iHeight) : m_iWindowWidth(iWidth), m_iWindowHeight(iHeight)
{
    Brimvault::GetEngine()->SetGameName(GetSaveFolderName());
}

bV_StartCheck bG_Application::CheckStart()
{
    return ::CheckStart(GetTitle());
}

bV_DisplayMode bG_Application::GetDisplayMode()
{
    return GetDisplayModeFor(false);
}

// The sample scene has no widescreen layout.
bV_DisplayMode bG_Application::GetDisplayModeFor(bool bFullscreen)
{
    bV_DisplayMode mode{bFullscreen, 0, 0, GetTitle()};
    bool bWidescreen = false;
    ChooseDisplayMode(mode, bWidescreen);
    m_iWindowWidth = mode.width;
    m_iWindowHeight = mode.height;
    return mode;
}

void bG_Application::AfterInit()
{
    LoadStartModule();
    if (bV_SoundHub* pSounds = bV_SoundHub::Get())
        pSounds->Play(kMusic, "soundtrack", true, false, 1.0f);
}

void bG_Application::LoadStartModule()
{
    auto* pRoot = new bV_Object("bg_application");
    bV_SceneManager::Get()->AddToOrigin(pRoot);
    // The root maps the layout onto the window, which in the game's 4:3 windows is
    // how the sample scene is drawn: pointer input meets the module's objects where
    // the scene shows them, in a small window too.
    const bV_DisplayMode mode = GetDisplayModeFor(Brimvault::GetEngine()->IsFullscreen());
    PlaceApplicationRoot(*pRoot, GetApplicationInfo(mode, false));
    const std::string sModule = GetConfig()->GetString("start_point.module", "");
    if (!sModule.empty())
        LoadModule(sModule);
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    pHub->CallFunction(pHub->CompileFunction(GetConfig()->GetString("start_point.func", "")), "bg_application", true);
}

void bG_Application::BeforeShutdown()
{
    delete FindObjectByName("bg_application");
}

// The scene manager updates the scene; the stand-in has no work of its own.
void bG_Application::AfterProcess(const bV_FrameInfo& /*frameInfo*/)
{
}

bool bG_Application::BeforeInput(const bV_InputEvent& event)
{
    if (event.type == bV_InputEvent::PointerDown)
        if (bV_SoundHub* pSounds = bV_SoundHub::Get())
            pSounds->Play(kClick, "sfx", false, false, 0.0f);
    return true;
}

// A string table answers an unknown id with the id itself.
std::string bG_Application::GetTitle() const
{
    const bV_StringTable* pStrings = GetStringTable();
    const std::string sTitle = pStrings ? pStrings->Get("window_title") : std::string();
    return sTitle.empty() || sTitle == "window_title" ? kDefaultTitle : sTitle;
}
