#include "host/gpu/gl/gl_device.h"

#include "host/gpu/device_core.h"
#include "host/gpu/gl/gl_context.h"
#include "host/gpu/gl/gl_program.h"
#include "host/gpu/gl/gl_resources.h"
#include "host/window_sdl.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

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

// Turns a picture read from the window's frame buffer (row 0 at the bottom) round.
void FlipRows(Surface& rSurface)
{
    const std::size_t uPitch = static_cast<std::size_t>(rSurface.GetPitch());
    std::uint8_t* pTop = rSurface.GetBits();
    std::uint8_t* pBottom = pTop + uPitch * (rSurface.GetHeight() - 1);
    for (; pTop < pBottom; pTop += uPitch, pBottom -= uPitch) {
        std::swap_ranges(pTop, pTop + uPitch, pBottom);
    }
}

// The device's own frame buffers (render targets, and the back buffer when it is
// off screen) keep row 0 at the top; the window's keeps it at the bottom. The back
// buffer is the window's own frame buffer whenever the window's drawable has the
// back buffer's size; only when it must be stretched to the window (or there is no
// window) is it a texture of the device's, copied to the window by Present.
class GlDevice final : public DeviceCore {
public:
    GlDevice(std::shared_ptr<GlContext> pContext, const PresentParams& params)
        : DeviceCore(pContext.get(), params)
        , m_pContext(std::move(pContext))
    {
    }
    ~GlDevice() override;

    // Builds the program, the vertex array and the sampler.
    bool Init(std::string& rsError);

protected:
    Result MakeTexture(int iWidth, int iHeight, TextureUsage eUsage, const void* pPixels,
                       std::shared_ptr<Texture>& rpTexture) override;
    Result MakeVertexBuffer(std::uint32_t uBytes, std::shared_ptr<VertexBuffer>& rpBuffer) override;
    Result MakeIndexBuffer(std::uint32_t uBytes, std::shared_ptr<IndexBuffer>& rpBuffer) override;
    int GetDeviceMaxTextureSize() const override { return m_iMaxTextureSize; }
    void DoClear(std::uint32_t uArgb) override;
    void DoDraw(const DrawCall& call) override;
    Result DoReadBack(const Texture* pSource, Surface& rDestination) override;
    Result DoPresent() override;
    Result DoReset(const PresentParams& params) override;

private:
    // Whether the window's drawable has the back buffer's size.
    bool WindowFitsBackBuffer() const;
    // Decides, once per frame, where the back buffer lives (see the class comment).
    void ChooseBackBuffer();
    // Binds the frame buffer of render target 0; false when there is none to draw on.
    bool BindTarget();
    GLuint FramebufferOf(const Texture* pTarget);
    // Whether draws now go to the window's own frame buffer.
    bool DrawsToWindow() const { return !GetBoundTarget() && m_eBackBuffer == BackBuffer::Window; }
    // A rectangle of the target (row 0 at the top) in the frame buffer's rows.
    GLint RowOf(GLint iY, GLsizei iHeight) const;
    void CopyOffscreenToWindow(SDL_Window* pWindow);
    // The viewport GL is given: the device's, widened on every side (see ApplyStates).
    Viewport GuardBandOf(const Viewport& viewport) const;
    // A program per texture stage, built when a draw first needs it, with what its
    // uniforms were last given: a draw sends only what differs.
    struct ProgramSlot {
        GlProgram program;
        bool bTried = false;
        Matrix transform;
        float aPixelShift[2] = {0.0f, 0.0f};
        float fRowOrder = 0.0f;
    };
    // The stage's program, in use; null when it cannot be built (rsError says why).
    ProgramSlot* UseProgramFor(const GlStage& stage, std::string& rsError);
    // False when the draw cannot be made: its program does not build.
    bool ApplyStates();
    void ApplyUniforms(ProgramSlot& rSlot, const StateBlock& states, const Viewport& guardBand);
    void ApplySampler(const StateBlock& states);
    void BindGeometry();
    GlState& State() { return m_pContext->State(); }

