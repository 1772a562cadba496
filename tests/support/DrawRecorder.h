#pragma once

#include <memory>
#include <vector>

#include "platform/render/bV_Render.h"

// A renderer that keeps a copy of every vertex list it is asked to draw, with the
// texture and state of the call, and draws nothing.
class DrawRecorder : public bV_Render
{
public:
    struct Call
    {
        std::shared_ptr<bV_Texture> texture;
        bV_VertexList vertices;
        bV_RenderState state;
    };

    void DrawVertexList(const std::shared_ptr<bV_Texture>& pTexture, const bV_VertexList& rVertices,
                        const bV_RenderState& rState) override
    {
        Call& call = m_vCalls.emplace_back();
        call.texture = pTexture;
        call.vertices.Append(rVertices);
        call.state = rState;
    }
    void DrawLine(float, float, float, float, float, float, const float*, const bV_RenderState&) override {}
    void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList&, const bV_IndexList&,
                        const bV_DrawState&) override
    {
    }

    std::vector<Call> m_vCalls;
};
