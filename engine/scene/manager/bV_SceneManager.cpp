/*
 * Runs the scene's two roots, turns pointer input into hover and drag-and-drop, and defers script
 * calls that wait for a pointer release. OnPointer picks one object and hands it to OnPointerDown,
 * OnPointerUp or OnPointerMove. Those handlers share the dragged, hovered and drag-candidate
 * objects held statically by bV_Object with this manager's press position and drop flags. A drop
 * takes two steps: Drop queues event_dragdrop and records the script hub's flush count, and Update
 * ends the drag only after a later flush, which leaves room for the handler to call DoNotDrop.
 */
#include "scene/manager/bV_SceneManager.h"

#include <cmath>

#include "core/math/bV_RenderState.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/cursor/bV_Cursor.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_WalkGuard.h"

namespace
{
bV_SceneManager* g_pSceneManager = nullptr;

// Compares addresses only: pObject may already be freed.
bool IsInTree(bV_Object* pRoot, const bV_Object* pObject)
{
    for (int i = 0; i < pRoot->CountChildren(false); ++i)
    {
        bV_Object* pChild = pRoot->GetChild(i);
        if (pChild == pObject || IsInTree(pChild, pObject))
            return true;
    }
    return false;
}
} // namespace

bV_SceneManager::bV_SceneManager()
    : m_pOrigin(new bV_Object("bv_origin")), m_pStorage(new bV_Object("bv_storage"))
{
    // Everything attached under the drawn root gets its graphics loaded, everything
    // parked in storage gets them unloaded.
    m_pOrigin->LoadGraphicRecursive();
    m_pOrigin->SetProtected(true);
    m_pStorage->SetProtected(true);
    g_pSceneManager = this;
    bV_EngineScene::Set(this);
}

bV_SceneManager::~bV_SceneManager()
{
    delete m_pOrigin;
    delete m_pStorage;
    // The pointer is cleared only if it still names this instance, so destroying an older manager
    // does not unset a newer one.
    if (g_pSceneManager == this)
        g_pSceneManager = nullptr;
    if (bV_EngineScene::Get() == this)
        bV_EngineScene::Set(nullptr);
}

bV_SceneManager* bV_SceneManager::Get()
{
    return g_pSceneManager;
}

void bV_SceneManager::AddToOrigin(bV_Object* pObject)
{
    m_pOrigin->AddChild(pObject);
}

void bV_SceneManager::Update(const bV_FrameInfo& frameInfo)
{
    // A pending drop whose handler has run is completed here. A pending drop still waiting leaves
    // m_bDoNotDrop alone, since the handler may yet set it. With no drop pending, a stray
    // DoNotDrop is discarded.
    if (m_bDropPending && HasDropHandlerRun())
        CompleteDrop();
    else if (!m_bDropPending)
        m_bDoNotDrop = false;
    // The scene updates after the drop is settled, so objects see this frame's final drag state.
    m_pOrigin->Update(frameInfo);
}

// A drop started from a script's handler queues its own handler for the flush after
// the running one; the drop waits for that flush, as one from input waits for the next.
bool bV_SceneManager::HasDropHandlerRun() const
{
    const bV_ScriptHub* pHub = bV_ScriptHub::Get();
    // Without a script hub no handler can run, so the drop completes at the next update. For
    // example, if Drop recorded a count of 7, the drop completes at the first update that sees 8
    // or more.
    return !pHub || pHub->GetFlushCount() > m_uDropFlushCount;
}

void bV_SceneManager::CompleteDrop()
{
    m_bDropPending = false;
    bV_Object* pDragged = bV_Object::GetDraggedObject();
    // When the handler asked DoNotDrop, the object stays dragged. The flag is cleared either way,
    // so it covers one drop only.
    if (pDragged && !m_bDoNotDrop)
    {
        pDragged->SetDragged(false);
        if (bV_Object* pHovered = bV_Object::GetHoveredObject())
            pHovered->QueueEvent(kEventMouseEnter);
    }
    m_bDoNotDrop = false;
}

void bV_SceneManager::OnPointer(const bV_InputEvent& event)
{
    // Picking raises press and release events, and their handling may delete objects; the deletion
    // counter shows whether any deletion happened during Pick.
    const uint64_t uDeletions = bV_WalkGuard::GetDeletionCount();
    bV_Object* pPicked = m_pOrigin->Pick(event, nullptr, bV_RenderState());
    // The tree is walked only when something was deleted, to discard a picked pointer that no
    // longer names an object under the origin.
    if (pPicked && bV_WalkGuard::GetDeletionCount() != uDeletions && !IsInTree(m_pOrigin, pPicked))
        pPicked = nullptr;
    switch (event.type)
    {
    case bV_InputEvent::PointerDown:
        OnPointerDown(event, pPicked);
        break;
    case bV_InputEvent::PointerUp:
        OnPointerUp(pPicked);
        break;
    case bV_InputEvent::PointerMove:
        OnPointerMove(event, pPicked);
        break;
    default:
        break;
    }
}

