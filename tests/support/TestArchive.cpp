/*
 * Builds zip archives with libzip for tests, each entry optionally stored and encrypted, and
 * reopens them to check that a wrong password is refused at the password check; the refusing
 * writer rewrites the archive until every entry refuses.
 */
#include "support/TestArchive.h"

#include <zip.h>

bool WriteTestArchive(const std::string& sPath, const std::vector<std::pair<std::string, std::string>>& vEntries,
                      const std::string& sPassword, ArchiveMethod method)
{
    int iError = 0;
    // ZIP_TRUNCATE drops any entries that a file already at sPath held.
    zip_t* pArchive = zip_open(sPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &iError);
    if (!pArchive)
        return false;
    for (const auto& [sName, sContent] : vEntries)
    {
        // libzip reads the data when the archive is closed; the strings outlive that.
        zip_source_t* pSource = zip_source_buffer(pArchive, sContent.data(), sContent.size(), 0);
        const zip_int64_t iIndex =
            pSource ? zip_file_add(pArchive, sName.c_str(), pSource, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE) : -1;
        const auto uIndex = static_cast<zip_uint64_t>(iIndex);
        if (iIndex < 0 ||
            (method == ArchiveMethod::Stored && zip_set_file_compression(pArchive, uIndex, ZIP_CM_STORE, 0) != 0) ||
            (!sPassword.empty() &&
             zip_file_set_encryption(pArchive, uIndex, ZIP_EM_TRAD_PKWARE, sPassword.c_str()) != 0))
        {
            // A source that zip_file_add refused still belongs to the caller; once added, the
            // archive owns it and zip_discard frees it.
            if (pSource && iIndex < 0)
                zip_source_free(pSource);
            zip_discard(pArchive);
            return false;
        }
    }
    if (zip_close(pArchive) != 0)
    {
        // A failed zip_close leaves the archive open, so it must still be discarded.
        zip_discard(pArchive);
        return false;
    }
    return true;
}

namespace
{
bool EveryEntryRefuses(const std::string& sPath, const std::string& sWrongPassword)
{
    int iError = 0;
    zip_t* pArchive = zip_open(sPath.c_str(), ZIP_RDONLY, &iError);
    if (!pArchive)
        return false;
    bool bAllRefuse = true;
    const zip_int64_t iCount = zip_get_num_entries(pArchive, 0);
    for (zip_int64_t i = 0; i < iCount && bAllRefuse; ++i)
    {
        zip_file_t* pFile =
            zip_fopen_index_encrypted(pArchive, static_cast<zip_uint64_t>(i), 0, sWrongPassword.c_str());
        // Only the wrong-password error counts; any other failure, or an entry that opens, stops
        // the loop with false. An archive with no entries gives true.
        bAllRefuse = !pFile && zip_error_code_zip(zip_get_error(pArchive)) == ZIP_ER_WRONGPASSWD;
        if (pFile)
            zip_fclose(pFile);
    }
    zip_close(pArchive);
    return bAllRefuse;
}
} // namespace

bool WriteTestArchiveRefusing(const std::string& sPath,
                              const std::vector<std::pair<std::string, std::string>>& vEntries,
                              const std::string& sPassword, const std::string& sWrongPassword)
{
    // Each try fails with a chance of about 1/256 per entry: 20 tries all failing is out of reach.
    for (int iTry = 0; iTry < 20; ++iTry)
    {
        // Each try rewrites the whole archive, so the encryption headers are drawn afresh.
        if (!WriteTestArchive(sPath, vEntries, sPassword))
            return false;
        if (EveryEntryRefuses(sPath, sWrongPassword))
            return true;
    }
    return false;
}
