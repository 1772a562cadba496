/*
 * Keeps a process-wide list of live render targets. Constructors add themselves, destructors
 * remove themselves, and ReleaseAll walks the list to drop each device texture.
 */
#include "platform/texture/bV_RenderTargetTexture.h"

#include <algorithm>
#include <vector>

namespace
{
// Every live render target, so that their device textures can be dropped before a reset.
std::vector<bV_RenderTargetTexture_Impl*>& LiveTargets()
{
    static std::vector<bV_RenderTargetTexture_Impl*> vTargets;
    return vTargets;
}
}  // namespace

bV_RenderTargetTexture_Impl::bV_RenderTargetTexture_Impl(int iWidth, int iHeight)
{
    // Listed whether or not Create succeeds; the destructor removes it either way.
    LiveTargets().push_back(this);
    Create(iWidth, iHeight, nullptr);
}

bV_RenderTargetTexture_Impl::~bV_RenderTargetTexture_Impl()
{
    std::vector<bV_RenderTargetTexture_Impl*>& vTargets = LiveTargets();
    vTargets.erase(std::remove(vTargets.begin(), vTargets.end(), this), vTargets.end());
}

bool bV_RenderTargetTexture_Impl::Create(int iWidth, int iHeight, const float*)
{
    // CreateRenderTarget does the even rounding and the power-of-two retry; the sizes are
    // published only on success.
    if (!CreateRenderTarget(iWidth, iHeight))
        return false;
    SetSizes(m_fImplWidth, m_fImplHeight, m_fImplTextureWidth, m_fImplTextureHeight);
    return true;
}

bool bV_RenderTargetTexture_Impl::CreateFromPixels(const uint32_t*, int, int)
{
    return false;
}

const std::shared_ptr<bV_DeviceTexture>& bV_RenderTargetTexture_Impl::GetDeviceTexture(int) const
{
    return GetOwnDeviceTexture();
}

void bV_RenderTargetTexture_Impl::ReleaseAll()
{
    // Only the device textures go; each object stays listed until it is destroyed.
    for (bV_RenderTargetTexture_Impl* pTarget : LiveTargets())
        pTarget->ReleaseDeviceTexture();
}