void bV_SceneManager::OnPointerDown(const bV_InputEvent& event, bV_Object* pPicked)
{
    // A press while dragging drops the object, however the drag began, and does nothing else.
    if (bV_Object::GetDraggedObject())
    {
        Drop();
        return;
    }
    if (!pPicked || !pPicked->IsDrag())
        return;
    // An object that is not realdrag starts dragging on the press itself. A realdrag object is
    // only armed, and the press point is kept for the threshold test in OnPointerMove.
    if (!pPicked->IsRealDrag())
    {
        StartDrag(pPicked);
        return;
    }
    bV_Object::SetDragCandidate(pPicked);
    m_fPressX = event.x;
    m_fPressY = event.y;
}

void bV_SceneManager::OnPointerUp(bV_Object* pPicked)
{
    bV_Object* pDragged = bV_Object::GetDraggedObject();
    // Only a realdrag drag drops on release; a drag started by a press goes on until the next
    // press.
    if (pDragged && pDragged->IsRealDrag())
        Drop();
    // Disarms a realdrag object that was pressed but never moved past the threshold.
    bV_Object::SetDragCandidate(nullptr);
    if (pPicked)
        m_mWaitForMouseUp.erase(pPicked->GetName());
    FlushWaitForMouseUp();
}

void bV_SceneManager::OnPointerMove(const bV_InputEvent& event, bV_Object* pPicked)
{
    bV_Object* pCandidate = bV_Object::GetDragCandidate();
    // Pressed at (100, 50), a move to (102, 50) keeps the object armed, while a move to (102.5,
    // 50) starts the drag.
    if (pCandidate && (std::fabs(event.x - m_fPressX) > kRealDragThreshold ||
                       std::fabs(event.y - m_fPressY) > kRealDragThreshold))
    {
        StartDrag(pCandidate);
        bV_Object::SetDragCandidate(nullptr);
    }
    bV_Object* pDragged = bV_Object::GetDraggedObject();
    // While a drop is pending, the object stays where it was dropped and gets no drag events.
    if (pDragged && !m_bDropPending)
    {
        pDragged->SetDragPos(event.x, event.y, 0.0f);
        pDragged->QueueEvent(kEventDrag);
    }
    bV_Object* pHovered = bV_Object::GetHoveredObject();
    // Nothing changes while the same object stays under the pointer, or while the pointer is over
    // the dragged object, so the dragged object never becomes the hovered one.
    if (pPicked == pHovered || (pPicked && pPicked == pDragged))
        return;
    if (pHovered)
        pHovered->QueueEvent(pDragged ? kEventMouseLeaveDrag : kEventMouseLeave);
    bV_Object::SetHoveredObject(pPicked);
    if (pPicked)
        pPicked->QueueEvent(pDragged ? kEventMouseEnterDrag : kEventMouseEnter);
}

void bV_SceneManager::Draw(bV_Render* pRender)
{
    m_pOrigin->Draw(pRender, bV_RenderState());
}

void bV_SceneManager::RefreshGraphics()
{
    m_pOrigin->RefreshGraphics(true);
}

void bV_SceneManager::StartDrag(bV_Object* pObject)
{
    if (!pObject)
        return;
    // The object leaves hover before it becomes dragged, so it is never hovered and dragged at
    // once.
    if (pObject == bV_Object::GetHoveredObject())
    {
        pObject->QueueEvent(kEventMouseLeave);
        bV_Object::SetHoveredObject(nullptr);
    }
    pObject->SetDragged(true);
    const bV_Cursor* pCursor = bV_Cursor::Get();
    if (pCursor)
        pObject->SetDragPos(pCursor->GetPosition().x, pCursor->GetPosition().y, 0.0f);
    else
        pObject->SetDragPos(0.0f, 0.0f, 0.0f);
    pObject->QueueEvent(kEventStartDrag);
}

void bV_SceneManager::Drop()
{
    bV_Object* pDragged = bV_Object::GetDraggedObject();
    if (!pDragged)
        return;
    pDragged->QueueEvent(kEventDragDrop);
    // A second drop before the first completes waits for the first one's handler.
    if (!m_bDropPending)
    {
        const bV_ScriptHub* pHub = bV_ScriptHub::Get();
        m_uDropFlushCount = pHub ? pHub->GetFlushCount() : 0;
    }
    m_bDropPending = true;
}

void bV_SceneManager::WaitForMouseUp(const std::string& sName, const bV_DataScriptFunction& fn)
{
    m_mWaitForMouseUp[sName] = fn;
}

void bV_SceneManager::FlushWaitForMouseUp()
{
    // The map is swapped out before any call, so a wait registered during a call is kept for the
    // next release rather than this loop. With no hub, the swapped-out waits are dropped.
    std::map<std::string, bV_DataScriptFunction> mWaiting;
    mWaiting.swap(m_mWaitForMouseUp);
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    if (!pHub)
        return;
    for (const auto& [sName, fn] : mWaiting)
        pHub->CallFunction(fn, sName, true);
}
