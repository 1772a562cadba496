#pragma once

#include <memory>
#include <vector>

#include "core/math/bV_RenderState.h"
#include "platform/render/bV_Render.h"
#include "platform/window/bV_InputEvent.h"

// A renderer that draws nothing and keeps every texture draw it is asked for, with
// the state it came with, so a test sees what an object drew, where and how.
class TextureDrawRecorder : public bV_Render
{
public:
    struct Draw
    {
        std::shared_ptr<bV_Texture> pTexture;
        bV_RenderState state;
    };

    void DrawTexture(const std::shared_ptr<bV_Texture>& pTexture, const bV_RenderState& rState) override
    {
        m_vDraws.push_back({pTexture, rState});
    }
    void DrawLine(float, float, float, float, float, float, const float*, const bV_RenderState&) override {}
    void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList&, const bV_IndexList&,
                        const bV_DrawState&) override
    {
    }

    std::vector<Draw> m_vDraws;
};

// A press of the pointer button at a point of the render target.
inline bV_InputEvent PointerDownAt(float fX, float fY)
{
    bV_InputEvent event;
    event.type = bV_InputEvent::PointerDown;
    event.key = bV_InputEvent::kPointerKey;
    event.x = fX;
    event.y = fY;
    return event;
}
