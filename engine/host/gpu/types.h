#pragma once

// Plain values shared by every part of the device: result codes, state enums, the
// one vertex format, matrices and viewports. Nothing here knows GL or SDL.

#include <cstdint>

namespace bvhost::gpu {

// Every device call that can fail answers one of these; ErrorText names them.
enum class Result : int {
    Ok = 0,
    InvalidCall,        // bad argument, wrong state, out-of-range draw
    OutOfVideoMemory,   // a resource could not be made
    NotAvailable,       // the device or its window cannot do this (no context, no window)
    DeviceLost,         // lost: nothing can be reset yet
    DeviceNotReset,     // lost, and Reset may now bring it back
};

inline bool Succeeded(Result eResult) { return eResult == Result::Ok; }
inline bool Failed(Result eResult) { return eResult != Result::Ok; }
// A readable name and meaning of a result, e.g. "DeviceLost: the device is lost".
const char* ErrorText(Result eResult);

// Textures are always 32-bit A8R8G8B8: four bytes per pixel in memory order blue,
// green, red, alpha, one level.
inline constexpr int kBytesPerPixel = 4;

enum class TextureUsage { Plain, RenderTarget };
enum class LockFlags { Normal, ReadOnly };

// A locked rectangle: rows of iPitch bytes, row 0 at the top.
struct LockedRect {
    void* pBits = nullptr;
    int iPitch = 0;
};

enum class BlendFactor { Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha };
enum class TextureFilter { Point, Linear };
enum class TextureAddress { Clamp, Wrap };
// Texture stage 0: how the texture and the vertex (diffuse) colour combine.
// ModulateUnpremultiplied is for a texture whose colour is already multiplied by its
// alpha (a render target): its colour is divided by its alpha again (0 where the alpha
// is 0) before it is modulated, so the texture blends as one of straight colour would;
// as the alpha operation it is Modulate. ModulatePremultiplying is Modulate with the
// colour multiplied by the vertex alpha as well, at full precision, for such a texture
// blended with source factor One.
enum class TextureOp { Modulate, SelectTexture, SelectDiffuse, ModulateUnpremultiplied, ModulatePremultiplying };
enum class TransformKind { World, View, Projection };
enum class PrimitiveType { TriangleList, LineStrip };

// The one vertex format: 24 bytes.
struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t color = 0;   // ARGB: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(Vertex) == 24, "the device's vertex format is 24 bytes");

// Indices are 16-bit.
using Index = std::uint16_t;

// A 4x4 matrix in row-vector form: a point is the row (x, y, z, 1) multiplied
// from the left, so a translation sits in m[3][0], m[3][1], m[3][2].
struct Matrix {
    float m[4][4] = {};

    static Matrix Identity();
    static Matrix Translation(float fX, float fY, float fZ);
    // this x other: apply this first, then other.
    Matrix operator*(const Matrix& other) const;
    bool operator==(const Matrix& other) const;
};

// Pixels of the current render target, top-left origin. It may reach past the
// target; what falls outside the target is simply not drawn.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;

    bool operator==(const Viewport& other) const = default;
};

// Back-buffer size and mode, at creation and at Reset.
struct PresentParams {
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

// Test switches for texture creation: they make the device refuse what a small or
// old graphics card would refuse, so the callers' retries can be tested.
struct TextureRules {
    bool powerOfTwoOnly = false;
    int maxSize = 0;          // largest side in pixels; 0 = what the device itself allows
    bool failAll = false;     // every creation answers OutOfVideoMemory, Reset's back buffer too
};

// Test switches for dynamic buffers, so the callers' handling of a refused buffer
// can be tested: each makes every creation of its kind answer OutOfVideoMemory.
struct BufferRules {
    bool failVertexBuffers = false;
    bool failIndexBuffers = false;
};

// Every state a draw depends on; GetStates shows it, the recording backend keeps a
// copy with each draw. Defaults are those of a freshly created or reset device.
struct StateBlock {
    bool blendEnabled = false;
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor dstBlend = BlendFactor::Zero;
    bool separateAlpha = false;   // off: alpha blends with the colour factors
    BlendFactor srcBlendAlpha = BlendFactor::One;
    BlendFactor dstBlendAlpha = BlendFactor::Zero;
    TextureFilter magFilter = TextureFilter::Point;
    TextureFilter minFilter = TextureFilter::Point;
    TextureAddress addressU = TextureAddress::Wrap;
    TextureAddress addressV = TextureAddress::Wrap;
    TextureOp colorOp = TextureOp::Modulate;
    TextureOp alphaOp = TextureOp::SelectTexture;
    Matrix world = Matrix::Identity();
    Matrix view = Matrix::Identity();
    Matrix projection = Matrix::Identity();
    Viewport viewport;
};

const char* ToText(BlendFactor eFactor);
const char* ToText(TextureFilter eFilter);
const char* ToText(TextureAddress eAddress);
const char* ToText(TextureOp eOp);
const char* ToText(TransformKind eKind);
const char* ToText(PrimitiveType eType);

} // namespace bvhost::gpu
