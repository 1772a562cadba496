/*
 * Batches and clips the draws of every scene object ahead of a device backend. Each draw passes
 * through SetBatch, which keeps the pending batch when the device texture and state key match and
 * otherwise flushes it. Flush picks a shader effect from the key, hands the batch to
 * DrawPrimitives and counts one device draw. Clip rectangles are kept raw on a stack, and m_rClip
 * is their intersection with the screen or the render target. Any clip change flushes first, so
 * queued geometry is drawn under the clip it was queued with.
 */
#include "platform/render/bV_Render.h"

#include <algorithm>

#include "platform/texture/bV_Texture.h"

namespace
{
// One process-wide counter, read by the script interface.
int g_iDrawCalls = 0;

// Overlap of two rects, with width and height held at 0 when they miss. For example, a clip
// spanning x 0..100 and a rect spanning 80..150 give x 80, w 20; a rect spanning 120..150 gives w
// 100 - 120 = -20, held at 0.
bV_Rect Intersect(const bV_Rect& rClip, const bV_Rect& rRect)
{
    bV_Rect rResult;
    rResult.x = std::max(rClip.x, rRect.x);
    rResult.w = std::min(rClip.x + rClip.w, rRect.x + rRect.w) - rResult.x;
    rResult.y = std::max(rClip.y, rRect.y);
    rResult.h = std::min(rClip.y + rClip.h, rRect.y + rRect.h) - rResult.y;
    rResult.w = std::max(rResult.w, 0.0f);
    rResult.h = std::max(rResult.h, 0.0f);
    return rResult;
}

// Exact float comparison, so ChangeClip flushes only when the clip really moves.
bool SameRect(const bV_Rect& rA, const bV_Rect& rB)
{
    return rA.x == rB.x && rA.y == rB.y && rA.w == rB.w && rA.h == rB.h;
}
} // namespace

bV_Render::bV_Render() = default;

bV_Render::~bV_Render()
{
    m_pRenderTarget.reset();
    m_pBatchTexture.reset();
    m_vClipStack.clear();
}

// The clip is recomputed from the new size and whatever the stack still holds.
void bV_Render::Init(float fWidth, float fHeight)
{
    m_bInitialised = true;
    m_fWidth = fWidth;
    m_fHeight = fHeight;
    m_bDrawing = false;
    m_bRenderToTexture = false;
    UpdateClipRect();
}

void bV_Render::Release()
{
    m_bInitialised = false;
}

void bV_Render::BeginFrame()
{
    ResetDrawCalls();
}

void bV_Render::EndFrame()
{
    m_vClipStack.clear();
}

void bV_Render::BeginDraw()
{
    m_bDrawing = true;
}

// Flush comes first: the backend's DrawPrimitives draws nothing once neither drawing nor rendering
// to a texture.
void bV_Render::EndDraw()
{
    Flush();
    m_bDrawing = false;
}

// Queued draws are flushed here, before a backend switches the device target after this returns,
// so they land on the target they were queued for.
void bV_Render::BeginRenderToTexture(int /*iWidth*/, int /*iHeight*/)
{
    m_bRenderToTexture = true;
    Flush();
}

std::shared_ptr<bV_Texture> bV_Render::EndRenderToTexture()
{
    Flush();
    m_bRenderToTexture = false;
    // The emptied key makes the next draw start a fresh batch rather than join one keyed for the
    // target.
    ResetBatch();
    // Back on the screen: the clip must be the screen's again, not the target's.
    UpdateClipRect();
    return m_pRenderTarget;
}

void bV_Render::DrawVertexList(const std::shared_ptr<bV_Texture>& pTexture, const bV_VertexList& rVertices,
                               const bV_RenderState& rState)
{
    SetBatch(pTexture, rState);
    m_vlBatchVertices.Append(rVertices);
}

