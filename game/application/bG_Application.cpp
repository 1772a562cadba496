#include "application/bG_Application.h"

#include "config/bG_GameConfig.h"
#include "core/log/bV_Log.h"
#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "core/shell/SaveFolderName.h"
#include "core/strings/bV_StringTable.h"
#include "level/bG_Level.h"
#include "messages/bG_GameMessages.h"
#include "objects/bG_ObjectTypes.h"
#include "platform/engine/Brimvault.h"
#include "platform/shell/bV_AppLayout.h"
#include "platform/shell/bV_DisplayChoice.h"
#include "platform/sound/bV_SoundHub.h"
#include "profiles/bG_ProfileManager.h"
#include "profiles/bG_UnreadFiles.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/object/bV_Object.h"
#include "scene/shell/bV_RootPlacement.h"
#include "script/bG_ScriptFunctions.h"
#include "settings/bG_Settings.h"

namespace
{
void Send(const bV_MessageId& id, bV_DataTable* pPayload)
{
    if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
        pMediator->Send(id, pPayload);
}

void SendEmpty(const bV_MessageId& id)
{
    bV_DataTable payload;
    Send(id, &payload);
}

// A string-table text; the id itself, as the tables answer for an unknown id, when
// there are no tables.
std::string GetText(const std::string& sId)
{
    const bV_StringTable* pStrings = GetStringTable();
    return pStrings ? pStrings->Get(sId) : sId;
}

// A switch request's value as text; "" when it is missing.
std::string ReadSwitchText(const bV_DataTable& request, const char* sKey)
{
    const bV_Data* pValue = request.Get(sKey);
    return pValue ? pValue->ToString() : std::string();
}

// The messages the application answers or acts on.
const bV_MessageId* const kHandledMessages[] = {
    &Command_Application_SwitchLevel,       &Request_Application_GetMatrix,
    &Request_Application_IsForceFullscreen, &Request_Application_Scale,
    &Command_Application_ChangeWidescreen,  &Request_Application_GetWidht,
    &Event_Level_CheaterSaveScreenshot,     &Command_Application_CleanResource,
};
} // namespace

bG_Application::bG_Application()
{
    Initialize();
    OnInit();
}

bG_Application::~bG_Application()
{
    // Without the engine's shutdown (a start that failed half-way) the scene root
    // and the profiles are still here.
    delete m_pRoot.Get();
    SetProfileManager(nullptr);
    m_pProfiles.reset();
    SetGameConfig(nullptr);
    m_pGameConfig.reset();
    SetSettings(nullptr);
    m_pSettings.reset();
    Destroy();
}

// The folder name is read first: a configuration without it ends the start
// before anything is made.
void bG_Application::OnInit()
{
    const std::string sSaveFolder = GetSaveFolderName();
    m_pGameConfig = std::make_unique<bG_GameConfig>();
    SetGameConfig(m_pGameConfig.get());
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->SetGameName(sSaveFolder);
    Log("bG_Application::OnInit sSaveFolder = %s", sSaveFolder.c_str());
    CreateSettings();
    LoadWidescreenSetting();
}

void bG_Application::CreateSettings()
{
    m_pSettings = std::make_unique<bG_Settings>();
    SetSettings(m_pSettings.get());
    m_pSettings->Load();
}

bV_StartCheck bG_Application::CheckStart()
{
    return ::CheckStart(GetTitle());
}

// The edition's own title when the string tables have one, else the game's title
// with the edition's name.
std::string bG_Application::GetTitle()
{
    const std::string sEditionTitle = GetText("window_title_ce");
    if (!sEditionTitle.empty() && sEditionTitle != "window_title_ce")
        return sEditionTitle;
    return GetText("window_title") + " Collector's Edition";
}

bool bG_Application::GetSettingsFullscreen() const
{
    return m_pSettings ? m_pSettings->GetFullscreen() : true;
}

// The settings learn what the desktop granted, without anything applied.
bV_DisplayMode bG_Application::GetDisplayMode()
{
    const bool bWanted = GetSettingsFullscreen();
    const bV_DisplayMode mode = GetDisplayModeFor(bWanted);
    if (m_pSettings)
    {
        m_pSettings->SetWidescreen(m_bWidescreen, true);
        m_pSettings->SetFullscreen(mode.fullscreen, true);
    }
    if (!bWanted && mode.fullscreen)
        m_bForceFullscreen = true;
    Log("bG_Application::GetDisplayMode fullscreen = %d, width = %d, height = %d, widescreen = %d",
        mode.fullscreen ? 1 : 0, mode.width, mode.height, m_bWidescreen ? 1 : 0);
    return mode;
}

bV_DisplayMode bG_Application::GetDisplayModeFor(bool bFullscreen)
{
    bV_DisplayMode mode{bFullscreen, 0, bV_AppLayout::kHeight, GetTitle()};
    ChooseDisplayMode(mode, m_bWidescreen);
    return mode;
}

