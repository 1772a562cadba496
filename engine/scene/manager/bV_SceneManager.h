#pragma once

#include "core/math/bV_FrameInfo.h"
#include "platform/engine/bV_EngineScene.h"
#include "platform/window/bV_InputEvent.h"

class bV_Object;

// Owner of the two scene roots: "bv_origin", the scene that is updated and drawn
// every frame, and "bv_storage", where objects are parked. Pointer events reach
// the scene through OnPointer. It is the scene that the frame loop drives.
class bV_SceneManager : public bV_EngineScene
{
public:
    bV_SceneManager();
    ~bV_SceneManager() override;

    bV_SceneManager(const bV_SceneManager&) = delete;
    bV_SceneManager& operator=(const bV_SceneManager&) = delete;

    // The one scene manager; null before InitEngine builds it and after shutdown.
    static bV_SceneManager* Get();

    bV_Object* GetOrigin() const { return m_pOrigin; }
    bV_Object* GetStorage() const { return m_pStorage; }
    void AddToOrigin(bV_Object* pObject);

    void Update(const bV_FrameInfo& frameInfo) override;
    void OnPointer(const bV_InputEvent& event) override;
    void Draw(bV_Render* pRender) override;
    void RefreshGraphics() override;

private:
    bV_Object* m_pOrigin = nullptr;
    bV_Object* m_pStorage = nullptr;
};
