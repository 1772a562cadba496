/*
 * Keeps a cache of each GL binding and switch the device sets, and calls GL only when a requested
 * value differs from the one last sent. Every setter goes through Change, which compares, stores
 * and reports a difference; BindFramebuffer treats the draw and read sides apart, so only the
 * sides that change are rebound. The Forget methods rewrite a cached name once its object is
 * deleted: to 0 where GL itself falls back to 0, and to the unknown marker for buffers, so the
 * next bind of a reused name still reaches GL.
 */
#include "host/gpu/gl/gl_state.h"

namespace bvhost::gpu {

namespace {

// Sets rValue and answers true when it differs from the new value.
template <class T>
bool Change(T& rValue, const T& newValue)
{
    // Equal values leave rValue untouched, so a repeated call costs no GL call.
    if (rValue == newValue) {
        return false;
    }
    rValue = newValue;
    return true;
}

// The cache is rewritten only while it still holds the deleted name; a cache that already names
// another object keeps it.
void Forget(GLuint& rValue, GLuint uName, GLuint uAfter)
{
    if (rValue == uName) {
        rValue = uAfter;
    }
}

} // namespace

void GlState::BindFramebuffer(GLenum eTarget, GLuint uName)
{
    // A side needs binding only when the target covers it and its cached name differs. Example:
    // after a GL_FRAMEBUFFER bind of 3, a GL_DRAW_FRAMEBUFFER bind of 5 gives bDraw true and bRead
    // false, so only the draw side is sent.
    const bool bDraw = eTarget != GL_READ_FRAMEBUFFER && m_uDrawFramebuffer != uName;
    const bool bRead = eTarget != GL_DRAW_FRAMEBUFFER && m_uReadFramebuffer != uName;
    // When both sides change, one GL_FRAMEBUFFER call does the work of two.
    if (bDraw && bRead) {
        glBindFramebuffer(GL_FRAMEBUFFER, uName);
    } else if (bDraw) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, uName);
    } else if (bRead) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, uName);
    }
    if (bDraw) {
        m_uDrawFramebuffer = uName;
    }
    if (bRead) {
        m_uReadFramebuffer = uName;
    }
}

void GlState::BindTexture(GLuint uName)
{
    if (Change(m_uTexture, uName)) {
        glBindTexture(GL_TEXTURE_2D, uName);
    }
}

void GlState::UseProgram(GLuint uName)
{
    if (Change(m_uProgram, uName)) {
        glUseProgram(uName);
    }
}

void GlState::SetViewport(GLint iX, GLint iY, GLsizei iWidth, GLsizei iHeight)
{
    if (Change(m_aViewport, {iX, iY, iWidth, iHeight})) {
        glViewport(iX, iY, iWidth, iHeight);
    }
}

void GlState::EnableScissor(bool bEnabled)
{
    if (Change(m_iScissorEnabled, bEnabled ? 1 : 0)) {
        bEnabled ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    }
}

void GlState::SetScissor(GLint iX, GLint iY, GLsizei iWidth, GLsizei iHeight)
{
    if (Change(m_aScissor, {iX, iY, iWidth, iHeight})) {
        glScissor(iX, iY, iWidth, iHeight);
    }
}

void GlState::EnableBlend(bool bEnabled)
{
    if (Change(m_iBlendEnabled, bEnabled ? 1 : 0)) {
        bEnabled ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
}

void GlState::SetBlendFunc(GLenum eSrc, GLenum eDst, GLenum eSrcAlpha, GLenum eDstAlpha)
{
    if (Change(m_aBlendFunc, {eSrc, eDst, eSrcAlpha, eDstAlpha})) {
        glBlendFuncSeparate(eSrc, eDst, eSrcAlpha, eDstAlpha);
    }
}

bool GlState::BindVertexSource(GLuint uBuffer)
{
    // False for an unchanged buffer lets the caller skip setting the attribute pointers again.
    if (!Change(m_uVertexSource, uBuffer)) {
        return false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, uBuffer);
    return true;
}

void GlState::BindIndexSource(GLuint uBuffer)
{
    if (Change(m_uIndexSource, uBuffer)) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uBuffer);
    }
}

void GlState::ForgetTexture(GLuint uName)
{
    Forget(m_uTexture, uName, 0);
}

void GlState::ForgetFramebuffer(GLuint uName)
{
    Forget(m_uDrawFramebuffer, uName, 0);
    Forget(m_uReadFramebuffer, uName, 0);
}

// A deleted buffer leaves the vertex array; its name may come back for a new one,
// whose attribute pointers must then be set again.
void GlState::ForgetBuffer(GLuint uName)
{
    // kUnknown rather than 0, so the next bind of any buffer, even a new one given the freed name,
    // reaches GL and answers true.
    Forget(m_uVertexSource, uName, kUnknown);
    Forget(m_uIndexSource, uName, kUnknown);
}

} // namespace bvhost::gpu
