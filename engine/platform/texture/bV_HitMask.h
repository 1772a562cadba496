#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One bit per pixel, set where the image is opaque; picking uses it so that a
// transparent pixel never picks. Bits are stored in column blocks of 32 pixels: the
// bit of pixel (x, y) is bit x % 32 of word (x / 32) * height + y.
class bV_HitMask
{
public:
    // Masks exist for sizes 0..32767 only; other sizes give null.
    static std::unique_ptr<bV_HitMask> Create(int iWidth, int iHeight);

    uint16_t GetWidth() const { return m_uWidth; }
    uint16_t GetHeight() const { return m_uHeight; }

    void SetOpaque(int iX, int iY, bool bOpaque);
    // Whole rows at once, for masks made from a picture: row iY from iWidth pixels
    // of 4 bytes in memory order blue, green, red, alpha (opaque where the alpha
    // byte is not 0); or every pixel opaque.
    void SetRowFromAlpha(int iY, const uint8_t* pPixels);
    void SetAllOpaque();
    // Pixels outside the mask read as transparent.
    bool IsOpaque(int iX, int iY) const;

    const std::vector<uint32_t>& GetWords() const { return m_vWords; }

private:
    bV_HitMask(uint16_t uWidth, uint16_t uHeight);
    size_t WordIndex(int iX, int iY) const;

    uint16_t m_uWidth;
    uint16_t m_uHeight;
    std::vector<uint32_t> m_vWords;
};
