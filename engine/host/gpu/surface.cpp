/*
 * Surface sizes its pixel vector once, at construction; a lock hands out that vector directly and
 * only refuses a second lock.
 */
#include "host/gpu/surface.h"

#include <algorithm>
#include <cstring>

namespace bvhost::gpu {

// Negative sizes are clamped to 0, which gives an empty picture.
Surface::Surface(int iWidth, int iHeight)
    : m_iWidth(std::max(iWidth, 0))
    , m_iHeight(std::max(iHeight, 0))
    , m_vPixels(static_cast<std::size_t>(m_iWidth) * m_iHeight * kBytesPerPixel, 0)
{
}

Result Surface::LockRect(LockedRect& rLocked, LockFlags /*eFlags*/)
{
    if (m_bLocked) {
        return Result::InvalidCall;
    }
    m_bLocked = true;
    rLocked.pBits = m_vPixels.data();
    rLocked.iPitch = GetPitch();
    return Result::Ok;
}

Result Surface::UnlockRect()
{
    if (!m_bLocked) {
        return Result::InvalidCall;
    }
    m_bLocked = false;
    return Result::Ok;
}

std::uint32_t Surface::GetPixel(int iX, int iY) const
{
    // Coordinates outside the picture answer 0 instead of reading outside the vector.
    if (iX < 0 || iY < 0 || iX >= m_iWidth || iY >= m_iHeight) {
        return 0;
    }
    std::uint32_t uPixel = 0;
    std::memcpy(&uPixel, m_vPixels.data() + (static_cast<std::size_t>(iY) * m_iWidth + iX) * kBytesPerPixel,
                sizeof uPixel);
    return uPixel;
}

} // namespace bvhost::gpu