    std::shared_ptr<GlContext> m_pContext;
    std::array<ProgramSlot, kGlStageCount> m_aPrograms;
    GLuint m_uVertexArray = 0;
    GLuint m_uSampler = 0;
    enum class BackBuffer { Unchosen, Window, Offscreen };
    BackBuffer m_eBackBuffer = BackBuffer::Unchosen;
    // The off-screen back buffer, a render target of the device's own; kept only
    // while the window needs a stretched copy.
    std::unique_ptr<GlTexture> m_pOffscreen;
    int m_iMaxTextureSize = 0;
    GLint m_aMaxViewport[2] = {0, 0};
    // What the sampler was last given (mag, min, wrap s, wrap t).
    GLint m_aSentSampler[4] = {-1, -1, -1, -1};
};

GlDevice::~GlDevice()
{
    m_pContext->DeleteSampler(m_uSampler);
    m_pContext->DeleteVertexArray(m_uVertexArray);
    for (const ProgramSlot& slot : m_aPrograms) {
        m_pContext->DeleteProgram(slot.program.program);
    }
}

bool GlDevice::Init(std::string& rsError)
{
    if (!m_pContext->MakeCurrent()) {
        rsError = "the GL context cannot be made current";
        return false;
    }
    // The stage of a plain sprite is built now, so that a device whose shaders do not
    // build fails here; the rest are built as draws need them.
    if (!UseProgramFor(GlStage{true, TextureOp::Modulate, TextureOp::Modulate}, rsError)) {
        return false;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_iMaxTextureSize);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, m_aMaxViewport);
    // What never changes is set once: the vertex array, sampler and texture unit
    // (every program's sampler reads unit 0, the value GL gives it at link), the
    // vertex layout's switches, no depth, no culling.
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
    return true;
}

bool GlDevice::WindowFitsBackBuffer() const
{
    SDL_Window* pWindow = m_pContext->GetWindow();
    if (pWindow == nullptr) {
        return false;
    }
    int iWidth = 0;
    int iHeight = 0;
    SDL_GL_GetDrawableSize(pWindow, &iWidth, &iHeight);
    return iWidth == GetBackBufferWidth() && iHeight == GetBackBufferHeight();
}

void GlDevice::ChooseBackBuffer()
{
    if (m_eBackBuffer != BackBuffer::Unchosen) {
        return;
    }
    if (WindowFitsBackBuffer()) {
        m_eBackBuffer = BackBuffer::Window;
        m_pOffscreen.reset();
        return;
    }
    m_eBackBuffer = BackBuffer::Offscreen;
    if (!m_pOffscreen || m_pOffscreen->GetWidth() != GetBackBufferWidth() ||
        m_pOffscreen->GetHeight() != GetBackBufferHeight()) {
        m_pOffscreen.reset();
        auto pOffscreen = std::make_unique<GlTexture>(m_pContext, GetBackBufferWidth(), GetBackBufferHeight(),
                                                      TextureUsage::RenderTarget, nullptr);
        if (pOffscreen->IsValid() && pOffscreen->GetFramebuffer() != 0) {
            m_pOffscreen = std::move(pOffscreen);
        }
    }
}

