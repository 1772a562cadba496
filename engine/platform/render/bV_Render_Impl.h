#pragma once

#include <cstdint>
#include <memory>

#include "platform/render/bV_Render.h"

namespace bvhost::gpu
{
class Device;
class Texture;
class VertexBuffer;
class IndexBuffer;
}

// The renderer over the host's drawing device: flushed batches become device draws
// with a fixed-function pipeline; projection and viewport follow the current clip;
// each frame ends with the brightness overlay and the game cursor; it renders into
// textures, blurs textures and saves screenshots as JPEG files.
class bV_Render_Impl : public bV_Render
{
public:
    // Bytes of one device vertex and one device index.
    static constexpr std::uint32_t kVertexBytes = 24;
    static constexpr std::uint32_t kIndexBytes = 2;
    // Starting buffer sizes: four vertices, four indices.
    static constexpr std::uint32_t kInitialVertexBufferBytes = 96;
    static constexpr std::uint32_t kInitialIndexBufferBytes = 8;

    // pDevice is not owned and must outlive the renderer's use of it.
    explicit bV_Render_Impl(bvhost::gpu::Device* pDevice);
    ~bV_Render_Impl() override;

    void Init(float fWidth, float fHeight) override;
    void Release() override;
    void BeginFrame() override;
    void EndFrame() override;
    void BeginRenderToTexture(int iWidth, int iHeight) override;
    std::shared_ptr<bV_Texture> EndRenderToTexture() override;
    void DrawPrimitives(const std::shared_ptr<bV_Texture>& pTexture, const bV_VertexList& rVertices,
                        const bV_IndexList& rIndices, const bV_DrawState& rKey) override;
    void DrawLine(float fX1, float fY1, float fZ1, float fX2, float fY2, float fZ2, const float* pColour,
                  const bV_RenderState& rState) override;
    std::shared_ptr<bV_Texture> BlurTexture(const std::shared_ptr<bV_Texture>& pTexture, int iWidth, int iHeight,
                                            float fRadius) override;
    void SaveScreenshot(const std::string& sName) override;

    bool FillVertexBuffer(const bV_VertexList& rVertices);
    bool FillIndexBuffer(const bV_IndexList& rIndices);
    // False, with nothing set, for a rectangle without area: nothing can be drawn into it.
    bool SetProjection(float fX, float fY, float fW, float fH);
    // bPremultiplied: the source colour is already multiplied by its alpha.
    void SetBlendMode(bV_BlendMode iMode, bool bPremultiplied = false);
    // Whether the blend mode weighs the source colour by its alpha (modes 3 and 4 use
    // the colour itself as the factor).
    static bool IsWeighedByAlpha(bV_BlendMode iMode);
    void DrawGammaOverlay(float fGamma);

    // Drops the device texture of every live render target (before a device reset).
    static void ReleaseAllRenderTargets();

    // The device's 32-bit ARGB colour of a vertex: each component clamped to 0..255.
    static std::uint32_t ToDeviceColour(float fR, float fG, float fB, float fA);

    bool ReadPixels(const std::shared_ptr<bV_Texture>& pTexture, std::vector<std::uint8_t>& rPixels, int& rWidth,
                    int& rHeight) override;

    std::uint32_t GetVertexBufferSize() const { return m_uVertexBufferSize; }
    std::uint32_t GetIndexBufferSize() const { return m_uIndexBufferSize; }

private:
    bool SetProjection(const bV_Rect& rClip) { return SetProjection(rClip.x, rClip.y, rClip.w, rClip.h); }
    void MakeOverlayTextures();
    void WriteTargetAsJpeg(const std::shared_ptr<bV_Texture>& pTarget, const std::string& sPath);

    bvhost::gpu::Device* m_pDevice;
    std::shared_ptr<bvhost::gpu::VertexBuffer> m_pVertexBuffer;
    std::uint32_t m_uVertexBufferSize = kInitialVertexBufferBytes;
    std::shared_ptr<bvhost::gpu::IndexBuffer> m_pIndexBuffer;
    std::uint32_t m_uIndexBufferSize = kInitialIndexBufferBytes;
    // Render target 0 as Init found it (the back buffer), restored after rendering to a texture.
    std::shared_ptr<bvhost::gpu::Texture> m_pBackBuffer;
    std::shared_ptr<bvhost::gpu::Texture> m_pRenderTargetSurface;
    std::shared_ptr<bV_Texture> m_pWhiteTexture;
    std::shared_ptr<bV_Texture> m_pBlackTexture;
};
