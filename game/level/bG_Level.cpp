#include "level/bG_Level.h"

#include <algorithm>
#include <memory>

#include "core/log/bV_Log.h"
#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptHub.h"
#include "interface/bG_CheatHighlight.h"
#include "interface/bG_Interface.h"
#include "messages/bG_GameMessages.h"
#include "profiles/bG_ProfileManager.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/module/bV_Module.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "zoom/bG_ZoomView.h"

namespace
{
constexpr float kInterfaceZ = 2.0f;
constexpr float kOverlayZ = 10.0f;

const bV_MessageId* const kHandledMessages[] = {
    &Command_Level_Pause,
    &Request_Level_IsLoading,
    &Request_Level_TryApplyObj,
    &Command_Level_CanShowLoading,
};

void Send(const bV_MessageId& id, bV_DataTable* pPayload)
{
    if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
        pMediator->Send(id, pPayload);
}

void Park(bV_Object* pObject)
{
    if (bV_SceneManager* pScene = bV_SceneManager::Get())
        pScene->GetStorage()->AddChild(pObject);
}

// Whether the script table of the game's data holds nothing.
bool IsGameDataEmpty()
{
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    const std::unique_ptr<bV_Data> pData(pHub ? pHub->GetGlobal("bg_global") : nullptr);
    const bV_DataTable* pTable = pData ? pData->AsTable() : nullptr;
    return pTable && pTable->Count() == 0;
}
} // namespace

// The level's module and the overlay's Init run inside the construction, and nothing
// survives being deleted in its own constructor: until it is built, the level is
// protected from scripts.
bG_Level::bG_Level(const std::string& sModule, const std::string& sTrigger)
    : bV_Object(kName), m_sTrigger(sTrigger)
{
    SetProtected(true);
    Initialize();
    bG_Level::Reset();
    LoadModule(sModule);
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        pHub->CallFunction(pHub->CompileFunction(m_sTrigger), kName, true);
    SetProtected(false);
}

// A level left while it was still loading has not run: there is nothing of it to
// keep. Otherwise "bg_global" is saved as it is, also when no script of the level
// loaded the profile's game data into it: they are then stored empty.
bG_Level::~bG_Level()
{
    Destroy();
    if (!IsLoading())
    {
        if (bG_ProfileManager* pProfiles = GetProfileManager())
        {
            if (pProfiles->GetCurrentIndex() >= 0 && IsGameDataEmpty())
                Log("bG_Level: the game data saved are empty (no script of the level loaded the profile's)");
            pProfiles->SaveProfile();
        }
    }
    // The overlay is the level's also while it is parked. A script may have put the
    // level under it: the level leaves it first, or the overlay would delete it again.
    // The level may also go because an object under the overlay is being deleted, with
    // the level below it: the overlay then stays where it is, as deleting it would
    // delete that object twice, and the storage root's emptying takes it.
    if (bV_Object* pOverlay = m_pLoading.Get())
    {
        if (IsDescendantOf(pOverlay))
            Detach();
        if (!pOverlay->HoldsObjectBeingDeleted())
            delete pOverlay;
    }
}

// The game's global table starts empty; the parts of a level are made anew.
void bG_Level::Reset()
{
    bV_Object::Reset();
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        pHub->SetGlobal(bV_DataTable(), "bg_global");
    CreateParts();
    LoadOverlay();
    AddChild(m_pInterface.Get());
    AddChild(m_pZoomView.Get());
    SetLoadingState(LoadingShown);
}

void bG_Level::CreateParts()
{
    delete m_pZoomView.Get();
    delete m_pInterface.Get();
    delete m_pHighlight.Get();
    delete m_pLoading.Get();
    m_pZoomView = new bG_ZoomView(kZoomViewName);
    SetZoomViewInput(false);
    m_pInterface = new bG_Interface();
    m_pZoomView->SetPosZ(0.0f);
    m_pInterface->SetPosZ(kInterfaceZ);
    m_pHighlight = new bG_CheatHighlight(bG_CheatHighlight::kName);
    AddChild(m_pHighlight.Get());
    m_pHighlight->SetLevel(this);
}

// The overlay waits in the storage root until a loading state shows it.
void bG_Level::LoadOverlay()
{
    LoadModule(kLoadingModule);
    bV_Object* pOverlay = FindObjectByName(kLoadingName);
    m_pLoading = pOverlay;
    if (!pOverlay)
        return;
    pOverlay->SetPosZ(kOverlayZ);
    pOverlay->SetActive(false);
    pOverlay->SetInput(false);
    pOverlay->SetVisible(false);
    Park(pOverlay);
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        pHub->CallFunction(pHub->CompileFunction(std::string(kLoadingName) + ".Init();"), "", false);
}

bool bG_Level::IsDescendantOf(const bV_Object* pAncestor)
{
    for (bV_Object* pParent = GetParent(); pParent; pParent = pParent->GetParent())
        if (pParent == pAncestor)
            return true;
    return false;
}

bV_Vec2 bG_Level::GetZoomScale() const
{
    const bG_ZoomView* pView = m_pZoomView.Get();
    return pView ? bV_Vec2(pView->GetScaleX(), pView->GetScaleY()) : bV_Vec2(1.0f, 1.0f);
}

void bG_Level::SetZoomViewInput(bool bOn)
{
    bG_ZoomView* pView = m_pZoomView.Get();
    if (!pView)
        return;
    bV_DataTable properties;
    properties.SetBool("candrag", bOn);
    properties.SetBool("canzoom", bOn);
    pView->SetProperties(properties);
}

