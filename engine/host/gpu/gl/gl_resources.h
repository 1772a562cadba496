#pragma once

// Host-internal: the GL objects behind textures and dynamic buffers. Each holds the
// context keeper, so it can be released after the device and the window are gone.

#include "host/gpu/gl/gl_context.h"
#include "host/gpu/shadow_resources.h"

#include <memory>

namespace bvhost::gpu {

class GlTexture final : public ShadowTexture {
public:
    // Check IsValid: GL may refuse the storage. pPixels: the first content of a
    // plain texture (tight rows, top first), or null for zeros.
    GlTexture(std::shared_ptr<GlContext> pContext, int iWidth, int iHeight, TextureUsage eUsage,
              const void* pPixels);
    ~GlTexture() override;

    bool IsValid() const { return m_uTexture != 0; }
    GLuint GetName() const { return m_uTexture; }
    // The frame buffer that draws into this render target, made on first use.
    GLuint GetFramebuffer();

protected:
    void Upload() override;
    void Download() override;

private:
    std::shared_ptr<GlContext> m_pContext;
    GLuint m_uTexture = 0;
    GLuint m_uFramebuffer = 0;
};

template <class Interface>
class GlBuffer final : public ShadowBuffer<Interface> {
public:
    GlBuffer(std::shared_ptr<GlContext> pContext, std::uint32_t uBytes);
    ~GlBuffer() override;

    bool IsValid() const { return m_uBuffer != 0; }
    GLuint GetName() const { return m_uBuffer; }

protected:
    void Upload(std::uint32_t uOffset, std::uint32_t uSize) override;

private:
    std::shared_ptr<GlContext> m_pContext;
    GLuint m_uBuffer = 0;
};

using GlVertexBuffer = GlBuffer<VertexBuffer>;
using GlIndexBuffer = GlBuffer<IndexBuffer>;

} // namespace bvhost::gpu
