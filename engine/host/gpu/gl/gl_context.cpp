/*
 * Holds one GL 3.3 core context for a window, kept by id, so that GL objects can still be deleted
 * after that window is gone. Create checks the window, takes its own hold on the video subsystem
 * and makes the context. MakeCurrent targets the window if it still exists, or else a hidden 1×1
 * window made once. Each Delete method skips name 0 and first makes the context current. The
 * destructor frees the context and hidden window only while video is still initialised, then gives
 * back its own video hold.
 */
#include "host/gpu/gl/gl_context.h"

namespace bvhost::gpu {

std::shared_ptr<GlContext> GlContext::Create(SDL_Window* pWindow, std::string& rsError)
{
    if (pWindow == nullptr) {
        rsError = "the window does not exist";
        return nullptr;
    }
    if ((SDL_GetWindowFlags(pWindow) & SDL_WINDOW_OPENGL) == 0) {
        rsError = "the window was not made for GL";
        return nullptr;
    }
    std::shared_ptr<GlContext> pContext(new GlContext());
    // Our own hold on the video system, so it outlives the last GL object.
    pContext->m_bHoldsVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // These attributes apply to the next context SDL creates, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    pContext->m_pContext = SDL_GL_CreateContext(pWindow);
    if (pContext->m_pContext == nullptr) {
        rsError = std::string("no GL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    pContext->m_uWindowId = SDL_GetWindowID(pWindow);
    return pContext;
}

GlContext::~GlContext()
{
    if (IsVideoAlive()) {
        if (m_pContext != nullptr) {
            // Unbinding first means SDL is not left with a deleted context as current.
            if (SDL_GL_GetCurrentContext() == m_pContext) {
                SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
            }
            SDL_GL_DeleteContext(m_pContext);
        }
        if (m_pAnchor != nullptr) {
            SDL_DestroyWindow(m_pAnchor);
        }
    }
    // The hold is given back only if this object's own init succeeded, which balances exactly one
    // SDL_InitSubSystem call.
    if (m_bHoldsVideo && IsVideoAlive()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool GlContext::IsVideoAlive() const
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

SDL_Window* GlContext::GetWindow() const
{
    return IsVideoAlive() ? SDL_GetWindowFromID(m_uWindowId) : nullptr;
}

bool GlContext::MakeCurrent()
{
    if (m_pContext == nullptr || !IsVideoAlive()) {
        return false;
    }
    SDL_Window* pTarget = GetWindow();
    if (pTarget == nullptr) {
        if (m_pAnchor == nullptr) {
            m_pAnchor = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }
        pTarget = m_pAnchor;
    }
    if (pTarget == nullptr) {
        return false;
    }
    // If the pair is already current, the function returns early and skips a redundant switch.
    if (SDL_GL_GetCurrentContext() == m_pContext && SDL_GL_GetCurrentWindow() == pTarget) {
        return true;
    }
    return SDL_GL_MakeCurrent(pTarget, m_pContext) == 0;
}

void GlContext::DeleteTexture(GLuint uName)
{
    if (uName != 0 && MakeCurrent()) {
        glDeleteTextures(1, &uName);
        // After GL frees the name, GlState is told to forget it.
        m_state.ForgetTexture(uName);
    }
}

void GlContext::DeleteBuffer(GLuint uName)
{
    if (uName != 0 && MakeCurrent()) {
        glDeleteBuffers(1, &uName);
        m_state.ForgetBuffer(uName);
    }
}

void GlContext::DeleteFramebuffer(GLuint uName)
{
    if (uName != 0 && MakeCurrent()) {
        glDeleteFramebuffers(1, &uName);
        m_state.ForgetFramebuffer(uName);
    }
}

void GlContext::DeleteVertexArray(GLuint uName)
{
    if (uName != 0 && MakeCurrent()) {
        glDeleteVertexArrays(1, &uName);
    }
}

void GlContext::DeleteSampler(GLuint uName)
{
    if (uName != 0 && MakeCurrent()) {
        glDeleteSamplers(1, &uName);
    }
}

void GlContext::DeleteProgram(GLuint uName)
{
    if (uName != 0 && MakeCurrent()) {
        glDeleteProgram(uName);
    }
}

} // namespace bvhost::gpu
