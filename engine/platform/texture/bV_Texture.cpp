/*
 * Base behaviour shared by textures. Sizes stored through SetSizes answer the size getters, the
 * frame rectangle centred on the origin, and UVs that cover only the image's part of the device
 * texture. Hit testing maps a render-target point back through the state's draw offset and world
 * matrix into the frame rectangle, then asks IsTransparentAt about the pixel under it.
 */
#include "platform/texture/bV_Texture.h"

#include <bit>
#include <cmath>

#include "core/math/bV_MathUtil.h"

bV_Texture::bV_Texture()
{
    SetName("bv_dummytex");
}

bV_Texture::~bV_Texture() = default;

float bV_Texture::GetWidth() const
{
    return m_fWidth;
}

float bV_Texture::GetHeight() const
{
    return m_fHeight;
}

float bV_Texture::GetTextureWidth() const
{
    return m_fTextureWidth;
}

float bV_Texture::GetTextureHeight() const
{
    return m_fTextureHeight;
}

bV_Rect bV_Texture::GetFrameRect(int) const
{
    return {-m_fWidth / 2.0f, -m_fHeight / 2.0f, m_fWidth, m_fHeight};
}

bV_Rect bV_Texture::GetFrameUV(int) const
{
    // A 100 x 60 image in a 128 x 64 device texture gives {0, 0, 0.78125, 0.9375}.
    return {0.0f, 0.0f, m_fWidth / m_fTextureWidth, m_fHeight / m_fTextureHeight};
}

bV_Mat4 bV_Texture::HitMatrix(const bV_RenderState& rState)
{
    // With no draw offset, the world matrix is used as is and no multiply is needed.
    if (rState.drawoffX == 0.0f && rState.drawoffY == 0.0f)
        return rState.worldMatrix;
    bV_Mat4 mOffset;
    mOffset.Translate(rState.drawoffX, rState.drawoffY);
    return bV_Mat4::Multiply(mOffset, rState.worldMatrix);
}

bool bV_Texture::ToLocal(float fX, float fY, const bV_RenderState& rState, const bV_Rect& rRect, float& rLocalX,
                         float& rLocalY)
{
    const bV_Mat4 mWorld = HitMatrix(rState);
    // The quad test comes first, so only points inside the quad are mapped through the inverse
    // matrix.
    if (!IsPointInQuad(rRect, fX, fY, &mWorld))
        return false;
    const bV_Vec3 vLocal = mWorld.Inverse().Transform(bV_Vec3(fX, fY, 0.0f));
    rLocalX = vLocal.x;
    rLocalY = vLocal.y;
    return true;
}

bool bV_Texture::HitTest(float fX, float fY, const bV_RenderState& rState) const
{
    const bV_Rect rRect = GetFrameRect(rState.frame);
    float fLocalX = 0.0f;
    float fLocalY = 0.0f;
    if (!ToLocal(fX, fY, rState, rRect, fLocalX, fLocalY))
        return false;
    // Local coordinates are taken relative to the rectangle's top-left corner. For the rectangle
    // {-50, -30, 100, 60}, the local point (-49.5, 10.2) gives pixel (0, 40).
    return !IsTransparentAt(static_cast<int>(std::trunc(fLocalX - rRect.x)),
                            static_cast<int>(std::trunc(fLocalY - rRect.y)));
}

bool bV_Texture::IsTransparentAt(int, int) const
{
    return false;
}

void bV_Texture::SetSizes(float fWidth, float fHeight, float fTextureWidth, float fTextureHeight)
{
    m_fWidth = fWidth;
    m_fHeight = fHeight;
    m_fTextureWidth = fTextureWidth;
    m_fTextureHeight = fTextureHeight;
}

unsigned NextPowerOfTwo(unsigned uValue)
{
    if (uValue == 0)
        return 0;
    const unsigned uBelow = uValue - 1;
    // For 5, uBelow is 4, its bit width is 3, iHighest is 2 and the result is 8. For 1 and 2,
    // uBelow is at most 1, so iHighest is 0 and the result is 2.
    const int iHighest = uBelow <= 1 ? 0 : std::bit_width(uBelow) - 1;
    // Values above the largest power of two that fits have no answer.
    if (iHighest + 1 >= static_cast<int>(sizeof(unsigned) * 8))
        return 0;
    // With a 32-bit unsigned, any value above 2^31 reaches the guard above and gives 0. 2^31
    // itself gives 2^31.
    return 1u << (iHighest + 1);
}
