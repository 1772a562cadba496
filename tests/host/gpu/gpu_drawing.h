#pragma once

// Small drawing helpers for the device tests: the projection the engine's renderer
// sets (pixels of a clip rectangle pass through unchanged), solid and textured
// quads, and read-back of a whole target.

#include "host/gpu/device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace gputest {

namespace gpu = bvhost::gpu;

// Left-handed orthographic off-centre projection of the rectangle {x, y, w, h}
// with y down, depth 0..1.
inline gpu::Matrix PixelProjection(float fX, float fY, float fW, float fH)
{
    gpu::Matrix m;
    m.m[0][0] = 2.0f / fW;
    m.m[1][1] = -2.0f / fH;
    m.m[2][2] = 1.0f;
    m.m[3][0] = (2.0f * fX + fW) / -fW;
    m.m[3][1] = (2.0f * fY + fH) / fH;
    m.m[3][3] = 1.0f;
    return m;
}

// Viewport and projection of the rectangle, and the half-pixel world offset of the
// engine, so a quad's corners name the pixels it covers.
inline void UsePixelSpace(gpu::Device& device, int iX, int iY, int iW, int iH)
{
    ASSERT_EQ(device.SetViewport(gpu::Viewport{iX, iY, iW, iH, 0.0f, 1.0f}), gpu::Result::Ok);
    device.SetTransform(gpu::TransformKind::Projection, PixelProjection(float(iX), float(iY), float(iW), float(iH)));
    device.SetTransform(gpu::TransformKind::World, gpu::Matrix::Translation(-0.5f, -0.5f, 0.0f));
}

struct Quad {
    float x0, y0, x1, y1;
    std::uint32_t color = 0xFFFFFFFF;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

// Six vertices (two triangles) of a quad, in the engine's corner order.
inline std::vector<gpu::Vertex> QuadVertices(const Quad& q)
{
    return {
        {q.x0, q.y0, 0.0f, q.color, q.u0, q.v0}, {q.x1, q.y0, 0.0f, q.color, q.u1, q.v0},
        {q.x0, q.y1, 0.0f, q.color, q.u0, q.v1}, {q.x1, q.y1, 0.0f, q.color, q.u1, q.v1},
        {q.x0, q.y1, 0.0f, q.color, q.u0, q.v1}, {q.x1, q.y0, 0.0f, q.color, q.u1, q.v0},
    };
}

// Writes vertices into a fresh dynamic buffer and makes it the stream source.
inline std::shared_ptr<gpu::VertexBuffer> StreamOf(gpu::Device& device, const std::vector<gpu::Vertex>& vVertices)
{
    std::shared_ptr<gpu::VertexBuffer> pBuffer;
    const auto uBytes = static_cast<std::uint32_t>(vVertices.size() * sizeof(gpu::Vertex));
    EXPECT_EQ(device.CreateVertexBuffer(uBytes, pBuffer), gpu::Result::Ok);
    if (!pBuffer) {
        return nullptr;
    }
    void* pData = nullptr;
    EXPECT_EQ(pBuffer->Lock(0, 0, &pData), gpu::Result::Ok);
    std::copy(vVertices.begin(), vVertices.end(), static_cast<gpu::Vertex*>(pData));
    EXPECT_EQ(pBuffer->Unlock(), gpu::Result::Ok);
    device.SetStreamSource(pBuffer);
    return pBuffer;
}

inline gpu::Result DrawQuad(gpu::Device& device, const Quad& quad)
{
    const auto pBuffer = StreamOf(device, QuadVertices(quad));
    return device.DrawPrimitive(gpu::PrimitiveType::TriangleList, 0, 2);
}

// A plain texture filled from ARGB pixels, rows top to bottom.
inline std::shared_ptr<gpu::Texture> TextureOf(gpu::Device& device, int iW, int iH,
                                               const std::vector<std::uint32_t>& vArgb)
{
    std::shared_ptr<gpu::Texture> pTexture;
    EXPECT_EQ(device.CreateTexture(iW, iH, gpu::TextureUsage::Plain, pTexture), gpu::Result::Ok);
    if (!pTexture) {
        return nullptr;
    }
    gpu::LockedRect locked;
    EXPECT_EQ(pTexture->LockRect(locked, gpu::LockFlags::Normal), gpu::Result::Ok);
    for (int y = 0; y < iH; ++y) {
        auto* pRow = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.iPitch);
        for (int x = 0; x < iW; ++x) {
            pRow[x] = vArgb[static_cast<std::size_t>(y) * iW + x];
        }
    }
    EXPECT_EQ(pTexture->UnlockRect(), gpu::Result::Ok);
    return pTexture;
}

inline std::shared_ptr<gpu::Texture> TargetOf(gpu::Device& device, int iW, int iH)
{
    std::shared_ptr<gpu::Texture> pTarget;
    EXPECT_EQ(device.CreateTexture(iW, iH, gpu::TextureUsage::RenderTarget, pTarget), gpu::Result::Ok);
    return pTarget;
}

// The whole target (none: the back buffer) read back.
inline gpu::Surface ReadBack(gpu::Device& device, const gpu::Texture* pSource)
{
    gpu::Surface surface(pSource ? pSource->GetWidth() : device.GetBackBufferWidth(),
                         pSource ? pSource->GetHeight() : device.GetBackBufferHeight());
    EXPECT_EQ(device.GetRenderTargetData(pSource, surface), gpu::Result::Ok);
    return surface;
}

// Counts the pixels of a colour inside and outside a rectangle [x0, x1) × [y0, y1).
struct Coverage {
    int iInsideMatching = 0;
    int iOutsideMatching = 0;
};

inline Coverage CoverageOf(const gpu::Surface& surface, std::uint32_t uArgb, int iX0, int iY0, int iX1, int iY1)
{
    Coverage coverage;
    for (int y = 0; y < surface.GetHeight(); ++y) {
        for (int x = 0; x < surface.GetWidth(); ++x) {
            const bool bInside = x >= iX0 && x < iX1 && y >= iY0 && y < iY1;
            if (surface.GetPixel(x, y) == uArgb) {
                ++(bInside ? coverage.iInsideMatching : coverage.iOutsideMatching);
            }
        }
    }
    return coverage;
}

} // namespace gputest
