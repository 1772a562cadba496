#include "host/gpu/gl/gl_device.h"

#include "host/gpu/device_core.h"
#include "host/gpu/gl/gl_context.h"
#include "host/gpu/gl/gl_program.h"
#include "host/gpu/gl/gl_resources.h"
#include "host/window_sdl.h"

#include <algorithm>
#include <cstddef>

namespace bvhost::gpu {

namespace {

GLenum ToGl(BlendFactor eFactor)
{
    switch (eFactor) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

GLint ToGl(TextureFilter eFilter)
{
    return eFilter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
}

GLint ToGl(TextureAddress eAddress)
{
    return eAddress == TextureAddress::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

GLenum ToGl(PrimitiveType eType)
{
    return eType == PrimitiveType::TriangleList ? GL_TRIANGLES : GL_LINE_STRIP;
}

// Every frame buffer of the device, the back buffer included, keeps row 0 at the top.
class GlDevice final : public DeviceCore {
public:
    GlDevice(std::shared_ptr<GlContext> pContext, const PresentParams& params)
        : DeviceCore(pContext.get(), params)
        , m_pContext(std::move(pContext))
    {
    }
    ~GlDevice() override;

    // Builds the program, the vertex array, the sampler and the back buffer.
    bool Init(std::string& rsError);

protected:
    Result MakeTexture(int iWidth, int iHeight, TextureUsage eUsage, std::shared_ptr<Texture>& rpTexture) override;
    Result MakeVertexBuffer(std::uint32_t uBytes, std::shared_ptr<VertexBuffer>& rpBuffer) override;
    Result MakeIndexBuffer(std::uint32_t uBytes, std::shared_ptr<IndexBuffer>& rpBuffer) override;
    int GetDeviceMaxTextureSize() const override { return m_iMaxTextureSize; }
    void DoClear(std::uint32_t uArgb) override;
    void DoDraw(const DrawCall& call) override;
    Result DoReadBack(const Texture* pSource, Surface& rDestination) override;
    Result DoPresent() override;
    Result DoReset(const PresentParams& params) override;

private:
    bool MakeBackBuffer(int iWidth, int iHeight);
    // Binds the frame buffer of render target 0; false when there is none to draw on.
    bool BindTarget();
    GLuint FramebufferOf(const Texture* pTarget);
    void ApplyStates();
    void BindGeometry();

    std::shared_ptr<GlContext> m_pContext;
    GlProgram m_program;
    GLuint m_uVertexArray = 0;
    GLuint m_uSampler = 0;
    // The back buffer is a render target of the device's own, with its frame buffer.
    std::unique_ptr<GlTexture> m_pBackBuffer;
    int m_iMaxTextureSize = 0;
};

GlDevice::~GlDevice()
{
    m_pContext->DeleteSampler(m_uSampler);
    m_pContext->DeleteVertexArray(m_uVertexArray);
    m_pContext->DeleteProgram(m_program.program);
}

bool GlDevice::Init(std::string& rsError)
{
    if (!m_pContext->MakeCurrent()) {
        rsError = "the GL context cannot be made current";
        return false;
    }
    if (!BuildGlProgram(m_program, rsError)) {
        return false;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_iMaxTextureSize);
    glGenVertexArrays(1, &m_uVertexArray);
    glGenSamplers(1, &m_uSampler);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendEquation(GL_FUNC_ADD);
    // The engine paces its own frames.
    SDL_GL_SetSwapInterval(0);
    if (!MakeBackBuffer(GetPresentParams().width, GetPresentParams().height)) {
        rsError = "the back buffer could not be made";
        return false;
    }
    return true;
}

bool GlDevice::MakeBackBuffer(int iWidth, int iHeight)
{
    m_pBackBuffer.reset();
    auto pBackBuffer = std::make_unique<GlTexture>(m_pContext, iWidth, iHeight, TextureUsage::RenderTarget);
    if (!pBackBuffer->IsValid() || pBackBuffer->GetFramebuffer() == 0) {
        return false;
    }
    m_pBackBuffer = std::move(pBackBuffer);
    return true;
}

Result GlDevice::MakeTexture(int iWidth, int iHeight, TextureUsage eUsage, std::shared_ptr<Texture>& rpTexture)
{
    auto pTexture = std::make_shared<GlTexture>(m_pContext, iWidth, iHeight, eUsage);
    if (!pTexture->IsValid()) {
        return Result::OutOfVideoMemory;
    }
    rpTexture = std::move(pTexture);
    return Result::Ok;
}

Result GlDevice::MakeVertexBuffer(std::uint32_t uBytes, std::shared_ptr<VertexBuffer>& rpBuffer)
{
    auto pBuffer = std::make_shared<GlVertexBuffer>(m_pContext, uBytes);
    if (!pBuffer->IsValid()) {
        return Result::OutOfVideoMemory;
    }
    rpBuffer = std::move(pBuffer);
    return Result::Ok;
}

Result GlDevice::MakeIndexBuffer(std::uint32_t uBytes, std::shared_ptr<IndexBuffer>& rpBuffer)
{
    auto pBuffer = std::make_shared<GlIndexBuffer>(m_pContext, uBytes);
    if (!pBuffer->IsValid()) {
        return Result::OutOfVideoMemory;
    }
    rpBuffer = std::move(pBuffer);
    return Result::Ok;
}

GLuint GlDevice::FramebufferOf(const Texture* pTarget)
{
    if (pTarget == nullptr) {
        return m_pBackBuffer ? m_pBackBuffer->GetFramebuffer() : 0;
    }
    // Only render targets of this device get here (DeviceCore checks the owner).
    return static_cast<GlTexture*>(const_cast<Texture*>(pTarget))->GetFramebuffer();
}

bool GlDevice::BindTarget()
{
    if (!m_pContext->MakeCurrent()) {
        return false;
    }
    const GLuint uFramebuffer = FramebufferOf(GetBoundTarget().get());
    if (uFramebuffer == 0) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, uFramebuffer);
    return true;
}

void GlDevice::DoClear(std::uint32_t uArgb)
{
    if (!BindTarget()) {
        return;
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(((uArgb >> 16) & 0xFF) / 255.0f, ((uArgb >> 8) & 0xFF) / 255.0f, (uArgb & 0xFF) / 255.0f,
                 ((uArgb >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlDevice::ApplyStates()
{
    const StateBlock& states = GetStates();
    const Viewport& viewport = states.viewport;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // The scissor keeps every fragment inside the viewport, edges included.
    glEnable(GL_SCISSOR_TEST);
    glScissor(std::max(viewport.x, 0), std::max(viewport.y, 0),
              std::max(viewport.width + std::min(viewport.x, 0), 0),
              std::max(viewport.height + std::min(viewport.y, 0), 0));

    if (states.blendEnabled) {
        glEnable(GL_BLEND);
        const BlendFactor eSrcAlpha = states.separateAlpha ? states.srcBlendAlpha : states.srcBlend;
        const BlendFactor eDstAlpha = states.separateAlpha ? states.dstBlendAlpha : states.dstBlend;
        glBlendFuncSeparate(ToGl(states.srcBlend), ToGl(states.dstBlend), ToGl(eSrcAlpha), ToGl(eDstAlpha));
    } else {
        glDisable(GL_BLEND);
    }

    glUseProgram(m_program.program);
    const Matrix transform = states.world * states.view * states.projection;
    glUniformMatrix4fv(m_program.transform, 1, GL_FALSE, &transform.m[0][0]);
    glUniform2f(m_program.pixelShift, 1.0f / std::max(viewport.width, 1), 1.0f / std::max(viewport.height, 1));
    glUniform1i(m_program.colorOp, static_cast<GLint>(states.colorOp));
    glUniform1i(m_program.alphaOp, static_cast<GLint>(states.alphaOp));
    glUniform1i(m_program.sampler, 0);

    const auto* pTexture = static_cast<const GlTexture*>(GetBoundTexture().get());
    glUniform1i(m_program.hasTexture, pTexture != nullptr);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pTexture ? pTexture->GetName() : 0);
    glSamplerParameteri(m_uSampler, GL_TEXTURE_MAG_FILTER, ToGl(states.magFilter));
    glSamplerParameteri(m_uSampler, GL_TEXTURE_MIN_FILTER, ToGl(states.minFilter));
    glSamplerParameteri(m_uSampler, GL_TEXTURE_WRAP_S, ToGl(states.addressU));
    glSamplerParameteri(m_uSampler, GL_TEXTURE_WRAP_T, ToGl(states.addressV));
    glBindSampler(0, m_uSampler);
}

void GlDevice::BindGeometry()
{
    glBindVertexArray(m_uVertexArray);
    const auto* pStream = static_cast<const GlVertexBuffer*>(GetStreamSource().get());
    glBindBuffer(GL_ARRAY_BUFFER, pStream->GetName());
    const auto iStride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, iStride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    // GL_BGRA as the size reads the ARGB word's bytes as red, green, blue, alpha.
    glEnableVertexAttribArray(kColorAttribute);
    glVertexAttribPointer(kColorAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, iStride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(kTexCoordAttribute);
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, iStride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    const auto* pIndices = static_cast<const GlIndexBuffer*>(GetBoundIndices().get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pIndices ? pIndices->GetName() : 0);
}

void GlDevice::DoDraw(const DrawCall& call)
{
    const Viewport& viewport = GetViewport();
    if (viewport.width == 0 || viewport.height == 0 || !BindTarget()) {
        return;
    }
    ApplyStates();
    BindGeometry();
    const auto iCount = static_cast<GLsizei>(call.elementCount);
    if (call.indexed) {
        glDrawElementsBaseVertex(ToGl(call.type), iCount, GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(static_cast<std::uintptr_t>(call.startIndex) *
                                                               sizeof(Index)),
                                 call.baseVertex);
    } else {
        glDrawArrays(ToGl(call.type), static_cast<GLint>(call.startVertex), iCount);
    }
}

Result GlDevice::DoReadBack(const Texture* pSource, Surface& rDestination)
{
    if (!m_pContext->MakeCurrent()) {
        return Result::NotAvailable;
    }
    const GLuint uFramebuffer = FramebufferOf(pSource);
    if (uFramebuffer == 0) {
        return Result::InvalidCall;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, uFramebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, rDestination.GetWidth(), rDestination.GetHeight(), GL_BGRA, GL_UNSIGNED_BYTE,
                 rDestination.GetBits());
    return Result::Ok;
}

Result GlDevice::DoPresent()
{
    SDL_Window* pWindow = m_pContext->GetWindow();
    if (pWindow == nullptr || !m_pContext->MakeCurrent()) {
        return Result::NotAvailable;
    }
    int iDrawableWidth = 0;
    int iDrawableHeight = 0;
    SDL_GL_GetDrawableSize(pWindow, &iDrawableWidth, &iDrawableHeight);
    const int iWidth = GetBackBufferWidth();
    const int iHeight = GetBackBufferHeight();
    // The window shows row 0 at the bottom: the back buffer goes over turned round,
    // stretched to the window as the original device stretches it.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferOf(nullptr));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool bSameSize = iDrawableWidth == iWidth && iDrawableHeight == iHeight;
    glBlitFramebuffer(0, 0, iWidth, iHeight, 0, iDrawableHeight, iDrawableWidth, 0, GL_COLOR_BUFFER_BIT,
                      bSameSize ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(pWindow);
    return Result::Ok;
}

Result GlDevice::DoReset(const PresentParams& params)
{
    if (!m_pContext->MakeCurrent()) {
        return Result::NotAvailable;
    }
    return MakeBackBuffer(params.width, params.height) ? Result::Ok : Result::OutOfVideoMemory;
}

} // namespace

Result CreateGlDevice(const Window& window, const PresentParams& params, std::unique_ptr<Device>& rpDevice,
                      std::string* psError)
{
    rpDevice.reset();
    std::string sError;
    Result eResult = Result::NotAvailable;
    if (params.width <= 0 || params.height <= 0) {
        sError = "the back buffer needs a size";
        eResult = Result::InvalidCall;
    } else if (std::shared_ptr<GlContext> pContext = GlContext::Create(SdlWindowOf(window), sError)) {
        auto pDevice = std::make_unique<GlDevice>(std::move(pContext), params);
        if (pDevice->Init(sError)) {
            rpDevice = std::move(pDevice);
            eResult = Result::Ok;
        }
    }
    if (psError != nullptr) {
        *psError = sError;
    }
    return eResult;
}

} // namespace bvhost::gpu
