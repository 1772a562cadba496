/*
 * Manages a uniquely named temporary folder: files are written below it, Enter switches into it
 * and starts the file manager, and destruction switches back and deletes everything.
 */
#include "support/BenchFolder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

BenchFolder::BenchFolder() : m_oldCwd(fs::current_path())
{
    std::string sTemplate = (fs::temp_directory_path() / "bvbench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place in the string's buffer, so sTemplate then holds the
    // created name.
    if (!::mkdtemp(sTemplate.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_sRoot = sTemplate;
}

BenchFolder::~BenchFolder()
{
    // The error_code overloads keep the destructor from throwing; a failed restore or removal is
    // ignored.
    std::error_code ec;
    fs::current_path(m_oldCwd, ec);
    fs::remove_all(m_sRoot, ec);
}

std::string BenchFolder::PathOf(const std::string& sRelative) const
{
    const fs::path path = fs::path(m_sRoot) / sRelative;
    // Every writer goes through here, so "assets/bench.png" gets its assets folder made first.
    fs::create_directories(path.parent_path());
    return path.string();
}

void BenchFolder::Write(const std::string& sRelative, const std::string& sContent) const
{
    std::ofstream(PathOf(sRelative), std::ios::binary) << sContent;
}

void BenchFolder::Write(const std::string& sRelative, const std::vector<uint8_t>& vContent) const
{
    std::ofstream(PathOf(sRelative), std::ios::binary)
        .write(reinterpret_cast<const char*>(vContent.data()), static_cast<std::streamsize>(vContent.size()));
}

void BenchFolder::Copy(const fs::path& source, const std::string& sRelative) const
{
    // With default options, copy_file fails with an exception if the target already exists.
    fs::copy_file(source, PathOf(sRelative));
}

void BenchFolder::Enter()
{
    // The current folder is switched before Init, so the manager starts over this folder.
    fs::current_path(m_sRoot);
    m_files.Init();
}
