#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/bV_FileManager.h"

// A private working folder for one benchmark, removed with everything in it at the
// end. Its content is written first; Enter then makes it the current folder and
// starts the file manager over it, so that the manager finds an archive placed there.
class BenchFolder
{
public:
    BenchFolder();
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    // The full path of a file below the folder, its folders made.
    std::string PathOf(const std::string& sRelative) const;
    void Write(const std::string& sRelative, const std::string& sContent) const;
    void Write(const std::string& sRelative, const std::vector<uint8_t>& vContent) const;
    // Copies a file from outside (the source tree's sample content) in below the folder.
    void Copy(const std::filesystem::path& source, const std::string& sRelative) const;

    void Enter();
    bV_FileManager& Files() { return m_files; }

private:
    std::string m_sRoot;
    std::filesystem::path m_oldCwd;
    bV_FileManager m_files;
};
