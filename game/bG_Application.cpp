#include "bG_Application.h"

#include <algorithm>

#include "core/config/bV_Config.h"
#include "core/files/bV_FileManager.h"
#include "core/script/bV_ScriptHub.h"
#include "core/strings/bV_StringTable.h"
#include "host/system.h"
#include "host/window.h"
#include "platform/engine/Brimvault.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/module/bV_Module.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"

bG_Application::bG_Application(int iWidth, int iHeight) : m_iWindowWidth(iWidth), m_iWindowHeight(iHeight)
{
    Brimvault::GetEngine()->SetGameName(GetConfig()->GetRequiredString("save_settings.folder"));
}

bool bG_Application::CheckStart()
{
    if (bvhost::ShowRunningWindow(bvhost::kWindowClassName, GetTitle()))
        return false;
    if (GetFileManager()->Exists("assets/config.json") != 0)
    {
        ShowAssetsCorruptedBox();
        return false;
    }
    return true;
}

bV_DisplayMode bG_Application::GetDisplayMode()
{
    return GetDisplayModeFor(false);
}

bV_DisplayMode bG_Application::GetDisplayModeFor(bool bFullscreen)
{
    return bV_DisplayMode{bFullscreen, m_iWindowWidth, m_iWindowHeight, GetTitle()};
}

void bG_Application::AfterInit()
{
    LoadStartModule();
}

void bG_Application::LoadStartModule()
{
    bV_SceneManager::Get()->AddToOrigin(new bV_Object("bg_application"));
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

// The logical screen fills the window with one scale for both axes, centred, so that
// the scene keeps its proportions in a window of another shape. The root is looked up
// every frame: a script may have deleted it.
void bG_Application::AfterProcess(const bV_FrameInfo& /*frameInfo*/)
{
    bV_Object* pRoot = FindObjectByName("bg_application");
    Brimvault* pEngine = Brimvault::GetEngine();
    if (!pRoot || pEngine->GetWidth() <= 0 || pEngine->GetHeight() <= 0)
        return;
    const float fWidth = static_cast<float>(pEngine->GetWidth());
    const float fHeight = static_cast<float>(pEngine->GetHeight());
    const float fScale = std::min(fWidth / kLogicalWidth, fHeight / kLogicalHeight);
    pRoot->SetScale(fScale, fScale);
    pRoot->SetPosXY((fWidth - kLogicalWidth * fScale) / 2.0f, (fHeight - kLogicalHeight * fScale) / 2.0f);
}

// A string table answers an unknown id with the id itself.
std::string bG_Application::GetTitle() const
{
    const bV_StringTable* pStrings = GetStringTable();
    const std::string sTitle = pStrings ? pStrings->Get("window_title") : std::string();
    return sTitle.empty() || sTitle == "window_title" ? kDefaultTitle : sTitle;
}

void ShowAssetsCorruptedBox()
{
    bvhost::ShowMessageBox({"Loading Error", "Game assets is corrupted.\nPlease reinstall the game to fix the problem.",
                            bvhost::MessageBoxIcon::Error});
}
