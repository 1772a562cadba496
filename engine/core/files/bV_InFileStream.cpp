/*
 * Reads from a stdio FILE that the stream owns, leaving position and end-of-file tracking to the
 * FILE. ReadToVector bounds the size it allocates by what the file still holds.
 */
#include "core/files/bV_InFileStream.h"

#include <climits>

#include "host/files.h"

bV_InFileStream::bV_InFileStream(FILE* pFile) : m_pFile(pFile)
{
}

bV_InFileStream::~bV_InFileStream()
{
    // The FILE is closed here once; a null pointer is skipped.
    if (m_pFile)
        std::fclose(m_pFile);
}

int bV_InFileStream::GetLength()
{
    return 0;
}

int bV_InFileStream::Tell()
{
    const long lPosition = std::ftell(m_pFile);
    // ftell gives a long, and a position beyond INT_MAX cannot be returned as an int.
    if (lPosition < 0 || lPosition > INT_MAX)
        return -1;
    return static_cast<int>(lPosition);
}

bool bV_InFileStream::IsEof()
{
    return std::feof(m_pFile) > 0;
}

bool bV_InFileStream::Seek(int iPosition)
{
    return std::fseek(m_pFile, iPosition, SEEK_SET) >= 0;
}

int bV_InFileStream::Read(int iCount, uint8_t* pBuffer)
{
    if (iCount <= 0 || !pBuffer)
        return 0;
    // May return fewer than iCount bytes at the end of the file or on a read error.
    return static_cast<int>(std::fread(pBuffer, 1, static_cast<size_t>(iCount), m_pFile));
}

bool bV_InFileStream::ReadToVector(int iCount, std::vector<uint8_t>& vOut)
{
    // Never reserve more than the file still holds: a count read from damaged
    // data must not turn into a huge allocation.
    size_t uWanted = iCount > 0 ? static_cast<size_t>(iCount) : 0;
    std::uint64_t uSize = 0;
    const long lPosition = std::ftell(m_pFile);
    // When the size cannot be learned, the count is used as given. Example: size 100, position 90
    // and count 1000 give 10 bytes.
    if (bvhost::GetOpenFileSize(m_pFile, uSize) && lPosition >= 0)
    {
        const std::uint64_t uLeft = uSize > static_cast<std::uint64_t>(lPosition) ? uSize - lPosition : 0;
        if (uLeft < uWanted)
            uWanted = static_cast<size_t>(uLeft);
    }
    vOut.resize(uWanted);
    const size_t uRead = uWanted ? std::fread(vOut.data(), 1, uWanted, m_pFile) : 0;
    // The vector is shrunk to what fread delivered, so a short read leaves no zero bytes at its
    // end.
    vOut.resize(uRead);
    return uRead > 0;
}