bV_ApplicationParams bG_Application::GetApplicationParams(bool bFullscreen)
{
    // The mode first: choosing it settles the widescreen flag that the placement reads.
    const bV_DisplayMode mode = GetDisplayModeFor(bFullscreen);
    return GetApplicationInfo(mode, m_bWidescreen);
}

void bG_Application::UpdateApplicationParams(bool bFullscreen)
{
    if (bV_Object* pRoot = m_pRoot.Get())
        PlaceApplicationRoot(*pRoot, GetApplicationParams(bFullscreen));
}

// Full screen that could not be had leaves the engine in its window while the
// settings keep the player's choice for the next start.
bool bG_Application::RunsFullscreen() const
{
    const Brimvault* pEngine = Brimvault::GetEngine();
    return pEngine ? pEngine->IsFullscreen() : GetSettingsFullscreen();
}

void bG_Application::ApplyDisplayParams()
{
    UpdateApplicationParams(RunsFullscreen());
}

void bG_Application::LoadWidescreenSetting()
{
    if (m_pSettings)
        m_bWidescreen = m_pSettings->GetWidescreen();
}

void bG_Application::AfterInit()
{
    Log("bG_Application::AfterInit m_bPause = %d", m_bPause ? 1 : 0);
    m_bPause = false;
    RegisterGameObjectTypes();
    RegisterGameScriptFunctions();
    if (!m_pSettings)
        CreateSettings();
    m_pProfiles = std::make_unique<bG_ProfileManager>();
    SetProfileManager(m_pProfiles.get());
    // The settings and the list are read by now; the window is open for the box.
    TellOfUnreadFiles();
    CreateRoot();
    StartFromConfig();
}

void bG_Application::CreateRoot()
{
    bV_Object* pRoot = CreateObjectOfType("obj");
    if (!pRoot)
        pRoot = new bV_Object();
    pRoot->SetName(kRootName);
    if (bV_SceneManager* pScene = bV_SceneManager::Get())
        pScene->AddToOrigin(pRoot);
    m_pRoot = pRoot;
    ApplyDisplayParams();
}

void bG_Application::StartFromConfig()
{
    const bG_GameConfig config;
    m_pPendingSwitch = std::make_unique<bV_DataTable>();
    m_pPendingSwitch->SetString("module", config.GetStartModule());
    m_pPendingSwitch->SetString("func", config.GetStartFunc());
    Log("bG_Application::StartFromConfig sModuleName = %s, sTrigerName = %s",
        ReadSwitchText(*m_pPendingSwitch, "module").c_str(), ReadSwitchText(*m_pPendingSwitch, "func").c_str());
}

void bG_Application::AfterProcess(const bV_FrameInfo& frameInfo)
{
    if (m_fRunTime < kRunTimeLimit)
        m_fRunTime += frameInfo.dt;
    if (!m_pPendingSwitch || (m_pLevel && !m_pLevel->IsReadyToSwitch()))
        return;
    // Taken before the new level is built: its module may ask for the next switch.
    const std::unique_ptr<bV_DataTable> pSwitch = std::move(m_pPendingSwitch);
    StartNewLevel(ReadSwitchText(*pSwitch, "module"), ReadSwitchText(*pSwitch, "func"));
    if (m_pPendingSwitch && m_pLevel)
        m_pLevel->ShowLoading();
}

// A root that a script deleted is made anew: the game goes on with the next level.
// Scripts run while the level is built (its module, the loading overlay's Init), so the
// root is looked at again after.
void bG_Application::StartNewLevel(const std::string& sModuleName, const std::string& sTrigger)
{
    DestroyLevel();
    RecreateDeletedRoot();
    auto* pLevel = new bG_Level(sModuleName, sTrigger);
    m_pLevel = pLevel;
    RecreateDeletedRoot();
    m_pRoot.Get()->AddChild(pLevel);
    Log("bG_Application::StartNewLevel m_bPause = %d, sModuleName = %s, sTrigerName = %s", m_bPause ? 1 : 0,
        sModuleName.c_str(), sTrigger.c_str());
}

void bG_Application::RecreateDeletedRoot()
{
    if (m_pRoot)
        return;
    Log("Error: the game's root %s was deleted by a script; a new one holds the next level", kRootName);
    CreateRoot();
}

bG_Level* bG_Application::GetLevel() const
{
    return m_pLevel.Get();
}

// The level is forgotten before it goes: whatever its going sets off finds no level.
void bG_Application::DestroyLevel()
{
    bG_Level* pLevel = m_pLevel.Get();
    m_pLevel = nullptr;
    delete pLevel;
    if (bV_SceneManager* pScene = bV_SceneManager::Get())
        pScene->GetStorage()->DeleteChildren();
    if (bV_SoundHub* pSounds = bV_SoundHub::Get())
        pSounds->StopAll(kSoundFadeOut);
}

