#include "core/files/bV_DataProviderArchive.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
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

// Reads go in steps; up to this much is reserved at once for an entry that claims it.
constexpr uint64_t kReadStep = 1 << 20;
constexpr uint64_t kReserveAtOnce = 16 << 20;

bool IsPlausibleSize(const zip_stat_t& stat)
{
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE))
        return false;
    return stat.size <= kMaxEntrySize && stat.size <= stat.comp_size * kMaxExpansion + 64;
}

// The length of an open file; its position is left at the start.
uint64_t FileSize(FILE* pFile)
{
    const long lSize = std::fseek(pFile, 0, SEEK_END) == 0 ? std::ftell(pFile) : -1;
    std::rewind(pFile);
    return lSize > 0 ? static_cast<uint64_t>(lSize) : 0;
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
    m_sArchivePath = sArchivePath;
    bV_FileManager* pManager = GetFileManager();
    FILE* pFile = nullptr;
    if (!pManager || pManager->OpenFile(sArchivePath, pFile) != 0)
    {
        m_sOpenError = "it is no readable file";
        return;
    }

    // The archive is read through the file the readers opened; the source owns
    // it from here on and closes it with the archive.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* pSource = zip_source_filep_create(pFile, 0, -1, &error);
    if (!pSource)
    {
        m_sOpenError = zip_error_strerror(&error);
        std::fclose(pFile);
        zip_error_fini(&error);
        return;
    }
    m_uArchiveSize = FileSize(pFile);
    m_pArchive = zip_open_from_source(pSource, ZIP_RDONLY, &error);
    if (!m_pArchive)
    {
        // Said by the file manager once the run has begun (GetOpenError).
        m_sOpenError = zip_error_strerror(&error);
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

bool bV_DataProviderArchive::ReadWhole(const std::string& sPath, std::vector<uint8_t>& vOut, std::string& sFault)
{
    sFault.clear();
    const std::string sRequest = EntryName(sPath);
    if (!m_pArchive || m_setEntries.count(sRequest) == 0)
        return false;
    const auto it = m_mapLowerIndex.find(sRequest);
    return it != m_mapLowerIndex.end() && ReadEntry(it->second, vOut);
}

bool bV_DataProviderArchive::ReadEntry(uint64_t uIndex, std::vector<uint8_t>& vOut)
{
    zip_stat_t stat;
    if (zip_stat_index(m_pArchive, uIndex, 0, &stat) != 0 || !CanRead(stat))
        return false;
    zip_file_t* pEntry = zip_fopen_index_encrypted(m_pArchive, uIndex, 0,
                                                   m_sPassword.empty() ? nullptr : m_sPassword.c_str());
    if (!pEntry)
    {
        ReportDamage(stat.name, zip_error_strerror(zip_get_error(m_pArchive)));
        return false;
    }
    bool bOk = false;
    try
    {
        bOk = ReadOpenEntry(pEntry, stat.size, vOut);
    }
    catch (const std::bad_alloc&)
    {
        bOk = false;
    }
    if (!bOk)
        ReportDamage(stat.name, zip_error_code_zip(zip_file_get_error(pEntry)) != ZIP_ER_OK
                                    ? zip_file_strerror(pEntry)
                                    : "its data do not fill the size its record gives");
    zip_fclose(pEntry);
    if (!bOk)
        vOut.clear();
    return bOk;
}

// Once per archive: the loose files quietly taking the place of every damaged entry
// would hide the damage.
void bV_DataProviderArchive::ReportDamage(const char* sEntry, const char* sReason)
{
    if (m_bDamageReported)
        return;
    m_bDamageReported = true;
    if (bV_FileManager* pManager = GetFileManager())
        pManager->LogOnceRunning("Error: the archive " + m_sArchivePath + " is damaged: its entry " +
                                 (sEntry ? sEntry : "") + " cannot be read (" + (sReason ? sReason : "") +
                                 "); loose files serve in its place.");
}

bool bV_DataProviderArchive::CanRead(const zip_stat_t& stat) const
{
    const char* sName = stat.name ? stat.name : "";
    // libzip cannot decrypt any other method, and an entry it fails to open that
    // way stays open in the archive (and keeps the archive file open with it).
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE &&
        stat.encryption_method != ZIP_EM_TRAD_PKWARE)
    {
        Log("Error: archive entry %s is encrypted with an unsupported method.", sName);
        return false;
    }
    if (!IsPlausibleSize(stat))
    {
        Log("Error: archive entry %s has an implausible size.", sName);
        return false;
    }
    if (stat.comp_size > m_uArchiveSize)
    {
        Log("Error: archive entry %s claims more data than the archive holds.", sName);
        return false;
    }
    return true;
}

bool bV_DataProviderArchive::ReadOpenEntry(zip_file_t* pEntry, uint64_t uSize, std::vector<uint8_t>& vOut)
{
    // The buffer grows with what the entry really gives: its size comes from the
    // directory, which a damaged archive may overstate by gigabytes.
    vOut.clear();
    vOut.reserve(static_cast<size_t>(std::min(uSize + 1, kReserveAtOnce)));
    for (;;)
    {
        const size_t uDone = vOut.size();
        // Asking one byte past the size reaches the end of the entry, where its
        // checksum is checked: a wrong password that slipped past the header check
        // fails there.
        const size_t uWant = static_cast<size_t>(std::min(kReadStep, uSize - uDone + 1));
        vOut.resize(uDone + uWant);
        const zip_int64_t iRead = zip_fread(pEntry, vOut.data() + uDone, uWant);
        if (iRead < 0)
            return false;
        vOut.resize(uDone + static_cast<size_t>(iRead));
        if (iRead == 0)
            return vOut.size() == uSize;
        if (vOut.size() > uSize)
            return false;
    }
}
