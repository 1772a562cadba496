#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class bV_InStreamInterface;

// The alpha planes of a ".zalpha" file: one block per picture of the colour video,
// a little-endian int32 length L and then L bytes of a zlib stream that inflates to
// width x height alpha bytes, rows from the top. A block whose length is negative
// or runs past the end of the file ends the stream.
class bV_ZAlphaReader
{
public:
    bV_ZAlphaReader(int iWidth, int iHeight, std::shared_ptr<bV_InStreamInterface> pStream);

    bV_ZAlphaReader(const bV_ZAlphaReader&) = delete;
    bV_ZAlphaReader& operator=(const bV_ZAlphaReader&) = delete;

    // The next block inflated into the alpha plane. A block that does not inflate to
    // a whole plane keeps the previous plane (true all the same: the picture exists).
    bool ReadFrame();
    // Moves past the next block.
    bool SkipFrame();
    void Rewind();

    // width x height bytes, or null before the first block was read.
    const uint8_t* GetAlpha() const { return m_vAlpha.empty() ? nullptr : m_vAlpha.data(); }

private:
    // The length of the next block and the position of its data; false at the end.
    bool NextBlock(int& rLength, int& rDataStart);

    std::shared_ptr<bV_InStreamInterface> m_pStream;
    std::vector<uint8_t> m_vAlpha;
    std::vector<uint8_t> m_vInflated;
    std::vector<uint8_t> m_vBlock;
    size_t m_uSize;
};
