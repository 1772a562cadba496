#include "core/files/bV_DataProviderArchive.h"

#include <zip.h>

#include <algorithm>
#include <limits>

#include "core/files/bV_FileManager.h"
#include "core/log/bV_Log.h"

namespace
{
std::string ToLowerAscii(std::string sText)
{
    std::transform(sText.begin(), sText.end(), sText.begin(),
                   [](unsigned char c) { return static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c); });
    return sText;
}

// Deflate cannot expand data by more than about 1:1032; an entry claiming more
// than that (or more than a vector can address) comes from a damaged directory.
constexpr uint64_t kMaxExpansion = 1032;
constexpr uint64_t kMaxEntrySize = static_cast<uint64_t>(std::numeric_limits<int>::max());

bool IsPlausibleSize(const zip_stat_t& stat)
{
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE))
        return false;
    return stat.size <= kMaxEntrySize && stat.size <= stat.comp_size * kMaxExpansion + 64;
}
}

bV_DataProviderArchive::bV_DataProviderArchive(const std::string& sBasePath, const std::string& sPassword)
    : m_sPassword(sPassword)
{
    std::string sArchivePath = sBasePath;
    std::replace(sArchivePath.begin(), sArchivePath.end(), '\\', '/');
    sArchivePath += ".pck";
    Open(sArchivePath);
}

bV_DataProviderArchive::~bV_DataProviderArchive()
{
    if (m_pArchive)
        zip_discard(m_pArchive);
}

void bV_DataProviderArchive::Open(const std::string& sArchivePath)
{
    bV_FileManager* pManager = GetFileManager();
    FILE* pFile = nullptr;
    if (!pManager || pManager->OpenFile(sArchivePath, pFile) != 0)
        return;

    // The archive is read through the file the readers opened; the source owns
    // it from here on and closes it with the archive.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* pSource = zip_source_filep_create(pFile, 0, -1, &error);
    if (!pSource)
    {
        std::fclose(pFile);
        zip_error_fini(&error);
        return;
    }
    m_pArchive = zip_open_from_source(pSource, ZIP_RDONLY, &error);
    if (!m_pArchive)
    {
        Log("Error: can't open archive %s (%s).", sArchivePath.c_str(), zip_error_strerror(&error));
        zip_source_free(pSource);
        zip_error_fini(&error);
        return;
    }
    zip_error_fini(&error);

    const zip_int64_t iCount = zip_get_num_entries(m_pArchive, 0);
    for (zip_int64_t i = 0; i < iCount; ++i)
    {
        const char* pName = zip_get_name(m_pArchive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!pName)
            continue;
        m_setEntries.insert(pName);
        m_mapLowerIndex.emplace(ToLowerAscii(pName), static_cast<uint64_t>(i));
    }
}

bool bV_DataProviderArchive::Exists(const std::string& sPath)
{
    return m_setEntries.count(sPath) != 0;
}

std::string bV_DataProviderArchive::EntryName(const std::string& sPath)
{
    std::string sName = ToLowerAscii(sPath);
    std::replace(sName.begin(), sName.end(), '\\', '/');
    return sName;
}

bool bV_DataProviderArchive::ReadAll(const std::string& sPath, std::vector<uint8_t>& vOut)
{
    const std::string sRequest = EntryName(sPath);
    if (!m_pArchive || m_setEntries.count(sRequest) == 0)
        return false;
    const auto it = m_mapLowerIndex.find(sRequest);
    return it != m_mapLowerIndex.end() && ReadEntry(it->second, vOut);
}

bool bV_DataProviderArchive::ReadEntry(uint64_t uIndex, std::vector<uint8_t>& vOut)
{
    zip_stat_t stat;
    if (zip_stat_index(m_pArchive, uIndex, 0, &stat) != 0)
        return false;
    if (!IsPlausibleSize(stat))
    {
        Log("Error: archive entry %s has an implausible size.", stat.name ? stat.name : "");
        return false;
    }
    zip_file_t* pEntry = zip_fopen_index_encrypted(m_pArchive, uIndex, 0,
                                                   m_sPassword.empty() ? nullptr : m_sPassword.c_str());
    if (!pEntry)
        return false;

    bool bOk = true;
    try
    {
        vOut.resize(static_cast<size_t>(stat.size));
    }
    catch (const std::bad_alloc&)
    {
        bOk = false;
    }
    size_t uDone = 0;
    while (bOk && uDone < vOut.size())
    {
        const zip_int64_t iRead = zip_fread(pEntry, vOut.data() + uDone, vOut.size() - uDone);
        if (iRead <= 0)
            bOk = false;
        else
            uDone += static_cast<size_t>(iRead);
    }
    // One more read reaches the end of the entry, where the checksum is checked:
    // a wrong password that slipped past the header check fails here.
    if (bOk)
    {
        uint8_t uProbe = 0;
        bOk = zip_fread(pEntry, &uProbe, 1) == 0;
    }
    zip_fclose(pEntry);
    if (!bOk)
        vOut.clear();
    return bOk;
}
