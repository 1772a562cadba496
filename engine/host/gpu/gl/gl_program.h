#pragma once

// Host-internal: the one shader program that plays the fixed-function pipeline:
// the row-vector transform, the pixel-centre shift, texture stage 0 and a white
// stand-in when no texture is bound.

#include "host/gpu/gl/gl_context.h"

#include <string>

namespace bvhost::gpu {

struct GlProgram {
    GLuint program = 0;
    GLint transform = -1;     // world × view × projection, row-vector form
    GLint pixelShift = -1;    // clip-space size of one pixel of the viewport GL is given (x, y)
    GLint rowOrder = -1;      // 1: row 0 at the top of the frame buffer; -1: at the bottom
    GLint hasTexture = -1;
    GLint colorOp = -1;
    GLint alphaOp = -1;
    GLint sampler = -1;
};

// Vertex attribute locations of the program.
inline constexpr GLuint kPositionAttribute = 0;
inline constexpr GLuint kColorAttribute = 1;
inline constexpr GLuint kTexCoordAttribute = 2;

// Compiles and links the program; false with the GL info log in rsError.
bool BuildGlProgram(GlProgram& rProgram, std::string& rsError);

} // namespace bvhost::gpu
