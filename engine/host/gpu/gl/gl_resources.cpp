#include "host/gpu/gl/gl_resources.h"

#include <vector>

namespace bvhost::gpu {

namespace {

void DrainErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Makes a colour frame buffer over a texture; 0 when GL refuses it.
GLuint MakeFramebuffer(GlState& rState, GLuint uTexture)
{
    GLuint uFramebuffer = 0;
    glGenFramebuffers(1, &uFramebuffer);
    rState.BindFramebuffer(GL_FRAMEBUFFER, uFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, uTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &uFramebuffer);
        rState.ForgetFramebuffer(uFramebuffer);
        uFramebuffer = 0;
    }
    return uFramebuffer;
}

} // namespace

// The owner tag of GL resources is their context: a resource of another device
// (another context) is refused.
// The pixels live in GL alone: a lock fetches them (Download).
GlTexture::GlTexture(std::shared_ptr<GlContext> pContext, int iWidth, int iHeight, TextureUsage eUsage,
                     const void* pPixels)
    : ShadowTexture(pContext.get(), iWidth, iHeight, eUsage, false, nullptr)
    , m_pContext(std::move(pContext))
{
    if (!m_pContext->MakeCurrent()) {
        return;
    }
    DrainErrors();
    std::vector<std::uint8_t> vZeros;
    const void* pInitial = pPixels;
    if (pInitial == nullptr) {
        vZeros.assign(static_cast<std::size_t>(iWidth) * iHeight * kBytesPerPixel, 0);
        pInitial = vZeros.data();
    }
    glGenTextures(1, &m_uTexture);
    m_pContext->State().BindTexture(m_uTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iWidth, iHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, pInitial);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &m_uTexture);
        m_pContext->State().ForgetTexture(m_uTexture);
        m_uTexture = 0;
    }
}

GlTexture::~GlTexture()
{
    m_pContext->DeleteFramebuffer(m_uFramebuffer);
    m_pContext->DeleteTexture(m_uTexture);
}

GLuint GlTexture::GetFramebuffer()
{
    if (m_uFramebuffer == 0 && IsRenderTarget()) {
        m_uFramebuffer = MakeFramebuffer(m_pContext->State(), m_uTexture);
    }
    return m_uFramebuffer;
}

void GlTexture::Upload()
{
    if (m_uTexture == 0 || !m_pContext->MakeCurrent()) {
        return;
    }
    m_pContext->State().BindTexture(m_uTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GetWidth(), GetHeight(), GL_BGRA, GL_UNSIGNED_BYTE, GetPixels().data());
}

void GlTexture::Download()
{
    if (m_uTexture == 0 || !m_pContext->MakeCurrent()) {
        return;
    }
    m_pContext->State().BindTexture(m_uTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, GetPixels().data());
}

template <class Interface>
GlBuffer<Interface>::GlBuffer(std::shared_ptr<GlContext> pContext, std::uint32_t uBytes)
    : ShadowBuffer<Interface>(pContext.get(), uBytes)
    , m_pContext(std::move(pContext))
{
    if (!m_pContext->MakeCurrent()) {
        return;
    }
    DrainErrors();
    // The copy-write binding is not part of any vertex array's state, so index
    // data can be uploaded whatever vertex array is bound.
    glGenBuffers(1, &m_uBuffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_uBuffer);
    glBufferData(GL_COPY_WRITE_BUFFER, uBytes, this->GetShadow().GetData(), GL_STREAM_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &m_uBuffer);
        m_uBuffer = 0;
    }
}

template <class Interface>
GlBuffer<Interface>::~GlBuffer()
{
    m_pContext->DeleteBuffer(m_uBuffer);
}

template <class Interface>
void GlBuffer<Interface>::Upload(std::uint32_t uOffset, std::uint32_t uSize)
{
    if (m_uBuffer == 0 || uSize == 0 || !m_pContext->MakeCurrent()) {
        return;
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_uBuffer);
    // Into the storage made with the buffer, which keeps its size: fresh storage for
    // every upload (orphaning) made Mesa's software driver allocate and fault in
    // megabytes each frame, and it reads a draw's vertices before the draw returns.
    glBufferSubData(GL_COPY_WRITE_BUFFER, uOffset, uSize, this->GetShadow().GetData() + uOffset);
}

template class GlBuffer<VertexBuffer>;
template class GlBuffer<IndexBuffer>;

} // namespace bvhost::gpu
