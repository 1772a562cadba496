#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/bV_Rect.h"
#include "core/math/bV_RenderState.h"
#include "platform/render/bV_VertexList.h"

class bV_Texture;

// Blend modes of a draw: 2 additive, 3 zero / inverse source colour, 4 multiply;
// every other value is normal alpha blending.
using bV_BlendMode = int;

// Shader effects a batch asks for before it reaches the device.
enum bV_ShaderEffect
{
    bV_ShaderEffect_None = 0,
    bV_ShaderEffect_Blur = 1,
    bV_ShaderEffect_Grayscale = 2,
};

// The 2D renderer every scene object draws through. It keeps one pending batch and
// merges consecutive draws that share device texture and state into one device
// draw; it keeps a stack of clip rectangles whose intersection is the viewport; and
// it counts device draws per frame. A device backend implements DrawPrimitives and
// DrawLine and overrides the frame and render-to-texture operations.
class bV_Render
{
public:
    bV_Render();
    virtual ~bV_Render();

    bV_Render(const bV_Render&) = delete;
    bV_Render& operator=(const bV_Render&) = delete;

    virtual void Init(float fWidth, float fHeight);
    // Lets go of device resources before the device is reset or deleted; the base
    // holds none.
    virtual void Release();

    virtual void BeginFrame();
    virtual void EndFrame();
    virtual void BeginDraw();
    virtual void EndDraw();

    virtual void BeginRenderToTexture(int iWidth, int iHeight);
    virtual std::shared_ptr<bV_Texture> EndRenderToTexture();

    virtual void DrawVertexList(const std::shared_ptr<bV_Texture>& pTexture, const bV_VertexList& rVertices,
                                const bV_RenderState& rState);
    virtual void DrawIndexed(const std::shared_ptr<bV_Texture>& pTexture, const bV_VertexList& rVertices,
                             const bV_IndexList& rIndices, const bV_RenderState& rState);
    virtual void DrawTexture(const std::shared_ptr<bV_Texture>& pTexture, const bV_RenderState& rState);
    // pColour points at r, g, b in 0..1; alpha comes from the state.
    virtual void DrawLine(float fX1, float fY1, float fZ1, float fX2, float fY2, float fZ2, const float* pColour,
                          const bV_RenderState& rState) = 0;

    // Refuses (false) a rect without width or height; otherwise pushes it, even when
    // the resulting clip is empty.
    virtual bool PushClipRect(const bV_Rect& rRect);
    virtual void PopClipRect();
    virtual bV_Rect GetClipRect() const;

    virtual std::shared_ptr<bV_Texture> BlurTexture(const std::shared_ptr<bV_Texture>& pTexture, int iWidth,
                                                    int iHeight, float fRadius);
    // sName is the file name without extension.
    virtual void SaveScreenshot(const std::string& sName);
    // A texture's pixels read back from the device: 4 bytes each in memory order blue,
    // green, red, alpha, rows of rWidth pixels, top first. False, with nothing read,
    // when the device cannot copy it; the base has no device.
    virtual bool ReadPixels(const std::shared_ptr<bV_Texture>& pTexture, std::vector<uint8_t>& rPixels, int& rWidth,
                            int& rHeight);

    // One device draw of a flushed batch.
    virtual void DrawPrimitives(const std::shared_ptr<bV_Texture>& pTexture, const bV_VertexList& rVertices,
                                const bV_IndexList& rIndices, const bV_DrawState& rKey) = 0;
    virtual void SetShaderEffect(int iEffect);

    void SetBatch(const std::shared_ptr<bV_Texture>& pTexture, const bV_RenderState& rState);
    void Flush();
    void UpdateClipRect();

    // Between Init and Release: a device reset that failed leaves the renderer released.
    bool IsInitialised() const { return m_bInitialised; }
    bool IsDrawing() const { return m_bDrawing; }
    bool IsRenderingToTexture() const { return m_bRenderToTexture; }
    float GetScreenWidth() const { return m_fWidth; }
    float GetScreenHeight() const { return m_fHeight; }

    // Device draws since the current frame began; between frames, the last frame's total.
    static int GetNumDrawCalls();

protected:
    static void ResetDrawCalls();
    void ResetBatch();
    // Makes rClip current, flushing what is queued under the old clip first when it differs.
    void ChangeClip(const bV_Rect& rClip);
    bV_Rect ComputeClipRect() const;

    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    std::vector<bV_Rect> m_vClipStack;
    bV_Rect m_rClip;

    std::shared_ptr<bV_Texture> m_pBatchTexture;
    bV_DrawState m_dsBatchKey;
    bV_VertexList m_vlBatchVertices;
    bV_IndexList m_ilBatchIndices;

    bool m_bInitialised = false;
    bool m_bDrawing = false;
    bool m_bRenderToTexture = false;
    std::shared_ptr<bV_Texture> m_pRenderTarget;
};