Result GlDevice::MakeTexture(int iWidth, int iHeight, TextureUsage eUsage, const void* pPixels,
                             std::shared_ptr<Texture>& rpTexture)
{
    auto pTexture = std::make_shared<GlTexture>(m_pContext, iWidth, iHeight, eUsage, pPixels);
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

// The window's frame buffer is 0 too: check DrawsToWindow where that matters.
GLuint GlDevice::FramebufferOf(const Texture* pTarget)
{
    if (pTarget == nullptr) {
        ChooseBackBuffer();
        return m_pOffscreen ? m_pOffscreen->GetFramebuffer() : 0;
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
    if (uFramebuffer == 0 && !DrawsToWindow()) {
        return false;
    }
    State().BindFramebuffer(GL_FRAMEBUFFER, uFramebuffer);
    return true;
}

GLint GlDevice::RowOf(GLint iY, GLsizei iHeight) const
{
    return DrawsToWindow() ? GetBackBufferHeight() - (iY + iHeight) : iY;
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

// As wide again on each side, as far as GL allows, around the same centre.
Viewport GlDevice::GuardBandOf(const Viewport& viewport) const
{
    const int iMarginX = std::clamp((m_aMaxViewport[0] - viewport.width) / 2, 0, viewport.width);
    const int iMarginY = std::clamp((m_aMaxViewport[1] - viewport.height) / 2, 0, viewport.height);
    return Viewport{viewport.x - iMarginX, viewport.y - iMarginY, viewport.width + 2 * iMarginX,
                    viewport.height + 2 * iMarginY, viewport.minZ, viewport.maxZ};
}

// GL is given a viewport wider than the device's, and the picture is shrunk to the
// same place inside it: a sprite reaching past the edge of the screen then still
// lies inside GL's clip volume, so the driver has no triangle to clip (Mesa sends
// every draw with one to clip down a much slower path). The scissor cuts at the
// device's viewport.
GlDevice::ProgramSlot* GlDevice::UseProgramFor(const GlStage& stage, std::string& rsError)
{
    ProgramSlot& rSlot = m_aPrograms[static_cast<std::size_t>(IndexOf(stage))];
    if (!rSlot.bTried) {
        rSlot.bTried = true;
        BuildGlProgram(rSlot.program, stage, rsError);
    }
    if (rSlot.program.program == 0) {
        return nullptr;
    }
    State().UseProgram(rSlot.program.program);
    return &rSlot;
}

bool GlDevice::ApplyStates()
{
    const StateBlock& states = GetStates();
    const Viewport& viewport = states.viewport;
    const Viewport guardBand = GuardBandOf(viewport);
    State().SetViewport(guardBand.x, RowOf(guardBand.y, guardBand.height), guardBand.width, guardBand.height);
    // The scissor keeps every fragment inside the viewport, edges included; the
    // part of the viewport past the target's top or left is cut off first.
    const GLint iScissorY = std::max(viewport.y, 0);
    const GLsizei iScissorHeight = std::max(viewport.height + std::min(viewport.y, 0), 0);
    GLint iRow = RowOf(iScissorY, iScissorHeight);
    const GLsizei iRows = std::max(iScissorHeight + std::min(iRow, 0), 0);
    iRow = std::max(iRow, 0);
    State().EnableScissor(true);
    State().SetScissor(std::max(viewport.x, 0), iRow, std::max(viewport.width + std::min(viewport.x, 0), 0), iRows);

    State().EnableBlend(states.blendEnabled);
    if (states.blendEnabled) {
        const BlendFactor eSrcAlpha = states.separateAlpha ? states.srcBlendAlpha : states.srcBlend;
        const BlendFactor eDstAlpha = states.separateAlpha ? states.dstBlendAlpha : states.dstBlend;
        State().SetBlendFunc(ToGl(states.srcBlend), ToGl(states.dstBlend), ToGl(eSrcAlpha), ToGl(eDstAlpha));
    }

    const auto* pTexture = static_cast<const GlTexture*>(GetBoundTexture().get());
    std::string sError;
    ProgramSlot* pSlot = UseProgramFor(GlStage{pTexture != nullptr, states.colorOp, states.alphaOp}, sError);
    if (!pSlot) {
        return false;
    }
    ApplyUniforms(*pSlot, states, guardBand);
    State().BindTexture(pTexture ? pTexture->GetName() : 0);
    ApplySampler(states);
    return true;
}

void GlDevice::ApplyUniforms(ProgramSlot& rSlot, const StateBlock& states, const Viewport& guardBand)
{
    // The device's viewport is this share of the guard band, about the same centre.
    Matrix shrink = Matrix::Identity();
    shrink.m[0][0] = static_cast<float>(states.viewport.width) / static_cast<float>(guardBand.width);
    shrink.m[1][1] = static_cast<float>(states.viewport.height) / static_cast<float>(guardBand.height);
    const Matrix transform = states.world * states.view * states.projection * shrink;
    if (!(transform == rSlot.transform)) {
        rSlot.transform = transform;
        glUniformMatrix4fv(rSlot.program.transform, 1, GL_FALSE, &transform.m[0][0]);
    }
    const float aShift[2] = {1.0f / std::max(guardBand.width, 1), 1.0f / std::max(guardBand.height, 1)};
    if (aShift[0] != rSlot.aPixelShift[0] || aShift[1] != rSlot.aPixelShift[1]) {
        rSlot.aPixelShift[0] = aShift[0];
        rSlot.aPixelShift[1] = aShift[1];
        glUniform2f(rSlot.program.pixelShift, aShift[0], aShift[1]);
    }
    const float fRowOrder = DrawsToWindow() ? -1.0f : 1.0f;
    if (fRowOrder != rSlot.fRowOrder) {
        rSlot.fRowOrder = fRowOrder;
        glUniform1f(rSlot.program.rowOrder, fRowOrder);
    }
}

void GlDevice::ApplySampler(const StateBlock& states)
{
    static constexpr GLenum kParameters[4] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S,
                                              GL_TEXTURE_WRAP_T};
    const GLint aValues[4] = {ToGl(states.magFilter), ToGl(states.minFilter), ToGl(states.addressU),
                              ToGl(states.addressV)};
    for (int i = 0; i < 4; ++i) {
        if (aValues[i] != m_aSentSampler[i]) {
            m_aSentSampler[i] = aValues[i];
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
    if (!ApplyStates()) {
        return;
    }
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
    const bool bWindow = pSource == nullptr && m_eBackBuffer == BackBuffer::Window;
    if (uFramebuffer == 0 && !bWindow) {
        return Result::InvalidCall;
    }
    State().BindFramebuffer(GL_READ_FRAMEBUFFER, uFramebuffer);
    glReadBuffer(bWindow ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, rDestination.GetWidth(), rDestination.GetHeight(), GL_BGRA, GL_UNSIGNED_BYTE,
                 rDestination.GetBits());
    if (bWindow) {
        FlipRows(rDestination);
    }
    return Result::Ok;
}

Result GlDevice::DoPresent()
{
    // Each frame chooses its back buffer again: the window may have changed size.
    const BackBuffer eDrawn = m_eBackBuffer;
    m_eBackBuffer = BackBuffer::Unchosen;
    SDL_Window* pWindow = m_pContext->GetWindow();
    if (pWindow == nullptr || !m_pContext->MakeCurrent()) {
        return Result::NotAvailable;
    }
    if (eDrawn == BackBuffer::Offscreen && m_pOffscreen) {
        CopyOffscreenToWindow(pWindow);
    }
    SDL_GL_SwapWindow(pWindow);
    return Result::Ok;
}

// The window shows row 0 at the bottom: the back buffer goes over turned round,
// stretched to fill the whole window whatever its size, so the picture always
// covers it.
void GlDevice::CopyOffscreenToWindow(SDL_Window* pWindow)
{
    int iDrawableWidth = 0;
    int iDrawableHeight = 0;
    SDL_GL_GetDrawableSize(pWindow, &iDrawableWidth, &iDrawableHeight);
    State().EnableScissor(false);
    State().BindFramebuffer(GL_READ_FRAMEBUFFER, m_pOffscreen->GetFramebuffer());
    State().BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_pOffscreen->GetWidth(), m_pOffscreen->GetHeight(), 0, iDrawableHeight, iDrawableWidth,
                      0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

Result GlDevice::DoReset(const PresentParams& /*params*/)
{
    if (!m_pContext->MakeCurrent()) {
        return Result::NotAvailable;
    }
    // The next draw or read of the back buffer places it for the new size.
    m_eBackBuffer = BackBuffer::Unchosen;
    m_pOffscreen.reset();
    return Result::Ok;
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
