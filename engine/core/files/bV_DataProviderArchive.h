#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "core/files/bV_DataProviderBase.h"

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;
struct zip_stat;

// Serves the entries of an encrypted zip archive. Entries are stored under their
// full logical path in lower case; a read finds an entry whatever the case of the
// request, the existence test compares the request as it is. Entries are read
// whole only: opening a file or stream of an entry (the base operations over this
// existence test) opens the loose file of that name.
class bV_DataProviderArchive : public bV_DataProviderBase
{
public:
    // Opens sBasePath + ".pck" through the file manager's readers. An archive that
    // is missing or cannot be opened leaves a provider that knows no entry.
    bV_DataProviderArchive(const std::string& sBasePath, const std::string& sPassword);
    ~bV_DataProviderArchive() override;

    bV_DataProviderArchive(const bV_DataProviderArchive&) = delete;
    bV_DataProviderArchive& operator=(const bV_DataProviderArchive&) = delete;

    bool Exists(const std::string& sPath) override;
    // A damaged entry gives no cause: the loose file of that name is read in its place.
    bool ReadWhole(const std::string& sPath, std::vector<uint8_t>& vOut, std::string& sFault) override;

    bool IsOpen() const { return m_pArchive != nullptr; }
    // Why the archive did not open; "" when it did.
    const std::string& GetOpenError() const { return m_sOpenError; }

    // The name under which a read looks for the entry of a logical path: '/' as the
    // separator and ASCII letters in lower case. The packer names entries with it.
    static std::string EntryName(const std::string& sPath);

private:
    void Open(const std::string& sArchivePath);
    bool ReadEntry(uint64_t uIndex, std::vector<uint8_t>& vOut);
    // Whether the directory record describes an entry this reader can take (logged when not).
    bool CanRead(const struct zip_stat& stat) const;
    static bool ReadOpenEntry(zip_file_t* pEntry, uint64_t uSize, std::vector<uint8_t>& vOut);
    void ReportDamage(const char* sEntry, const char* sReason);

    zip_t* m_pArchive = nullptr;
    uint64_t m_uArchiveSize = 0;
    std::string m_sPassword;
    std::string m_sArchivePath;
    std::string m_sOpenError;
    bool m_bDamageReported = false;
    // Entry names exactly as stored.
    std::set<std::string> m_setEntries;
    // Lower-cased name -> index of the first entry of that name.
    std::unordered_map<std::string, uint64_t> m_mapLowerIndex;
};
