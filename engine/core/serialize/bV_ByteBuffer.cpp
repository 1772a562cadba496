/*
 * Implements the cursor reads declared in the header. Reset and AssignStorage set the content and
 * move the cursor to m_iStart. Read, ReadBytes and ReadString each check the whole span with
 * CanRead before copying anything, so a read either takes all of its bytes or leaves m_iPosition
 * unchanged. Reads are bounded by m_iSize rather than by the vector's size.
 */
#include "core/serialize/bV_ByteBuffer.h"

#include <cstring>
#include <limits>

bV_ByteBuffer::bV_ByteBuffer()
    : m_vStorage(1, 0)
{
}

void bV_ByteBuffer::Reset(int iCapacity)
{
    // A zero or negative capacity still allocates one byte so GetData stays valid, but the size
    // becomes 0, so only a zero-count read can succeed.
    const size_t nBytes = iCapacity > 0 ? static_cast<size_t>(iCapacity) : 1;
    m_vStorage.assign(nBytes, 0);
    m_iSize = iCapacity > 0 ? iCapacity : 0;
    m_iPosition = m_iStart;
}

void bV_ByteBuffer::AssignStorage(std::vector<uint8_t>&& vBytes)
{
    // Sizes and positions are 32-bit; a larger file cannot be addressed, so it is refused
    // as empty rather than read with a wrapped size.
    if (vBytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        vBytes.clear();
    m_iSize = static_cast<int>(vBytes.size());
    m_vStorage = std::move(vBytes);
    if (m_vStorage.empty())
        m_vStorage.assign(1, 0);
    m_iPosition = m_iStart;
}

int64_t bV_ByteBuffer::GetRemaining() const
{
    return static_cast<int64_t>(m_iSize) - m_iPosition;
}

bool bV_ByteBuffer::CanRead(int iCount) const
{
    // The sum is taken in 64 bits so position plus count cannot wrap: with position 10 and count
    // INT_MAX it stays large and fails against the size.
    return iCount >= 0 && m_iPosition >= m_iStart && static_cast<int64_t>(m_iPosition) + iCount <= m_iSize;
}

bool bV_ByteBuffer::Read(void* pDest, int iCount)
{
    if (iCount == 0)
        return true;
    if (!CanRead(iCount))
        return false;
    std::memcpy(pDest, m_vStorage.data() + m_iPosition, static_cast<size_t>(iCount));
    m_iPosition += iCount;
    return true;
}

bool bV_ByteBuffer::ReadBytes(std::unique_ptr<uint8_t[]>& pOut, int iCount)
{
    if (iCount == 0)
        return true;
    if (!CanRead(iCount))
        return false;
    // The block is allocated only after the span is known to fit, so a failed read leaves pOut as
    // it was.
    pOut = std::make_unique<uint8_t[]>(static_cast<size_t>(iCount));
    return Read(pOut.get(), iCount);
}

bool bV_ByteBuffer::ReadString(std::string& sOut)
{
    if (!CanRead(1))
        return false;
    const uint8_t uLength = m_vStorage[static_cast<size_t>(m_iPosition)];
    // A length byte of 0 is refused; a length of 5 needs 6 bytes from the cursor, counting the
    // length byte.
    if (uLength == 0 || !CanRead(1 + uLength))
        return false;
    const char* pText = reinterpret_cast<const char*>(m_vStorage.data() + m_iPosition + 1);
    sOut.assign(pText, uLength);
    m_iPosition += 1 + uLength;
    return true;
}
