#pragma once

class bV_Render;
struct bV_FrameInfo;
struct bV_RenderState;

// Something that plays and draws itself without the platform knowing its type:
// the cursor's images are scene objects, which live in a layer above the platform.
class bV_Drawable
{
public:
    virtual ~bV_Drawable() = default;

    virtual void Update(const bV_FrameInfo& frameInfo) = 0;
    virtual void Draw(bV_Render* pRender, const bV_RenderState& parentState) = 0;
};
