/*
 * Creates file textures and answers their questions from the single loaded image.
 */
#include "platform/texture/bV_FileTexture.h"

bV_Texture* CreateFileTexture()
{
    return new bV_Texture_Impl();
}

bool bV_Texture_Impl::Load(const std::string& sPath)
{
    // The name is set even when loading fails.
    SetName(sPath);
    if (!LoadFromFile(sPath))
        return false;
    // Passes the sizes LoadFromFile read on to the texture base.
    SetSizes(m_fImplWidth, m_fImplHeight, m_fImplTextureWidth, m_fImplTextureHeight);
    return true;
}

bool bV_Texture_Impl::IsTransparentAt(int iX, int iY) const
{
    const bV_HitMask* pMask = GetHitMask();
    return pMask && !pMask->IsOpaque(iX, iY);
}

const std::shared_ptr<bV_DeviceTexture>& bV_Texture_Impl::GetDeviceTexture(int) const
{
    return GetOwnDeviceTexture();
}
