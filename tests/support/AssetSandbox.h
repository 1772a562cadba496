#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LogCapture;

// A log-capturing file sandbox (LogCapture) with helpers for texture and resource
// tests: binary asset files under "assets/" and a search of the logged lines.
class AssetSandbox
{
public:
    AssetSandbox();
    ~AssetSandbox();

    AssetSandbox(const AssetSandbox&) = delete;
    AssetSandbox& operator=(const AssetSandbox&) = delete;

    // sLogicalPath begins with "assets/"; folders are created as needed.
    void WriteAsset(const std::string& sLogicalPath, const std::vector<uint8_t>& vBytes) const;
    void WriteAsset(const std::string& sLogicalPath, const std::string& sText) const;

    bool LogContains(const std::string& sText) const;
    // How many logged lines contain sText.
    int LogCount(const std::string& sText) const;
    // The lines logged since the start or the last ClearLog, in order.
    std::vector<std::string> LogLines() const;
    void ClearLog() const;

    // The working folder (where "assets/" lives).
    const std::string& GetRoot() const;

private:
    std::unique_ptr<LogCapture> m_pLog;
};
