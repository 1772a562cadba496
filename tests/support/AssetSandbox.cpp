/*
 * Delegates all work to one LogCapture, whose FileSandbox receives the asset writes under its
 * working folder and whose captured lines the log queries scan.
 */
#include "support/AssetSandbox.h"

#include "support/FileSandbox.h"
#include "support/LogCapture.h"

AssetSandbox::AssetSandbox() : m_pLog(std::make_unique<LogCapture>()) {}

AssetSandbox::~AssetSandbox() = default;

void AssetSandbox::WriteAsset(const std::string& sLogicalPath, const std::vector<uint8_t>& vBytes) const
{
    // Bytes are copied one by one into a string, so binary data, zero bytes included, is written
    // unchanged.
    m_pLog->GetSandbox().WriteWorkFile(sLogicalPath, std::string(vBytes.begin(), vBytes.end()));
}

void AssetSandbox::WriteAsset(const std::string& sLogicalPath, const std::string& sText) const
{
    m_pLog->GetSandbox().WriteWorkFile(sLogicalPath, sText);
}

bool AssetSandbox::LogContains(const std::string& sText) const
{
    return LogCount(sText) > 0;
}

int AssetSandbox::LogCount(const std::string& sText) const
{
    int iCount = 0;
    for (const std::string& sLine : m_pLog->Lines())
        iCount += sLine.find(sText) != std::string::npos ? 1 : 0;
    return iCount;
}

std::vector<std::string> AssetSandbox::LogLines() const
{
    return m_pLog->Lines();
}

void AssetSandbox::ClearLog() const
{
    m_pLog->Clear();
}

const std::string& AssetSandbox::GetRoot() const
{
    return m_pLog->GetSandbox().GetWorkFolder();
}
