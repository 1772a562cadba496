/*
 * Runs the screensaver module under a root object of its own. The constructor names the save
 * folder and turns the platform to screensaver mode. AfterInit makes the protected root and stores
 * the module path and start code. The first AfterProcess loads the module, runs its start script
 * and clears both strings, so this happens once; every later frame feeds a pointer move to
 * AfterInput, which asks the quit watch and quits the engine at most once. BeforeShutdown deletes
 * the root, and the destructor empties the storage root and fades the sounds out.
 */
#include "bG_Application.h"

#include <utility>

#include "bG_FormatDataTree.h"
#include "core/log/bV_Log.h"
#include "core/messages/bV_EngineMessages.h"
#include "core/script/bV_ScriptHub.h"
#include "core/shell/SaveFolderName.h"
#include "core/strings/bV_StringTable.h"
#include "platform/cursor/bV_Cursor.h"
#include "platform/engine/Brimvault.h"
#include "platform/shell/bV_ApplicationParams.h"
#include "platform/shell/bV_DisplayChoice.h"
#include "platform/sound/bV_SoundHub.h"
#include "platform/window/Brimvault_Impl.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/module/bV_Module.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/shell/bV_RootPlacement.h"

namespace
{
constexpr const char* kModuleRootName = "scr_root";
constexpr float kSoundFadeOut = 1.0f;
} // namespace

bG_Application::bG_Application(bG_QuitWatch::PointerReader readPointer) : m_quitWatch(std::move(readPointer))
{
    Initialize();
    Brimvault* pEngine = Brimvault::GetEngine();
    // For example, a save folder named "mygame" becomes "mygame_scr".
    pEngine->SetGameName(GetSaveFolderName() + "_scr");
    // Only the platform's own engine class has a screensaver mode; any other engine type skips
    // this step.
    if (auto* pPlatform = dynamic_cast<Brimvault_Impl*>(pEngine))
        pPlatform->SetScreensaverMode(true);
}

bG_Application::~bG_Application()
{
    // Each hub is checked for null, so the destructor skips one that is absent.
    if (bV_SceneManager* pScene = bV_SceneManager::Get())
        pScene->GetStorage()->DeleteChildren();
    if (bV_SoundHub* pSounds = bV_SoundHub::Get())
        pSounds->StopAll(kSoundFadeOut);
    Destroy();
}

bV_StartCheck bG_Application::CheckStart()
{
    return ::CheckStart(GetTitle());
}

std::string bG_Application::GetTitle()
{
    const bV_StringTable* pStrings = GetStringTable();
    return pStrings ? pStrings->Get("setting_title") : std::string();
}

bV_DisplayMode bG_Application::GetDisplayMode()
{
    return GetDisplayModeFor(true);
}

bV_DisplayMode bG_Application::GetDisplayModeFor(bool bFullscreen)
{
    bV_DisplayMode mode{bFullscreen, 0, 0, GetTitle()};
    ChooseDisplayMode(mode, m_bWidescreen);
    return mode;
}

void bG_Application::AfterInit()
{
    m_pRoot = new bV_Object(kRootName);
    // Held by pointer until shutdown, with the module's objects under it: scripts may
    // not delete, move or rename it.
    m_pRoot->SetProtected(true);
    bV_SceneManager::Get()->AddToOrigin(m_pRoot);
    m_sModulePath = kModulePath;
    m_sStartCode = kStartCode;
    // The root must already exist here, since UpdateApplicationParams places it through m_pRoot.
    UpdateApplicationParams(Brimvault::GetEngine()->IsFullscreen());
}

void bG_Application::BeforeShutdown()
{
    // Null when AfterInit never ran or shutdown already ran, so a second call does nothing.
    if (!m_pRoot)
        return;
    m_pRoot->DeleteChildren();
    // Detached from its parent before the delete, so the parent keeps no pointer to freed memory.
    if (bV_Object* pParent = m_pRoot->GetParent())
        pParent->RemoveChild(m_pRoot, false);
    delete m_pRoot;
    m_pRoot = nullptr;
}

bool bG_Application::CanChangeDisplayMode(bool /*bFullscreen*/)
{
    return false;
}

// A key press comes as three events (down, character, up): the first ends the
// screensaver, the others find it already ending.
void bG_Application::AfterInput(const bV_InputEvent& event)
{
    // Once quitting has begun, the quit watch is no longer asked, so it stops reading the pointer.
    if (m_bQuitting || !m_quitWatch.IsQuitEvent(event))
        return;
    m_bQuitting = true;
    Log("bG_Application::AfterInput: Quit");
    Brimvault::GetEngine()->Quit();
}

void bG_Application::AfterProcess(const bV_FrameInfo& frameInfo)
{
    // The grace time grows before the poll in StartModule, so the poll on the frame the grace ends
    // already counts.
    m_quitWatch.Advance(frameInfo.dt);
    StartModule();
}

void bG_Application::OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload)
{
    if (pId == &Command_InitializeListener)
        Subscribe(Event_Brimvault_ScriptHub_Script_Error);
    else if (pId == &Command_DestroyListener)
        Unsubscribe(Event_Brimvault_ScriptHub_Script_Error);
    else if (pId == &Event_Brimvault_ScriptHub_Script_Error)
        Handle_Script_Error(pPayload);
}

void bG_Application::StartModule()
{
    if (m_bStarted)
    {
        // With no cursor, the event keeps its default position; the quit watch ignores a position
        // that is not finite.
        bV_InputEvent poll;
        poll.type = bV_InputEvent::PointerMove;
        poll.key = bV_InputEvent::kPointerKey;
        if (const bV_Cursor* pCursor = bV_Cursor::Get())
        {
            poll.x = pCursor->GetPosition().x;
            poll.y = pCursor->GetPosition().y;
        }
        // Going through AfterInput makes the poll obey the grace time and m_bQuitting, as real
        // input does.
        AfterInput(poll);
        return;
    }
    // With no path (AfterInit has not run), m_bStarted stays false and the start is tried again
    // next frame.
    if (m_sModulePath.empty())
        return;
    LoadModule(m_sModulePath);
    // If no object is named "scr_root", the start script still runs under the application root.
    if (bV_Object* pModuleRoot = FindObjectByName(kModuleRootName))
    {
        pModuleRoot->SetInput(false);
        m_pRoot->AddChild(pModuleRoot);
    }
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    pHub->CallFunction(pHub->CompileFunction(m_sStartCode), m_pRoot->GetName(), true);
    m_pRoot->SetPickChildren(false);
    // Clearing the strings and setting m_bStarted keeps the module from being loaded a second
    // time.
    m_sModulePath.clear();
    m_sStartCode.clear();
    m_bStarted = true;
}

void bG_Application::UpdateApplicationParams(bool bFullscreen)
{
    const bV_DisplayMode mode = GetDisplayModeFor(bFullscreen);
    PlaceApplicationRoot(*m_pRoot, GetApplicationInfo(mode, m_bWidescreen));
}

void bG_Application::Handle_Script_Error(const bV_DataTable* pPayload)
{
    // At depth 0 the text begins with a newline, so the tree starts on a line of its own,
    // tab-indented below.
    Log("Handle_Script_Error sError = %s", FormatDataTree(pPayload, 0, '\n', '\t').c_str());
}
