#pragma once

#include "host/gpu/types.h"

#include <cstdint>
#include <vector>

namespace bvhost::gpu {

// A picture in system memory (A8R8G8B8, tight pitch, rows top to bottom) that
// Device::GetRenderTargetData fills. It needs no device to live.
class Surface {
public:
    Surface(int iWidth, int iHeight);

    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    int GetPitch() const { return m_iWidth * kBytesPerPixel; }

    Result LockRect(LockedRect& rLocked, LockFlags eFlags);
    Result UnlockRect();

    std::uint8_t* GetBits() { return m_vPixels.data(); }
    const std::uint8_t* GetBits() const { return m_vPixels.data(); }
    // The pixel at (x, y) as ARGB.
    std::uint32_t GetPixel(int iX, int iY) const;

private:
    int m_iWidth;
    int m_iHeight;
    bool m_bLocked = false;
    std::vector<std::uint8_t> m_vPixels;
};

} // namespace bvhost::gpu
