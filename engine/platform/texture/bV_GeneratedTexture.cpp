#include "platform/texture/bV_GeneratedTexture.h"

#include "platform/texture/bV_TexImpl.h"

namespace
{
// Text, video frames and overlays: pixels that come from the program, not a file.
// It has no hit mask, so every pixel inside its quad hits.
class bV_GeneratedTexture_Impl : public bV_GeneratedTexture, public bV_TexImpl_Impl
{
public:
    bool Create(int iWidth, int iHeight, const float* pColor) override
    {
        return TakeSizes(CreateFilled(iWidth, iHeight, pColor));
    }

    bool CreateFromPixels(const uint32_t* pPixels, int iWidth, int iHeight) override
    {
        return TakeSizes(bV_TexImpl_Impl::CreateFromPixels(pPixels, iWidth, iHeight));
    }

    const std::shared_ptr<bV_DeviceTexture>& GetDeviceTexture(int) const override { return GetOwnDeviceTexture(); }

private:
    bool TakeSizes(bool bCreated)
    {
        if (bCreated)
            SetSizes(m_fImplWidth, m_fImplHeight, m_fImplTextureWidth, m_fImplTextureHeight);
        return bCreated;
    }
};
}  // namespace

bool bV_GeneratedTexture::Load(const std::string&)
{
    return true;
}

bV_GeneratedTexture* CreateGeneratedTexture()
{
    return new bV_GeneratedTexture_Impl();
}
