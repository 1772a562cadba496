// bvpack: builds the game's encrypted asset archive from a folder.
//
//   bvpack <source folder> <archive>
//
// Every regular file under the source folder becomes one entry named
// "assets/" + its path below the folder, in lower case with '/' separators (the
// names under which the engine looks entries up), deflated and encrypted with
// traditional PKWARE encryption under the archive password setting. Entries are
// added in name order.
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "bv_settings.h"
#include "core/files/bV_DataProviderArchive.h"

namespace fs = std::filesystem;

namespace
{
std::string EntryName(const fs::path& relative)
{
    return bV_DataProviderArchive::EntryName("assets/" + relative.generic_string());
}

// Entry name -> source file, or false (with a message) when two files would
// share one entry name.
bool CollectFiles(const fs::path& source, std::map<std::string, fs::path>& mapFiles)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
    {
        if (!it->is_regular_file())
            continue;
        const std::string sName = EntryName(fs::relative(it->path(), source));
        if (!mapFiles.emplace(sName, it->path()).second)
        {
            std::fprintf(stderr, "bvpack: %s and %s both become entry %s\n", mapFiles[sName].c_str(),
                         it->path().c_str(), sName.c_str());
            return false;
        }
    }
    if (ec)
    {
        std::fprintf(stderr, "bvpack: cannot read %s: %s\n", source.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool AddEntry(zip_t* pArchive, const std::string& sName, const fs::path& file)
{
    zip_source_t* pSource = zip_source_file(pArchive, file.c_str(), 0, -1);
    if (!pSource)
        return false;
    const zip_int64_t iIndex = zip_file_add(pArchive, sName.c_str(), pSource, ZIP_FL_ENC_UTF_8);
    if (iIndex < 0)
    {
        zip_source_free(pSource);
        return false;
    }
    const auto uIndex = static_cast<zip_uint64_t>(iIndex);
    // The entry keeps its file's time: libzip (1.7) writes a wrong password check
    // byte for traditional encryption when the time of an entry is changed.
    return zip_file_set_encryption(pArchive, uIndex, ZIP_EM_TRAD_PKWARE, bv_settings::kArchivePassword) == 0;
}
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: bvpack <source folder> <archive>\n");
        return 2;
    }
    const fs::path source = argv[1];
    const std::string sArchive = argv[2];
    if (!fs::is_directory(source))
    {
        std::fprintf(stderr, "bvpack: %s is not a folder\n", source.c_str());
        return 1;
    }
    std::map<std::string, fs::path> mapFiles;
    if (!CollectFiles(source, mapFiles))
        return 1;

    int iError = 0;
    zip_t* pArchive = zip_open(sArchive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &iError);
    if (!pArchive)
    {
        zip_error_t error;
        zip_error_init_with_code(&error, iError);
        std::fprintf(stderr, "bvpack: cannot create %s: %s\n", sArchive.c_str(), zip_error_strerror(&error));
        zip_error_fini(&error);
        return 1;
    }
    for (const auto& [sName, file] : mapFiles)
    {
        if (!AddEntry(pArchive, sName, file))
        {
            std::fprintf(stderr, "bvpack: cannot add %s: %s\n", file.c_str(), zip_strerror(pArchive));
            zip_discard(pArchive);
            return 1;
        }
    }
    // libzip writes a temporary file and renames it over the archive on close,
    // so a failed build leaves the previous archive in place.
    if (zip_close(pArchive) != 0)
    {
        std::fprintf(stderr, "bvpack: cannot write %s: %s\n", sArchive.c_str(), zip_strerror(pArchive));
        zip_discard(pArchive);
        return 1;
    }
    std::printf("bvpack: %zu entries in %s\n", mapFiles.size(), sArchive.c_str());
    return 0;
}
