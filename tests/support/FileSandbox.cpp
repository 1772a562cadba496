/*
 * Provides the pieces of a per-test file environment. TempFolder makes a unique folder with
 * mkdtemp and removes it, and ScopedEnv sets an environment variable and restores it. FileSandbox
 * makes work/assets and data inside a TempFolder, points XDG_DATA_HOME at data and makes work the
 * current folder. It builds the engine and file manager either at once or later through Start.
 * Files written before Start are in place when the manager's Init runs.
 */
#include "support/FileSandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/files/bV_FileManager.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

const char* FileSandbox::kPublisher = "Test Publisher";
const char* FileSandbox::kGame = "Test Game";

TempFolder::TempFolder()
{
    std::string sTemplate = (fs::temp_directory_path() / "bvtest-XXXXXX").string();
    if (!::mkdtemp(sTemplate.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_sPath = sTemplate;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_sPath, ec);
}

ScopedEnv::ScopedEnv(const std::string& sName, const std::string& sValue) : m_sName(sName)
{
    // Whether the variable existed is remembered, so the destructor unsets it rather than setting
    // it to an empty value.
    if (const char* pOld = std::getenv(sName.c_str()))
    {
        m_bHadValue = true;
        m_sOldValue = pOld;
    }
    ::setenv(sName.c_str(), sValue.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_bHadValue)
        ::setenv(m_sName.c_str(), m_sOldValue.c_str(), 1);
    else
        ::unsetenv(m_sName.c_str());
}

FileSandbox::FileSandbox(bool bStart)
{
    m_sWork = m_temp.GetPath() + "/work";
    fs::create_directories(m_sWork + "/assets");
    fs::create_directories(m_temp.GetPath() + "/data");
    m_pDataHome = std::make_unique<ScopedEnv>("XDG_DATA_HOME", m_temp.GetPath() + "/data");
    // The old current folder is saved before switching, so the destructor can go back to it.
    m_sOldCwd = fs::current_path().string();
    fs::current_path(m_sWork);
    if (bStart)
        Start();
}

FileSandbox::~FileSandbox()
{
    // The manager and engine go first, while the working folder is still current and XDG_DATA_HOME
    // is still set.
    m_pManager.reset();
    m_pEngine.reset();
    std::error_code ec;
    fs::current_path(m_sOldCwd, ec);
}

void FileSandbox::Start()
{
    // A second Start does nothing, so the manager is initialised once.
    if (m_pManager)
        return;
    m_pEngine = std::make_unique<TestEngine>(kPublisher, kGame);
    m_pManager = std::make_unique<bV_FileManager>();
    m_pManager->Init();
}

std::string FileSandbox::GetSaveFolder() const
{
    // This is XDG_DATA_HOME's private folder followed by the publisher and game names, the path
    // the engine object is given.
    return m_temp.GetPath() + "/data/" + kPublisher + "/" + kGame;
}

void FileSandbox::WriteWorkFile(const std::string& sRelative, const std::string& sContent) const
{
    WriteWholeFile(m_sWork + "/" + sRelative, sContent);
}

void FileSandbox::WriteSaveFile(const std::string& sRelative, const std::string& sContent) const
{
    WriteWholeFile(GetSaveFolder() + "/" + sRelative, sContent);
}

std::string ReadWholeFile(const std::string& sPath)
{
    std::ifstream file(sPath, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened leaves the stream empty, so the result is "".
    text << file.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& sPath, const std::string& sContent)
{
    const fs::path path(sPath);
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream file(sPath, std::ios::binary | std::ios::trunc);
    file.write(sContent.data(), static_cast<std::streamsize>(sContent.size()));
    // A failed open or write throws, so a test cannot go on with a file it believes was written.
    if (!file)
        throw std::runtime_error("cannot write " + sPath);
}

std::vector<unsigned char> ToBytes(const std::string& sText)
{
    return std::vector<unsigned char>(sText.begin(), sText.end());
}

std::string ToText(const std::vector<unsigned char>& vBytes)
{
    return std::string(vBytes.begin(), vBytes.end());
}
