#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TestEngine;
class bV_FileManager;

// A fresh working folder for one test: "assets/..." files written by the test are
// served by a real file manager, and the log goes to a private per-user folder so
// the test can read the lines it produced. Restores the working folder on exit.
class AssetSandbox
{
public:
    AssetSandbox();
    ~AssetSandbox();

    AssetSandbox(const AssetSandbox&) = delete;
    AssetSandbox& operator=(const AssetSandbox&) = delete;

    // sLogicalPath begins with "assets/"; folders are created as needed.
    void WriteAsset(const std::string& sLogicalPath, const std::vector<uint8_t>& vBytes);
    void WriteAsset(const std::string& sLogicalPath, const std::string& sText);

    // Every log line since the start or the last ClearLog.
    std::vector<std::string> LogLines() const;
    bool LogContains(const std::string& sText) const;
    void ClearLog();

    const std::filesystem::path& GetRoot() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previousFolder;
    std::unique_ptr<TestEngine> m_pEngine;
    std::unique_ptr<bV_FileManager> m_pFiles;
};