void bV_Render::DrawIndexed(const std::shared_ptr<bV_Texture>& pTexture, const bV_VertexList& rVertices,
                            const bV_IndexList& rIndices, const bV_RenderState& rState)
{
    // After this flush the batch is empty, so iBase is 0. Because SetBatch keeps a batch only
    // while it has no indices, any later draw flushes this one: indexed lists are never merged.
    Flush();
    SetBatch(pTexture, rState);
    const auto iBase = static_cast<std::uint16_t>(m_vlBatchVertices.GetVertexCount());
    m_ilBatchIndices.AppendWithOffset(rIndices, iBase);
    m_vlBatchVertices.Append(rVertices);
}

void bV_Render::DrawTexture(const std::shared_ptr<bV_Texture>& pTexture, const bV_RenderState& rState)
{
    // Nothing is queued for an invisible or absent texture; an alpha above 1 is held at 1 in the
    // vertices.
    if (rState.alpha <= 0.0f || !pTexture)
        return;
    SetBatch(pTexture, rState);

    const bV_Rect rRect = pTexture->GetFrameRect(rState.frame);
    const bV_Rect rUV = pTexture->GetFrameUV(rState.frame);
    const float fX0 = rRect.x + rState.drawoffX;
    const float fX1 = fX0 + rRect.w;
    const float fY0 = rRect.y + rState.drawoffY;
    const float fY1 = fY0 + rRect.h;
    const float fU0 = rUV.x;
    const float fU1 = rUV.x + rUV.w;
    const float fV0 = rUV.y;
    const float fV1 = rUV.y + rUV.h;

    // The corners placed by the world matrix (row-vector form, z = 0), written out
    // here rather than called: this runs for every sprite of every frame.
    const float* m = rState.worldMatrix.m;
    const float aX[4] = {m[0] * fX0 + m[4] * fY0 + m[12], m[0] * fX1 + m[4] * fY0 + m[12],
                         m[0] * fX0 + m[4] * fY1 + m[12], m[0] * fX1 + m[4] * fY1 + m[12]};
    const float aY[4] = {m[1] * fX0 + m[5] * fY0 + m[13], m[1] * fX1 + m[5] * fY0 + m[13],
                         m[1] * fX0 + m[5] * fY1 + m[13], m[1] * fX1 + m[5] * fY1 + m[13]};
    const float aU[4] = {fU0, fU1, fU0, fU1};
    const float aV[4] = {fV0, fV0, fV1, fV1};
    const float fAlpha = std::min(rState.alpha, 1.0f);

    // Two triangles, straight into the batch: top-left, top-right, bottom-left and
    // bottom-right, bottom-left, top-right.
    static constexpr int kCorners[6] = {0, 1, 2, 3, 2, 1};
    float* pOut = m_vlBatchVertices.AddVertexSpace(6);
    for (int iCorner : kCorners)
    {
        pOut[0] = aX[iCorner];
        pOut[1] = aY[iCorner];
        pOut[2] = aU[iCorner];
        pOut[3] = aV[iCorner];
        pOut[4] = rState.colorR;
        pOut[5] = rState.colorG;
        pOut[6] = rState.colorB;
        pOut[7] = fAlpha;
        pOut += bV_VertexList::kFloatsPerVertex;
    }
    // A UV beyond 1 marks the batch's vertex list for wrap addressing, so the device tiles the
    // frame instead of clamping it.
    if (fU0 > 1.0f || fU1 > 1.0f || fV0 > 1.0f || fV1 > 1.0f)
        m_vlBatchVertices.m_bRepeat = true;
}

bool bV_Render::PushClipRect(const bV_Rect& rRect)
{
    // Only an exact zero is refused; the raw rect is stored, and later pops recompute the clip
    // from every stored rect.
    if (rRect.w == 0.0f || rRect.h == 0.0f)
        return false;
    ChangeClip(Intersect(m_rClip, rRect));
    m_vClipStack.push_back(rRect);
    return true;
}

void bV_Render::PopClipRect()
{
    // Popping an empty stack changes nothing.
    if (m_vClipStack.empty())
        return;
    m_vClipStack.pop_back();
    ChangeClip(ComputeClipRect());
}

bV_Rect bV_Render::GetClipRect() const
{
    return m_rClip;
}

