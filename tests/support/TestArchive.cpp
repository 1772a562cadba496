#include "support/TestArchive.h"

#include <zip.h>

bool WriteTestArchive(const std::string& sPath, const std::vector<std::pair<std::string, std::string>>& vEntries,
                      const std::string& sPassword)
{
    int iError = 0;
    zip_t* pArchive = zip_open(sPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &iError);
    if (!pArchive)
        return false;
    for (const auto& [sName, sContent] : vEntries)
    {
        // libzip reads the data when the archive is closed; the strings outlive that.
        zip_source_t* pSource = zip_source_buffer(pArchive, sContent.data(), sContent.size(), 0);
        const zip_int64_t iIndex =
            pSource ? zip_file_add(pArchive, sName.c_str(), pSource, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE) : -1;
        if (iIndex < 0 || (!sPassword.empty() && zip_file_set_encryption(pArchive, static_cast<zip_uint64_t>(iIndex),
                                                                          ZIP_EM_TRAD_PKWARE, sPassword.c_str()) != 0))
        {
            if (pSource && iIndex < 0)
                zip_source_free(pSource);
            zip_discard(pArchive);
            return false;
        }
    }
    if (zip_close(pArchive) != 0)
    {
        zip_discard(pArchive);
        return false;
    }
    return true;
}
