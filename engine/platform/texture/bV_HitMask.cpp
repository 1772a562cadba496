#include "platform/texture/bV_HitMask.h"

#include <algorithm>

namespace
{
constexpr int kMaxMaskSide = 32767;
}

std::unique_ptr<bV_HitMask> bV_HitMask::Create(int iWidth, int iHeight)
{
    if (iWidth < 0 || iHeight < 0 || iWidth > kMaxMaskSide || iHeight > kMaxMaskSide)
        return nullptr;
    return std::unique_ptr<bV_HitMask>(new bV_HitMask(static_cast<uint16_t>(iWidth), static_cast<uint16_t>(iHeight)));
}

bV_HitMask::bV_HitMask(uint16_t uWidth, uint16_t uHeight) : m_uWidth(uWidth), m_uHeight(uHeight)
{
    // One block of 32 columns even for an empty width; every bit starts transparent,
    // so bits past the width of the last block read as transparent.
    const size_t uBlocks = uWidth == 0 ? 1 : (uWidth - 1u) / 32u + 1u;
    m_vWords.assign(uBlocks * uHeight, 0u);
}

size_t bV_HitMask::WordIndex(int iX, int iY) const
{
    return static_cast<size_t>(iX / 32) * m_uHeight + static_cast<size_t>(iY);
}

void bV_HitMask::SetOpaque(int iX, int iY, bool bOpaque)
{
    if (iX < 0 || iY < 0 || iX >= m_uWidth || iY >= m_uHeight)
        return;
    const uint32_t uBit = 1u << (iX % 32);
    uint32_t& rWord = m_vWords[WordIndex(iX, iY)];
    rWord = bOpaque ? (rWord | uBit) : (rWord & ~uBit);
}

void bV_HitMask::SetRowFromAlpha(int iY, const uint8_t* pPixels)
{
    if (iY < 0 || iY >= m_uHeight)
        return;
    for (int iBlock = 0; iBlock * 32 < m_uWidth; ++iBlock)
    {
        const int iEnd = std::min(32, m_uWidth - iBlock * 32);
        const uint8_t* pAlpha = pPixels + static_cast<size_t>(iBlock) * 32 * 4 + 3;
        uint32_t uWord = 0;
        for (int i = 0; i < iEnd; ++i)
            uWord |= static_cast<uint32_t>(pAlpha[i * 4] != 0) << i;
        m_vWords[WordIndex(iBlock * 32, iY)] = uWord;
    }
}

// Bits past the width stay clear, as a mask made pixel by pixel has them.
void bV_HitMask::SetAllOpaque()
{
    if (m_uWidth == 0)
        return;
    std::fill(m_vWords.begin(), m_vWords.end(), ~0u);
    const int iLastBits = m_uWidth - (m_uWidth - 1) / 32 * 32;
    if (iLastBits < 32)
        std::fill(m_vWords.end() - m_uHeight, m_vWords.end(), (1u << iLastBits) - 1u);
}

bool bV_HitMask::IsOpaque(int iX, int iY) const
{
    // A hit test of a point on the right or bottom edge of a transformed quad can ask
    // for the pixel one past the image; it reads as transparent.
    if (iX < 0 || iY < 0 || iX >= m_uWidth || iY >= m_uHeight)
        return false;
    return (m_vWords[WordIndex(iX, iY)] >> (iX % 32)) & 1u;
}
