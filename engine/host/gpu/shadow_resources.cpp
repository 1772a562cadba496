/*
 * Holds the lock bookkeeping shared by both backends. A texture either keeps its CPU copy for life
 * or builds one from the device for each lock and drops it at the unlock. A buffer always keeps
 * its bytes and reports the locked range at the unlock, so only that range is uploaded.
 */
#include "host/gpu/shadow_resources.h"

namespace bvhost::gpu {

ShadowTexture::ShadowTexture(const void* pOwnerTag, int iWidth, int iHeight, TextureUsage eUsage, bool bKeepPixels,
                             const void* pPixels)
    : m_pOwnerTag(pOwnerTag)
    , m_iWidth(iWidth)
    , m_iHeight(iHeight)
    , m_eUsage(eUsage)
    , m_bKeepPixels(bKeepPixels)
{
    // Without kept pixels the copy stays empty until a lock, and pPixels is not read here.
    if (!bKeepPixels) {
        return;
    }
    const auto* pBytes = static_cast<const std::uint8_t*>(pPixels);
    if (pBytes) {
        m_vPixels.assign(pBytes, pBytes + ByteCount());
    } else {
        m_vPixels.assign(ByteCount(), 0);
    }
}

std::size_t ShadowTexture::ByteCount() const
{
    return static_cast<std::size_t>(m_iWidth) * m_iHeight * kBytesPerPixel;
}

Result ShadowTexture::LockRect(LockedRect& rLocked, LockFlags eFlags)
{
    if (IsRenderTarget() || m_bLocked) {
        return Result::InvalidCall;
    }
    if (!m_bKeepPixels) {
        // Download expects the copy to be sized already, so the vector grows before the fetch.
        m_vPixels.resize(ByteCount());
        Download();
    }
    m_bLocked = true;
    m_eLockFlags = eFlags;
    rLocked.pBits = m_vPixels.data();
    rLocked.iPitch = m_iWidth * kBytesPerPixel;
    return Result::Ok;
}

Result ShadowTexture::UnlockRect()
{
    if (!m_bLocked) {
        return Result::InvalidCall;
    }
    m_bLocked = false;
    // A read-only lock skips the upload, since the copy is unchanged.
    if (m_eLockFlags != LockFlags::ReadOnly) {
        Upload();
    }
    if (!m_bKeepPixels) {
        // Swapping with an empty vector gives the memory back, which clear would keep.
        std::vector<std::uint8_t>().swap(m_vPixels);
    }
    return Result::Ok;
}

ShadowBytes::ShadowBytes(const void* pOwnerTag, std::uint32_t uBytes)
    : m_pOwnerTag(pOwnerTag)
    , m_vBytes(uBytes, 0)
{
}

Result ShadowBytes::Lock(std::uint32_t uOffset, std::uint32_t uSize, void** ppData)
{
    const std::uint64_t uEnd = static_cast<std::uint64_t>(uOffset) + uSize;
    // The end is summed in 64 bits, so a large offset plus a size cannot wrap around and slip past
    // the bound check.
    if (m_bLocked || ppData == nullptr || uOffset > GetSize() || uEnd > GetSize()) {
        return Result::InvalidCall;
    }
    m_bLocked = true;
    m_uLockOffset = uOffset;
    // A size of zero locks from uOffset to the end: offset 16 of a 64-byte buffer locks 48 bytes.
    m_uLockSize = uSize == 0 ? GetSize() - uOffset : uSize;
    *ppData = m_vBytes.data() + uOffset;
    return Result::Ok;
}

Result ShadowBytes::Unlock(std::uint32_t& rOffset, std::uint32_t& rSize)
{
    if (!m_bLocked) {
        return Result::InvalidCall;
    }
    m_bLocked = false;
    rOffset = m_uLockOffset;
    rSize = m_uLockSize;
    return Result::Ok;
}

} // namespace bvhost::gpu
