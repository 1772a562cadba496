/*
 * Picks a random opaque point of a spawn mask by rejection sampling: candidate pixels are drawn
 * with std::rand and hit-tested until one lands.
 */
#include "effects/particles/bV_ParticleMask.h"

#include <cstdlib>

#include "platform/texture/bV_Texture.h"

bool FindOpaqueMaskPoint(const bV_Texture& texture, float& fX, float& fY)
{
    fX = 0.0f;
    fY = 0.0f;
    const float fWidth = texture.GetWidth();
    const float fHeight = texture.GetHeight();
    const int iWidth = static_cast<int>(fWidth);
    const int iHeight = static_cast<int>(fHeight);
    if (iWidth <= 0 || iHeight <= 0)
        return false;
    const bV_RenderState plain;
    for (int i = 0; i < kMaskAttempts; ++i)
    {
        // Pixel indices shift to centred coordinates: a 64-wide texture gives x from -32 up to 31.
        const float fPointX = static_cast<float>(std::rand() % iWidth) - fWidth / 2.0f;
        const float fPointY = static_cast<float>(std::rand() % iHeight) - fHeight / 2.0f;
        if (texture.HitTest(fPointX, fPointY, plain))
        {
            fX = fPointX;
            fY = fPointY;
            return true;
        }
    }
    return false;
}
