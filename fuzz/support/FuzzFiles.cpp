/*
 * Keeps files as byte vectors keyed by path and answers the file manager's reader calls from that
 * map, treating empty files as absent.
 */
#include "support/FuzzFiles.h"

#include "core/files/bV_InFileStream.h"

void FuzzFiles::Put(const std::string& sPath, const uint8_t* pData, size_t uSize)
{
    // operator[] makes the entry when the path is new; assign replaces any earlier bytes under the
    // same path.
    m_mFiles[sPath].assign(pData, pData + uSize);
}

void FuzzFiles::Put(const std::string& sPath, const std::string& sText)
{
    Put(sPath, reinterpret_cast<const uint8_t*>(sText.data()), sText.size());
}

// Memory files have no place on disk.
std::string FuzzFiles::ResolvePath(const std::string&)
{
    // An empty path tells the caller there is no place on disk to go to.
    return "";
}

bool FuzzFiles::Exists(const std::string& sPath)
{
    return m_mFiles.count(sPath) != 0;
}

// Empty files read as missing, as the loose-file reader has them.
bool FuzzFiles::ReadWhole(const std::string& sPath, std::vector<uint8_t>& vOut, std::string& sFault)
{
    sFault.clear();
    const auto it = m_mFiles.find(sPath);
    if (it == m_mFiles.end() || it->second.empty())
        return false;
    vOut = it->second;
    return true;
}

FILE* FuzzFiles::OpenFile(const std::string& sPath)
{
    auto it = m_mFiles.find(sPath);
    if (it == m_mFiles.end() || it->second.empty())
        return nullptr;
    // The bytes are not copied: fmemopen reads the vector's storage in place.
    return fmemopen(it->second.data(), it->second.size(), "rb");
}

std::shared_ptr<bV_InStreamInterface> FuzzFiles::OpenStream(const std::string& sPath)
{
    FILE* pFile = OpenFile(sPath);
    // A failed open gives a null stream, not a stream with no bytes.
    return pFile ? std::make_shared<bV_InFileStream>(pFile) : nullptr;
}