std::shared_ptr<bV_Texture> bV_Render::BlurTexture(const std::shared_ptr<bV_Texture>& /*pTexture*/, int /*iWidth*/,
                                                   int /*iHeight*/, float /*fRadius*/)
{
    return {};
}

void bV_Render::SaveScreenshot(const std::string& /*sName*/)
{
}

bool bV_Render::ReadPixels(const std::shared_ptr<bV_Texture>& /*pTexture*/, std::vector<uint8_t>& /*rPixels*/,
                           int& /*rWidth*/, int& /*rHeight*/)
{
    return false;
}

void bV_Render::SetShaderEffect(int /*iEffect*/)
{
}

void bV_Render::SetBatch(const std::shared_ptr<bV_Texture>& pTexture, const bV_RenderState& rState)
{
    // Device textures are compared, not bV_Texture objects, so frames sharing one device texture
    // merge into one draw. A null texture on either side never keeps the batch.
    const bool bKeep = m_pBatchTexture && pTexture &&
                       m_pBatchTexture->GetDeviceTexture(m_dsBatchKey.frame) ==
                           pTexture->GetDeviceTexture(rState.frame) &&
                       m_dsBatchKey.blurRadius == rState.blurRadius && m_dsBatchKey.blendmode == rState.blendmode &&
                       m_dsBatchKey.grayscale == rState.grayscale && m_ilBatchIndices.GetCount() == 0;
    if (bKeep)
        return;
    Flush();
    m_pBatchTexture = pTexture;
    // Alpha stays out of the key: it travels in the vertices.
    m_dsBatchKey.frame = rState.frame;
    m_dsBatchKey.blendmode = rState.blendmode;
    m_dsBatchKey.grayscale = rState.grayscale;
    m_dsBatchKey.blurRadius = rState.blurRadius;
}

void bV_Render::Flush()
{
    // Blur wins over grayscale. The effect is set even when the batch is empty.
    int iEffect = bV_ShaderEffect_None;
    if (m_dsBatchKey.blurRadius > 0.0f)
        iEffect = bV_ShaderEffect_Blur;
    else if (m_dsBatchKey.grayscale != 0.0f)
        iEffect = bV_ShaderEffect_Grayscale;
    SetShaderEffect(iEffect);

    if (m_pBatchTexture && m_vlBatchVertices.GetVertexCount() > 0)
    {
        DrawPrimitives(m_pBatchTexture, m_vlBatchVertices, m_ilBatchIndices, m_dsBatchKey);
        ++g_iDrawCalls;
    }
    // With the texture gone, the next SetBatch never keeps, and it rewrites the whole key.
    m_pBatchTexture.reset();
    m_vlBatchVertices.Clear();
    m_ilBatchIndices.Clear();
}

void bV_Render::UpdateClipRect()
{
    m_rClip = ComputeClipRect();
}

int bV_Render::GetNumDrawCalls()
{
    return g_iDrawCalls;
}

void bV_Render::ResetDrawCalls()
{
    g_iDrawCalls = 0;
}

void bV_Render::ResetBatch()
{
    m_pBatchTexture.reset();
    m_vlBatchVertices.Clear();
    m_ilBatchIndices.Clear();
    m_dsBatchKey = bV_DrawState();
}

void bV_Render::ChangeClip(const bV_Rect& rClip)
{
    if (SameRect(rClip, m_rClip))
        return;
    Flush();
    m_rClip = rClip;
}

bV_Rect bV_Render::ComputeClipRect() const
{
    bV_Rect rClip(0.0f, 0.0f, m_fWidth, m_fHeight);
    // While rendering to a texture, the target's size is the outer bound instead of the screen's.
    if (m_bRenderToTexture && m_pRenderTarget)
        rClip = bV_Rect(0.0f, 0.0f, m_pRenderTarget->GetWidth(), m_pRenderTarget->GetHeight());
    // For example, on an 800x600 screen, the stacked rects (100,100,200,200) and (250,0,100,1000)
    // leave (250,100,50,200).
    for (const bV_Rect& rRect : m_vClipStack)
        rClip = Intersect(rClip, rRect);
    return rClip;
}
