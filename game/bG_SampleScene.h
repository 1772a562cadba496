#pragma once

#include <memory>

#include "core/math/bV_Mat4.h"

class bV_Render;
class bV_Texture;

// What the sample game shows until scene objects exist: the background picture over
// the whole logical screen and a row of items from the item atlas, drawn straight
// through the renderer. The star turns slowly so that a running frame loop is
// visible; it turns about its own centre, so the centre itself never changes.
class bG_SampleScene
{
public:
    static constexpr float kLogicalWidth = 1024.0f;
    static constexpr float kLogicalHeight = 768.0f;

    // Takes the textures from the resource hub; a missing one is logged there and
    // simply not drawn.
    void Load();
    void Release();

    void Advance(float fDt);
    void Draw(bV_Render* pRender) const;

private:
    // Logical space into the render target: one scale for both axes, centred, so the
    // picture keeps its proportions in a window of another shape.
    static bV_Mat4 LogicalToScreen(const bV_Render* pRender);

    std::shared_ptr<bV_Texture> m_pBackground;
    std::shared_ptr<bV_Texture> m_pItems;
    float m_fTime = 0.0f;
};
