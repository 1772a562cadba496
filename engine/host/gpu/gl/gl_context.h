#pragma once

// Host-internal: keeps the device's GL context alive for as long as anything made
// on it lives. The device and every texture, buffer and frame buffer hold a shared
// reference, so the last one to go (usually a texture the engine releases after the
// window closed and the device was deleted) still deletes its GL object on a current
// context, and the context goes with it.

#include "host/gpu/gl/gl_state.h"

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace bvhost::gpu {

class GlContext {
public:
    // Makes a GL 3.3 core context on the window and leaves it current there.
    static std::shared_ptr<GlContext> Create(SDL_Window* pWindow, std::string& rsError);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes the context current: on the window while it exists, else on a small
    // hidden window of its own. False when the video system is gone, when no GL
    // call may be made any more.
    bool MakeCurrent();
    // The window while it exists, else null (it is looked up by id, so a window
    // destroyed meanwhile is never touched).
    SDL_Window* GetWindow() const;

    // What the context has been told; every binding goes through it.
    GlState& State() { return m_state; }

    // Deletes one GL object of a kind when a context can be made current.
    void DeleteTexture(GLuint uName);
    void DeleteBuffer(GLuint uName);
    void DeleteFramebuffer(GLuint uName);
    void DeleteVertexArray(GLuint uName);
    void DeleteSampler(GLuint uName);
    void DeleteProgram(GLuint uName);

private:
    GlContext() = default;
    bool IsVideoAlive() const;

    SDL_GLContext m_pContext = nullptr;
    Uint32 m_uWindowId = 0;
    SDL_Window* m_pAnchor = nullptr;   // hidden; made when the window is gone
    bool m_bHoldsVideo = false;
    GlState m_state;
};

} // namespace bvhost::gpu
