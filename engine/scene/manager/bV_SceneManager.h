#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/math/bV_FrameInfo.h"
#include "core/values/bV_Data.h"
#include "platform/engine/bV_EngineScene.h"
#include "platform/window/bV_InputEvent.h"

class bV_Object;

// Owner of the two scene roots: "bv_origin", the scene that is updated and drawn
// every frame, and "bv_storage", where objects are parked. It turns pointer events
// into the objects' hover, press, release and drag events and runs drag and drop.
//
// Drag states: idle; armed (a "realdrag" object was pressed and the pointer has not
// yet moved far enough); dragging; drop pending (from Drop until the update after
// the drop's "event_dragdrop" handler has run, which may keep the drag alive with
// DoNotDrop).
class bV_SceneManager : public bV_EngineScene
{
public:
    // The pointer must move strictly more than this many pixels, on either axis, to
    // start the drag of an armed "realdrag" object.
    static constexpr float kRealDragThreshold = 2.0f;

    bV_SceneManager();
    ~bV_SceneManager() override;

    bV_SceneManager(const bV_SceneManager&) = delete;
    bV_SceneManager& operator=(const bV_SceneManager&) = delete;

    // The one scene manager; null before InitEngine builds it and after shutdown.
    static bV_SceneManager* Get();

    bV_Object* GetOrigin() const { return m_pOrigin; }
    bV_Object* GetStorage() const { return m_pStorage; }
    void AddToOrigin(bV_Object* pObject);

    // Completes a drop whose handler has run, then updates the scene.
    void Update(const bV_FrameInfo& frameInfo) override;
    // Picks the front-most object under the pointer (which raises its press and
    // release events), then drives drag and hover by the event's type.
    void OnPointer(const bV_InputEvent& event) override;
    void Draw(bV_Render* pRender) override;
    void RefreshGraphics() override;

    // The object becomes the dragged one, at the cursor position.
    void StartDrag(bV_Object* pObject);
    // Raises "event_dragdrop" of the dragged object; the drag ends at the first update
    // after that handler has run, unless the handler asked DoNotDrop.
    void Drop();
    // Keeps the drag of the pending drop alive. Asked at any other time, it is forgotten
    // at the next update.
    void DoNotDrop() { m_bDoNotDrop = true; }
    bool IsDropPending() const { return m_bDropPending; }

    // Calls fn (with sName as sender) at the next pointer release anywhere but over
    // the object of that name; replaces an earlier wait under the name.
    void WaitForMouseUp(const std::string& sName, const bV_DataScriptFunction& fn);
    // Queues every waiting call, in name order, and forgets them.
    void FlushWaitForMouseUp();

private:
    void OnPointerDown(const bV_InputEvent& event, bV_Object* pPicked);
    void OnPointerUp(bV_Object* pPicked);
    void OnPointerMove(const bV_InputEvent& event, bV_Object* pPicked);
    bool HasDropHandlerRun() const;
    void CompleteDrop();

    bV_Object* m_pOrigin = nullptr;
    bV_Object* m_pStorage = nullptr;
    float m_fPressX = 0.0f;
    float m_fPressY = 0.0f;
    bool m_bDropPending = false;
    bool m_bDoNotDrop = false;
    // The script hub's flush count when the pending drop queued its handler.
    uint64_t m_uDropFlushCount = 0;
    std::map<std::string, bV_DataScriptFunction> m_mWaitForMouseUp;
};
