#pragma once

// Host-internal: the shader programs that play the fixed-function pipeline: the
// row-vector transform, the pixel-centre shift and texture stage 0. Each combination
// of the stage's switches (a texture or the white stand-in, the colour and alpha
// operations) is a program of its own, so that no fragment pays for the choices.

#include "host/gpu/gl/gl_context.h"
#include "host/gpu/types.h"

#include <string>

namespace bvhost::gpu {

// The texture stage a program plays.
struct GlStage {
    bool bTexture = true;   // false: no texture is bound and the texel is white
    TextureOp eColorOp = TextureOp::Modulate;
    TextureOp eAlphaOp = TextureOp::SelectTexture;
};

// How many different stages there are, and a stage's place among them.
inline constexpr int kGlTextureOpCount = 5;
inline constexpr int kGlStageCount = 2 * kGlTextureOpCount * kGlTextureOpCount;
int IndexOf(const GlStage& stage);

struct GlProgram {
    GLuint program = 0;
    GLint transform = -1;     // world × view × projection, row-vector form
    GLint pixelShift = -1;    // clip-space size of one pixel of the viewport GL is given (x, y)
    GLint rowOrder = -1;      // 1: row 0 at the top of the frame buffer; -1: at the bottom
};

// Vertex attribute locations of the program.
inline constexpr GLuint kPositionAttribute = 0;
inline constexpr GLuint kColorAttribute = 1;
inline constexpr GLuint kTexCoordAttribute = 2;

// Compiles and links the program of a stage; false with the GL info log in rsError.
bool BuildGlProgram(GlProgram& rProgram, const GlStage& stage, std::string& rsError);

} // namespace bvhost::gpu
