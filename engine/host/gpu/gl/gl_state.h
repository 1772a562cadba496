#pragma once

// Host-internal: what the GL context has been told, so that a draw sends only the
// states that changed since the last one. Every binding of the context's objects
// goes through here (the device's draws, the textures' uploads, frame buffers made
// on first use), and deleting an object forgets it, because GL reverts a deleted
// object's bindings to 0 and may hand its name to a new object.
//
// Each value starts unknown, so the first call always reaches GL.

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>

namespace bvhost::gpu {

class GlState {
public:
    // GL_FRAMEBUFFER binds both; the other two bind one side.
    void BindFramebuffer(GLenum eTarget, GLuint uName);
    // Texture unit 0, the only one the device uses, is always the active unit.
    void BindTexture(GLuint uName);
    void UseProgram(GLuint uName);
    void SetViewport(GLint iX, GLint iY, GLsizei iWidth, GLsizei iHeight);
    void EnableScissor(bool bEnabled);
    void SetScissor(GLint iX, GLint iY, GLsizei iWidth, GLsizei iHeight);
    void EnableBlend(bool bEnabled);
    void SetBlendFunc(GLenum eSrc, GLenum eDst, GLenum eSrcAlpha, GLenum eDstAlpha);
    // The vertex array's sources: true when the attribute pointers must be set
    // again because the vertex buffer changed (the caller then sets them).
    bool BindVertexSource(GLuint uBuffer);
    void BindIndexSource(GLuint uBuffer);

    void ForgetTexture(GLuint uName);
    void ForgetFramebuffer(GLuint uName);
    void ForgetBuffer(GLuint uName);

private:
    static constexpr GLuint kUnknown = ~0u;
    static constexpr int kUnknownFlag = -1;

    GLuint m_uDrawFramebuffer = kUnknown;
    GLuint m_uReadFramebuffer = kUnknown;
    GLuint m_uTexture = kUnknown;
    GLuint m_uProgram = kUnknown;
    std::array<GLint, 4> m_aViewport{-1, -1, -1, -1};
    int m_iScissorEnabled = kUnknownFlag;
    std::array<GLint, 4> m_aScissor{-1, -1, -1, -1};
    int m_iBlendEnabled = kUnknownFlag;
    std::array<GLenum, 4> m_aBlendFunc{kUnknown, kUnknown, kUnknown, kUnknown};
    GLuint m_uVertexSource = kUnknown;
    GLuint m_uIndexSource = kUnknown;
};

} // namespace bvhost::gpu
