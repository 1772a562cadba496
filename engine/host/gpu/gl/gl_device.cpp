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
    void ApplyUniforms(const StateBlock& states, bool bHasTexture);
    void ApplySampler(const StateBlock& states);
    void BindGeometry();
    GlState& State() { return m_pContext->State(); }

    std::shared_ptr<GlContext> m_pContext;
    GlProgram m_program;
    GLuint m_uVertexArray = 0;
    GLuint m_uSampler = 0;
    // The back buffer is a render target of the device's own, with its frame buffer.
    std::unique_ptr<GlTexture> m_pBackBuffer;
    int m_iMaxTextureSize = 0;
    // What the program's uniforms and the sampler were last given; a draw sends
    // only what differs.
    struct Sent {
        Matrix transform;
        float aPixelShift[2] = {0.0f, 0.0f};
        int iHasTexture = -1;
        int iColorOp = -1;
        int iAlphaOp = -1;
        GLint aSampler[4] = {-1, -1, -1, -1};   // mag, min, wrap s, wrap t
    } m_sent;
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
    // What never changes is set once: the one program, vertex array, sampler and
    // texture unit, the vertex layout's switches, no depth, no culling.
    State().UseProgram(m_program.program);
    glUniform1i(m_program.sampler, 0);
    glGenVertexArrays(1, &m_uVertexArray);
    glBindVertexArray(m_uVertexArray);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kColorAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glGenSamplers(1, &m_uSampler);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, m_uSampler);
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
    State().BindFramebuffer(GL_FRAMEBUFFER, uFramebuffer);
    return true;
}

void GlDevice::DoClear(std::uint32_t uArgb)
{
    if (!BindTarget()) {
        return;
    }
    State().EnableScissor(false);
    glClearColor(((uArgb >> 16) & 0xFF) / 255.0f, ((uArgb >> 8) & 0xFF) / 255.0f, (uArgb & 0xFF) / 255.0f,
                 ((uArgb >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlDevice::ApplyStates()
{
    const StateBlock& states = GetStates();
    const Viewport& viewport = states.viewport;
    State().SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // The scissor keeps every fragment inside the viewport, edges included.
    State().EnableScissor(true);
    State().SetScissor(std::max(viewport.x, 0), std::max(viewport.y, 0),
                       std::max(viewport.width + std::min(viewport.x, 0), 0),
                       std::max(viewport.height + std::min(viewport.y, 0), 0));

    State().EnableBlend(states.blendEnabled);
    if (states.blendEnabled) {
        const BlendFactor eSrcAlpha = states.separateAlpha ? states.srcBlendAlpha : states.srcBlend;
        const BlendFactor eDstAlpha = states.separateAlpha ? states.dstBlendAlpha : states.dstBlend;
        State().SetBlendFunc(ToGl(states.srcBlend), ToGl(states.dstBlend), ToGl(eSrcAlpha), ToGl(eDstAlpha));
    }

    const auto* pTexture = static_cast<const GlTexture*>(GetBoundTexture().get());
    State().UseProgram(m_program.program);
    ApplyUniforms(states, pTexture != nullptr);
    State().BindTexture(pTexture ? pTexture->GetName() : 0);
    ApplySampler(states);
}

void GlDevice::ApplyUniforms(const StateBlock& states, bool bHasTexture)
{
    const Matrix transform = states.world * states.view * states.projection;
    if (!(transform == m_sent.transform)) {
        m_sent.transform = transform;
        glUniformMatrix4fv(m_program.transform, 1, GL_FALSE, &transform.m[0][0]);
    }
    const Viewport& viewport = states.viewport;
    const float aShift[2] = {1.0f / std::max(viewport.width, 1), 1.0f / std::max(viewport.height, 1)};
    if (aShift[0] != m_sent.aPixelShift[0] || aShift[1] != m_sent.aPixelShift[1]) {
        m_sent.aPixelShift[0] = aShift[0];
        m_sent.aPixelShift[1] = aShift[1];
        glUniform2f(m_program.pixelShift, aShift[0], aShift[1]);
    }
    const int iHasTexture = bHasTexture ? 1 : 0;
    if (iHasTexture != m_sent.iHasTexture) {
        m_sent.iHasTexture = iHasTexture;
        glUniform1i(m_program.hasTexture, iHasTexture);
    }
    const int iColorOp = static_cast<int>(states.colorOp);
    if (iColorOp != m_sent.iColorOp) {
        m_sent.iColorOp = iColorOp;
        glUniform1i(m_program.colorOp, iColorOp);
    }
    const int iAlphaOp = static_cast<int>(states.alphaOp);
    if (iAlphaOp != m_sent.iAlphaOp) {
        m_sent.iAlphaOp = iAlphaOp;
        glUniform1i(m_program.alphaOp, iAlphaOp);
    }
}

void GlDevice::ApplySampler(const StateBlock& states)
{
    static constexpr GLenum kParameters[4] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S,
                                              GL_TEXTURE_WRAP_T};
    const GLint aValues[4] = {ToGl(states.magFilter), ToGl(states.minFilter), ToGl(states.addressU),
                              ToGl(states.addressV)};
    for (int i = 0; i < 4; ++i) {
        if (aValues[i] != m_sent.aSampler[i]) {
            m_sent.aSampler[i] = aValues[i];
            glSamplerParameteri(m_uSampler, kParameters[i], aValues[i]);
        }
    }
}

void GlDevice::BindGeometry()
{
    const auto* pStream = static_cast<const GlVertexBuffer*>(GetStreamSource().get());
    if (State().BindVertexSource(pStream->GetName())) {
        const auto iStride = static_cast<GLsizei>(sizeof(Vertex));
        glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, iStride,
                              reinterpret_cast<const void*>(offsetof(Vertex, x)));
        // GL_BGRA as the size reads the ARGB word's bytes as red, green, blue, alpha.
        glVertexAttribPointer(kColorAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, iStride,
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
        glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, iStride,
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
    }
    const auto* pIndices = static_cast<const GlIndexBuffer*>(GetBoundIndices().get());
    State().BindIndexSource(pIndices ? pIndices->GetName() : 0);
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
    State().BindFramebuffer(GL_READ_FRAMEBUFFER, uFramebuffer);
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
    State().EnableScissor(false);
    State().BindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferOf(nullptr));
    State().BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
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