void bG_Application::SetPause(bool bPause)
{
    Log("bG_Application::SetPause m_bPause = %d, bValue = %d", m_bPause ? 1 : 0, bPause ? 1 : 0);
    if (bPause == m_bPause)
        return;
    m_bPause = bPause;
    SendEmpty(bPause ? Command_Pause_Show : Command_Pause_Hide);
    if (bV_Object* pRoot = m_pRoot.Get())
    {
        pRoot->SetActive(!bPause);
        pRoot->SetInput(!bPause);
    }
}

void bG_Application::OnActivate()
{
    Reactivate(m_fRunTime);
}

void bG_Application::OnDeactivate()
{
    SaveSettingsNow();
    SetPause(true);
}

void bG_Application::Reactivate(float fRunTime)
{
    if (fRunTime < kReactivateAfter)
        return;
    const bV_DisplayMode mode = GetDisplayModeFor(GetSettingsFullscreen());
    Brimvault* pEngine = Brimvault::GetEngine();
    if (pEngine && (pEngine->GetWidth() != mode.width || pEngine->GetHeight() != mode.height))
        pEngine->ToggleDisplayMode(mode.fullscreen);
    SetPause(false);
}

void bG_Application::OnBackPressed()
{
    Send(Event_Android_BackPressed, nullptr);
}

void bG_Application::SaveSettingsNow()
{
    if (m_pSettings)
        m_pSettings->Save();
}

// Without a level there is nothing to take a picture of; the request is dropped.
void bG_Application::AfterDraw(bV_Render* pRender)
{
    if (!m_bScreenshotRequest)
        return;
    m_bScreenshotRequest = false;
    if (m_pLevel)
        m_pLevel->SaveScreenshot(pRender);
}

bool bG_Application::CanChangeDisplayMode(bool /*bFullscreen*/)
{
    m_bModeChangeApplied = false;
    return true;
}

void bG_Application::OnDisplayModeSet(const bV_DisplayMode& /*mode*/)
{
    m_bModeChangeApplied = true;
}

// The game re-places its root for the mode it runs in and tells the scripts which of
// the two display flags changed. A change that could not be had (full screen refused
// by the display system) is no choice of the player's: the settings keep theirs.
void bG_Application::OnDisplayModeToggled(bool bFullscreen)
{
    UpdateApplicationParams(bFullscreen);
    bV_DataTable payload;
    if (m_pSettings)
    {
        payload.SetBool("togglewidescreen", m_pSettings->GetWidescreen() != m_bWidescreen);
        payload.SetBool("togglefullscreen", bFullscreen != m_pSettings->GetFullscreen());
        m_pSettings->SetWidescreen(m_bWidescreen, true);
        if (m_bModeChangeApplied)
            m_pSettings->SetFullscreen(bFullscreen, true);
    }
    m_bModeChangeApplied = false;
    Send(Event_Application_ToggleFullScreen, &payload);
    SendEmpty(Command_Interface_UpdateTextures);
}

void bG_Application::BeforeShutdown()
{
    Log("bG_Application::BeforeShutdown");
    SendEmpty(Event_Application_Closing);
    SaveSettingsNow();
    DestroyLevel();
    if (bV_Object* pRoot = m_pRoot.Get())
    {
        pRoot->DeleteChildren();
        if (bV_Object* pParent = pRoot->GetParent())
            pParent->RemoveChild(pRoot, false);
    }
    ReleaseRoot();
    // A level closed while it loaded saved nothing: a player made meanwhile is kept.
    if (m_pProfiles)
        m_pProfiles->SaveListIfChanged();
    SetProfileManager(nullptr);
    m_pProfiles.reset();
}

void bG_Application::ReleaseRoot()
{
    SaveSettingsNow();
    delete m_pRoot.Get();
}

void bG_Application::OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload)
{
    if (pId == &Command_InitializeListener || pId == &Command_DestroyListener)
        Subscriptions(pId == &Command_InitializeListener);
    else if (pId == &Command_Application_SwitchLevel)
        Handle_SwitchLevel(pPayload);
    else if (pId == &Request_Application_GetMatrix)
        Handle_GetMatrix(pPayload);
    else if (pId == &Request_Application_IsForceFullscreen)
        Handle_IsForceFullscreen(pPayload);
    else if (pId == &Request_Application_Scale)
        Handle_Scale(pPayload);
    else if (pId == &Command_Application_ChangeWidescreen)
        Handle_ChangeWidescreen(pPayload);
    else if (pId == &Request_Application_GetWidht)
        Handle_GetWidht(pPayload);
    else if (pId == &Event_Level_CheaterSaveScreenshot)
        Handle_CheaterSaveScreenshot();
    else if (pId == &Command_Application_CleanResource)
        Handle_CleanResource();
}

void bG_Application::Subscriptions(bool bSubscribe)
{
    for (const bV_MessageId* pId : kHandledMessages)
    {
        if (bSubscribe)
            Subscribe(*pId);
        else
            Unsubscribe(*pId);
    }
}