void bG_Level::ShowOverlayUnderLevel()
{
    if (bV_Object* pOverlay = m_pLoading.Get())
        AddChild(pOverlay);
}

// The level takes input only while it runs.
void bG_Level::SetLoadingState(int iState)
{
    m_iLoadingState = iState;
    m_fFade = 1.0f;
    bV_Object* pOverlay = m_pLoading.Get();
    switch (iState)
    {
    case LoadingShown:
        ShowOverlayUnderLevel();
        if (pOverlay && s_bCanShowLoading)
            pOverlay->SetVisible(true);
        SetInput(false);
        SetLoadingAlpha(1.0f);
        break;
    case LoadingFadeOut:
        if (pOverlay && s_bCanShowLoading)
            pOverlay->SetVisible(true);
        ShowOverlayUnderLevel();
        SetLoadingAlpha(m_fFade);
        break;
    case LevelRunning:
        if (pOverlay)
            Park(pOverlay);
        SetInput(true);
        s_bFirstLoad = false;
        break;
    case LoadingFadeIn:
        if (pOverlay)
            pOverlay->SetVisible(true);
        ShowOverlayUnderLevel();
        SetInput(false);
        SetLoadingAlpha(1.0f - m_fFade);
        break;
    default:
        break;
    }
}

void bG_Level::SetLoadingAlpha(float fAlpha)
{
    bV_Object* pOverlay = m_pLoading.Get();
    if (!pOverlay)
        return;
    if (fAlpha == 0.0f && pOverlay->IsVisible())
        pOverlay->SetVisible(false);
    if (fAlpha > 0.0f && !pOverlay->IsVisible() && s_bCanShowLoading)
        pOverlay->SetVisible(true);
    pOverlay->RenderStateRef().alpha = s_bFirstLoad ? 0.0f : fAlpha;
}

void bG_Level::Process(const bV_FrameInfo& frameInfo)
{
    bV_Object::Process(frameInfo);
    switch (m_iLoadingState)
    {
    case LoadingShown:
        SetLoadingState(LoadingFadeOut);
        break;
    case LoadingFadeOut:
        m_fFade = std::max(0.0f, m_fFade - frameInfo.dt / kFadeTime);
        SetLoadingAlpha(m_fFade);
        if (m_fFade == 0.0f)
            SetLoadingState(LevelRunning);
        break;
    case LoadingFadeIn:
        m_fFade = std::max(0.0f, m_fFade - frameInfo.dt / kFadeTime);
        SetLoadingAlpha(1.0f - m_fFade);
        if (m_fFade == 0.0f)
            SetLoadingState(LoadingCovered);
        break;
    default:
        break;
    }
}

// Key presses go to the debug aids of the cheater profile. The level answers every
// event as taken, so its own handlers never run.
bool bG_Level::OnInput(const bV_InputEvent& event, bV_Object* /*pPicked*/, const bV_RenderState& /*state*/)
{
    if (event.type != bV_InputEvent::KeyDown)
        return true;
    const bG_ProfileManager* pProfiles = GetProfileManager();
    if (!pProfiles || !pProfiles->IsCheaterProfile())
        return true;
    bV_DataTable key;
    key.SetInt("key", event.key);
    // A script listener may delete the level (or its root) on the key.
    const bV_ObjectRef self(this);
    Send(Event_Cheater_KeyPressed, &key);
    if (self && IsActive())
        Send(Event_Level_CheatKeyPressed, &key);
    return true;
}

void bG_Level::OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload)
{
    if (pId == &Command_InitializeListener || pId == &Command_DestroyListener)
    {
        for (const bV_MessageId* pHandled : kHandledMessages)
            pId == &Command_InitializeListener ? Subscribe(*pHandled) : Unsubscribe(*pHandled);
    }
    else if (pId == &Command_Level_Pause)
    {
        int iPause = 0;
        if (pPayload)
            pPayload->GetInt("pause", iPause);
        if (bG_ZoomView* pView = m_pZoomView.Get())
            pView->SetActive(iPause != 1);
    }
    else if (pId == &Request_Level_IsLoading)
    {
        if (pPayload)
            pPayload->SetInt("loading", IsLoading() ? 1 : 0);
    }
    else if (pId == &Request_Level_TryApplyObj)
    {
        if (pPayload)
            TryApplyObj(*pPayload);
    }
    else if (pId == &Command_Level_CanShowLoading)
    {
        bool bVisible = true;
        if (pPayload)
            pPayload->GetBool("visible", bVisible);
        s_bCanShowLoading = bVisible;
    }
}

// Whether the object was dropped onto the target: the level takes input, the target
// lies in the parent's subtree and the two objects' input rectangles overlap.
void bG_Level::TryApplyObj(bV_DataTable& payload) const
{
    std::string sObject, sTarget, sParent;
    payload.GetString("obj_name", sObject);
    payload.GetString("toobj_name", sTarget);
    payload.GetString("parentobj_name", sParent);
    bV_Object* pObject = FindObjectByName(sObject);
    bV_Object* pTarget = FindObjectByName(sTarget);
    bV_Object* pParent = FindObjectByName(sParent);
    const bool bApplied = IsInput() && pObject && pTarget && pParent && pParent->FindChild(sTarget, true) &&
                          pObject->Intersects(pTarget);
    payload.SetInt("result", bApplied ? 1 : 0);
}
