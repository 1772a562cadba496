#pragma once

// The drawing device: a small device in the shape of a fixed-function 3D device.
// Two backends implement it: the GL one on a host window (gl/gl_device.h) and a
// recording one without GL that logs calls and states (recording/recording_device.h).
//
// Coordinates: top-left origin, pixels. A pixel's centre sits on whole coordinates,
// so a quad whose corners are moved by -0.5 (the engine's world offset) covers its
// pixels exactly, and a texel of an unscaled quad lands on exactly one pixel.

#include "host/gpu/buffers.h"
#include "host/gpu/surface.h"
#include "host/gpu/texture.h"
#include "host/gpu/types.h"

#include <cstdint>
#include <memory>

namespace bvhost::gpu {

class Device {
public:
    virtual ~Device() = default;

    // Resources. A failed creation leaves the out pointer empty.
    virtual Result CreateTexture(int iWidth, int iHeight, TextureUsage eUsage,
                                 std::shared_ptr<Texture>& rpTexture) = 0;
    // A plain texture that starts with the pixels (A8R8G8B8, tight pitch, rows top
    // to bottom) instead of zeros: one upload, and no lock needed to fill it. The
    // test switches apply as to CreateTexture; no pixels is InvalidCall.
    virtual Result CreateTextureFromPixels(int iWidth, int iHeight, const void* pPixels,
                                           std::shared_ptr<Texture>& rpTexture) = 0;
    virtual Result CreateVertexBuffer(std::uint32_t uBytes, std::shared_ptr<VertexBuffer>& rpBuffer) = 0;
    virtual Result CreateIndexBuffer(std::uint32_t uBytes, std::shared_ptr<IndexBuffer>& rpBuffer) = 0;
    virtual Result CreateOffscreenSurface(int iWidth, int iHeight, std::unique_ptr<Surface>& rpSurface) = 0;

    // Render target 0: a render-target texture, or none for the back buffer. Either
    // way the viewport becomes the whole target.
    virtual Result SetRenderTarget(const std::shared_ptr<Texture>& pTarget) = 0;
    virtual std::shared_ptr<Texture> GetRenderTarget() const = 0;
    // Copies a render target (none: the back buffer) into a surface of its size,
    // rows top to bottom.
    virtual Result GetRenderTargetData(const Texture* pSource, Surface& rDestination) = 0;
    virtual int GetBackBufferWidth() const = 0;
    virtual int GetBackBufferHeight() const = 0;

    // Blending: result = source × src + destination × dst for colour; alpha uses
    // its own pair when separate alpha blending is on.
    virtual void SetBlendEnabled(bool bEnabled) = 0;
    virtual void SetBlendFactors(BlendFactor eSrc, BlendFactor eDst) = 0;
    virtual void SetSeparateAlphaBlend(bool bEnabled) = 0;
    virtual void SetAlphaBlendFactors(BlendFactor eSrc, BlendFactor eDst) = 0;

    // Sampler 0 and texture stage 0.
    virtual void SetSamplerFilter(TextureFilter eMag, TextureFilter eMin) = 0;
    virtual void SetSamplerAddress(TextureAddress eU, TextureAddress eV) = 0;
    virtual void SetTextureStage(TextureOp eColor, TextureOp eAlpha) = 0;
    // None samples as opaque white.
    virtual Result SetTexture(const std::shared_ptr<Texture>& pTexture) = 0;

    virtual void SetTransform(TransformKind eKind, const Matrix& matrix) = 0;
    virtual const Matrix& GetTransform(TransformKind eKind) const = 0;
    // InvalidCall for a negative width or height.
    virtual Result SetViewport(const Viewport& viewport) = 0;
    virtual const Viewport& GetViewport() const = 0;
    virtual const StateBlock& GetStates() const = 0;

    // Geometry sources for the draws (none unbinds).
    virtual void SetStreamSource(const std::shared_ptr<VertexBuffer>& pBuffer) = 0;
    virtual void SetIndices(const std::shared_ptr<IndexBuffer>& pBuffer) = 0;

    // Draws from the stream source. InvalidCall without a source, with no
    // primitives, with a range past the buffers, or while the bound texture is the
    // render target.
    virtual Result DrawPrimitive(PrimitiveType eType, std::uint32_t uStartVertex,
                                 std::uint32_t uPrimitiveCount) = 0;
    // Index i draws vertex iBaseVertex + i. uMinIndex and uVertexCount describe the
    // range the indices use, as a hint; every index is checked against the buffer.
    virtual Result DrawIndexedPrimitive(PrimitiveType eType, int iBaseVertex, std::uint32_t uMinIndex,
                                        std::uint32_t uVertexCount, std::uint32_t uStartIndex,
                                        std::uint32_t uPrimitiveCount) = 0;
    // Fills the whole render target with an ARGB colour.
    virtual Result Clear(std::uint32_t uArgb) = 0;

    // Scene brackets: bookkeeping only; a nested BeginScene or a spare EndScene
    // is harmless.
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    // Shows the back buffer in the window without waiting for the display.
    // DeviceLost while the device is lost or not reset.
    virtual Result Present() = 0;

    // Ok, DeviceLost or DeviceNotReset.
    virtual Result TestCooperativeLevel() const = 0;
    // New back-buffer size and mode. Every state returns to its default, render
    // target 0 becomes the back buffer, texture and geometry sources are unbound.
    // DeviceLost while the device is lost; InvalidCall for a size of 0. After any
    // other failure the device reports DeviceNotReset until a Reset succeeds.
    virtual Result Reset(const PresentParams& params) = 0;
    virtual const PresentParams& GetPresentParams() const = 0;

    // Test switches. ForceCooperativeLevel(DeviceLost) keeps the device lost until
    // it is forced back to Ok or to DeviceNotReset; DeviceNotReset lasts until a
    // successful Reset. Any other value is refused with InvalidCall.
    virtual Result ForceCooperativeLevel(Result eLevel) = 0;
    virtual void SetTextureRules(const TextureRules& rules) = 0;
    // The largest texture side the device accepts under the current rules.
    virtual int GetMaxTextureSize() const = 0;
    virtual void SetBufferRules(const BufferRules& rules) = 0;
    virtual const BufferRules& GetBufferRules() const = 0;
};

} // namespace bvhost::gpu
