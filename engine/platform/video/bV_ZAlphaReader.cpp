/*
 * Reads the length-prefixed zlib blocks of a .zalpha stream, one per picture. NextBlock checks the
 * length and that the block's last byte exists. ReadFrame inflates into a reused plane, and
 * SkipFrame seeks past the data.
 */
#include "platform/video/bV_ZAlphaReader.h"

#include <zlib.h>

#include <climits>
#include <utility>

#include "core/files/bV_InStreamInterface.h"

bV_ZAlphaReader::bV_ZAlphaReader(int iWidth, int iHeight, std::shared_ptr<bV_InStreamInterface> pStream)
    : m_pStream(std::move(pStream)),
      m_uSize(iWidth > 0 && iHeight > 0 ? static_cast<size_t>(iWidth) * static_cast<size_t>(iHeight) : 0)
{
}

bool bV_ZAlphaReader::ReadFrame()
{
    int iLength = 0;
    int iDataStart = 0;
    if (!NextBlock(iLength, iDataStart))
        return false;
    m_vBlock.resize(static_cast<size_t>(iLength));
    if (iLength > 0 && m_pStream->Read(iLength, m_vBlock.data()) != iLength)
        return false;

    if (m_uSize == 0)
        return true;
    if (m_vAlpha.empty())
        m_vAlpha.assign(m_uSize, 0);
    m_vInflated.resize(m_uSize);
    uLongf uInflated = static_cast<uLongf>(m_uSize);
    if (uncompress(m_vInflated.data(), &uInflated, m_vBlock.data(), static_cast<uLong>(m_vBlock.size())) == Z_OK &&
        uInflated == m_uSize)
        m_vAlpha.swap(m_vInflated);
    return true;
}

bool bV_ZAlphaReader::SkipFrame()
{
    int iLength = 0;
    int iDataStart = 0;
    return NextBlock(iLength, iDataStart) && m_pStream->Seek(iDataStart + iLength);
}

void bV_ZAlphaReader::Rewind()
{
    m_pStream->Seek(0);
}

bool bV_ZAlphaReader::NextBlock(int& rLength, int& rDataStart)
{
    uint8_t aLength[4];
    if (m_pStream->Read(4, aLength) != 4)
        return false;
    const int32_t iLength = static_cast<int32_t>(static_cast<uint32_t>(aLength[0]) | static_cast<uint32_t>(aLength[1]) << 8 |
                                                 static_cast<uint32_t>(aLength[2]) << 16 |
                                                 static_cast<uint32_t>(aLength[3]) << 24);
    const int iDataStart = m_pStream->Tell();
    // Rejects negative lengths and ends past INT_MAX, e.g. data at 100 with length INT_MAX.
    if (iLength < 0 || iDataStart < 0 || static_cast<int64_t>(iDataStart) + iLength > INT_MAX)
        return false;
    // The block's last byte must be there: a length beyond the end of the file is
    // damage, not a picture.
    if (iLength > 0)
    {
        uint8_t uLast = 0;
        if (!m_pStream->Seek(iDataStart + iLength - 1) || m_pStream->Read(1, &uLast) != 1 ||
            !m_pStream->Seek(iDataStart))
            return false;
    }
    rLength = iLength;
    rDataStart = iDataStart;
    return true;
}
