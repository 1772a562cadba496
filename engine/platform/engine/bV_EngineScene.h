#pragma once

class bV_Render;
struct bV_FrameInfo;
struct bV_InputEvent;

// The scene as the frame loop sees it. The scene layer sits above the platform, so
// the facade, the platform class and the renderer never name its classes: the
// scene manager implements this and registers its one instance while it lives.
class bV_EngineScene
{
public:
    virtual ~bV_EngineScene() = default;

    // Offers a pointer event (or the frame's synthetic pointer move) to the scene.
    virtual void OnPointer(const bV_InputEvent& event) = 0;
    virtual void Update(const bV_FrameInfo& frameInfo) = 0;
    // Draws the visible scene root with the identity render state.
    virtual void Draw(bV_Render* pRender) = 0;
    // Rebuilds what the device lost (render targets, baked pictures) after a reset.
    virtual void RefreshGraphics() = 0;

    // The registered scene, or null while none exists.
    static bV_EngineScene* Get();
    static void Set(bV_EngineScene* pScene);
};
