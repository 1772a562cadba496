#include "host/gpu/gl/gl_program.h"

#include <string>

namespace bvhost::gpu {

namespace {

// The device's positions: clip = (x, y, z, 1) × M with M in row-vector
// form (uploaded as it is, GL reads it as the transpose, so M^T × v gives the same),
// depth 0..1, and pixel centres on whole coordinates. GL's centres sit half a pixel
// further, so every vertex moves by half a pixel. The device's own frame buffers keep
// row 0 at the top, so y is turned over for them; the window's frame buffer keeps it
// at the bottom, as the device's projection does (uRowOrder -1 turns it back).
const char* const kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uTransform;
uniform vec2 uPixelShift;
uniform float uRowOrder;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    vec4 clip = uTransform * vec4(aPosition, 1.0);
    gl_Position = vec4(clip.x + clip.w * uPixelShift.x,
                       uRowOrder * (-clip.y + clip.w * uPixelShift.y),
                       2.0 * clip.z - clip.w,
                       clip.w);
    vColor = aColor;
    vTexCoord = aTexCoord;
}
)";

// Texture stage 0: 0 modulate, 1 the texture, 2 the vertex colour, 3 modulate with
// the texel's colour divided by its alpha, 4 modulate with the colour times the vertex
// alpha too (TextureOp order). An opaque texel's alpha is exactly 1, so its colour
// passes 3 unchanged. The program's header defines the stage; the compiler folds the
// choices away.
const char* const kFragmentShader = R"(
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uSampler;
out vec4 oColor;
#define STAGE(op) ((op) == 1 ? texel : (op) == 2 ? vColor : (op) == 3 ? straight * vColor : \
                   (op) == 4 ? texel * vColor * vec4(vec3(vColor.a), 1.0) : texel * vColor)
void main()
{
#if HAS_TEXTURE
    vec4 texel = texture(uSampler, vTexCoord);
#else
    vec4 texel = vec4(1.0);
#endif
    vec4 straight = vec4(texel.a > 0.0 ? texel.rgb / texel.a : vec3(0.0), texel.a);
    oColor = vec4(STAGE(COLOR_OP).rgb, STAGE(ALPHA_OP).a);
}
)";

// The first lines of both shaders: the GLSL version and the stage's switches.
std::string HeaderOf(const GlStage& stage)
{
    return "#version 330 core\n#define HAS_TEXTURE " + std::to_string(stage.bTexture ? 1 : 0) +
           "\n#define COLOR_OP " + std::to_string(static_cast<int>(stage.eColorOp)) + "\n#define ALPHA_OP " +
           std::to_string(static_cast<int>(stage.eAlphaOp)) + "\n";
}

GLuint CompileShader(GLenum eKind, const std::string& sHeader, const char* pSource, std::string& rsError)
{
    GLuint uShader = glCreateShader(eKind);
    const char* const aParts[2] = {sHeader.c_str(), pSource};
    glShaderSource(uShader, 2, aParts, nullptr);
    glCompileShader(uShader);
    GLint iOk = 0;
    glGetShaderiv(uShader, GL_COMPILE_STATUS, &iOk);
    if (!iOk) {
        char aLog[1024] = {};
        glGetShaderInfoLog(uShader, sizeof aLog, nullptr, aLog);
        rsError = std::string("shader compile failed: ") + aLog;
        glDeleteShader(uShader);
        return 0;
    }
    return uShader;
}

} // namespace

int IndexOf(const GlStage& stage)
{
    return (stage.bTexture ? kGlTextureOpCount * kGlTextureOpCount : 0) +
           kGlTextureOpCount * static_cast<int>(stage.eColorOp) + static_cast<int>(stage.eAlphaOp);
}

bool BuildGlProgram(GlProgram& rProgram, const GlStage& stage, std::string& rsError)
{
    const std::string sHeader = HeaderOf(stage);
    const GLuint uVertex = CompileShader(GL_VERTEX_SHADER, sHeader, kVertexShader, rsError);
    const GLuint uFragment = uVertex ? CompileShader(GL_FRAGMENT_SHADER, sHeader, kFragmentShader, rsError) : 0;
    if (uFragment == 0) {
        glDeleteShader(uVertex);
        return false;
    }
    rProgram.program = glCreateProgram();
    glAttachShader(rProgram.program, uVertex);
    glAttachShader(rProgram.program, uFragment);
    glLinkProgram(rProgram.program);
    glDeleteShader(uVertex);
    glDeleteShader(uFragment);
    GLint iOk = 0;
    glGetProgramiv(rProgram.program, GL_LINK_STATUS, &iOk);
    if (!iOk) {
        char aLog[1024] = {};
        glGetProgramInfoLog(rProgram.program, sizeof aLog, nullptr, aLog);
        rsError = std::string("shader link failed: ") + aLog;
        glDeleteProgram(rProgram.program);
        rProgram.program = 0;
        return false;
    }
    rProgram.transform = glGetUniformLocation(rProgram.program, "uTransform");
    rProgram.pixelShift = glGetUniformLocation(rProgram.program, "uPixelShift");
    rProgram.rowOrder = glGetUniformLocation(rProgram.program, "uRowOrder");
    return true;
}

} // namespace bvhost::gpu
