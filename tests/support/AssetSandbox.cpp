#include "support/AssetSandbox.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/files/bV_FileManager.h"
#include "support/ImageFiles.h"
#include "support/TestEngine.h"

namespace
{
const char* kPublisher = "BrimvaultTests";

std::filesystem::path NewRoot()
{
    static std::atomic<int> s_iCount{0};
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("bv_sandbox_" + std::to_string(getpid()) + "_" + std::to_string(s_iCount++));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "assets");
    return root;
}
}  // namespace

AssetSandbox::AssetSandbox() : m_root(NewRoot()), m_previousFolder(std::filesystem::current_path())
{
    setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    std::filesystem::current_path(m_root);
    m_pEngine = std::make_unique<TestEngine>(kPublisher, "sandbox");
    m_pFiles = std::make_unique<bV_FileManager>();
    m_pFiles->Init();
}

AssetSandbox::~AssetSandbox()
{
    m_pFiles.reset();
    m_pEngine.reset();
    std::filesystem::current_path(m_previousFolder);
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
}

void AssetSandbox::WriteAsset(const std::string& sLogicalPath, const std::vector<uint8_t>& vBytes)
{
    const std::filesystem::path file = m_root / sLogicalPath;
    std::filesystem::create_directories(file.parent_path());
    WriteFileBytes(file.string(), vBytes);
}

void AssetSandbox::WriteAsset(const std::string& sLogicalPath, const std::string& sText)
{
    WriteAsset(sLogicalPath, std::vector<uint8_t>(sText.begin(), sText.end()));
}

std::vector<std::string> AssetSandbox::LogLines() const
{
    std::ifstream file(m_root / "data" / kPublisher / "sandbox" / "logfile.txt");
    std::vector<std::string> vLines;
    for (std::string sLine; std::getline(file, sLine);)
        vLines.push_back(sLine);
    return vLines;
}

bool AssetSandbox::LogContains(const std::string& sText) const
{
    for (const std::string& sLine : LogLines())
        if (sLine.find(sText) != std::string::npos)
            return true;
    return false;
}

void AssetSandbox::ClearLog()
{
    std::error_code error;
    std::filesystem::remove(m_root / "data" / kPublisher / "sandbox" / "logfile.txt", error);
}
