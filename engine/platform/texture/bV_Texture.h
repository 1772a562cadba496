#pragma once

#include <memory>
#include <string>

#include "core/math/bV_Rect.h"
#include "core/math/bV_RenderState.h"
#include "platform/resources/bV_Resource.h"
#include "platform/texture/bV_DeviceTexture.h"

// Everything the renderer draws comes from a texture: a file texture (one PNG or
// JPEG image), a frame texture (an atlas whose frames point into page textures), a
// generated texture or a render target. A texture answers its size, the rectangle
// and texture coordinates of each frame, whether a point hits an opaque pixel, and
// the device texture to bind for a frame.
//
// Plain textures show the whole image for every frame number; atlases number
// their frames (bV_FrameTexture).
class bV_Texture : public bV_Resource
{
public:
    bV_Texture();
    ~bV_Texture() override;

    bV_ResourceKind GetResourceKind() const override { return bV_ResourceKind::Texture; }

    // Image size in pixels.
    virtual float GetWidth() const;
    virtual float GetHeight() const;
    // Size of the device texture, which may be larger than the image (power-of-two retry).
    virtual float GetTextureWidth() const;
    virtual float GetTextureHeight() const;

    // Plain textures: the image centred on the origin, {-w/2, -h/2, w, h}, for every frame.
    virtual bV_Rect GetFrameRect(int iFrame) const;
    // Plain textures: {0, 0, w / texture w, h / texture h}.
    virtual bV_Rect GetFrameUV(int iFrame) const;

    // True when (fX, fY), in the render target's pixels, lies inside the frame's quad as
    // the state places it and on a pixel that is not transparent.
    virtual bool HitTest(float fX, float fY, const bV_RenderState& rState) const;
    // Image pixel (iX, iY) is transparent. Plain textures without a mask: false.
    virtual bool IsTransparentAt(int iX, int iY) const;

    // The device texture to bind for the frame; empty when there is none. Two frames
    // share a device draw when these compare equal.
    virtual const std::shared_ptr<bV_DeviceTexture>& GetDeviceTexture(int iFrame) const = 0;
    // Whether the texels' colour is already multiplied by their alpha (what the
    // renderer draws into a render target is); image textures hold straight colour.
    virtual bool HasPremultipliedColour() const { return false; }

protected:
    // The state's world matrix, preceded by its draw offset.
    static bV_Mat4 HitMatrix(const bV_RenderState& rState);
    // When the point lies inside rRect as the state places it, its coordinates in the
    // rectangle's own space; false otherwise.
    static bool ToLocal(float fX, float fY, const bV_RenderState& rState, const bV_Rect& rRect, float& rLocalX,
                        float& rLocalY);
    void SetSizes(float fWidth, float fHeight, float fTextureWidth, float fTextureHeight);

    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    float m_fTextureWidth = 1.0f;
    float m_fTextureHeight = 1.0f;
};

// A new empty file texture; the resource hub loads it.
bV_Texture* CreateFileTexture();

// Smallest power of two that holds n, and at least 2: 1 and 2 give 2, 3 and 4
// give 4, 5 to 8 give 8. 0 gives 0.
unsigned NextPowerOfTwo(unsigned uValue);
