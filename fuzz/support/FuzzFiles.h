#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/files/bV_DataProviderBase.h"

// Files held in memory under their logical paths, served to the file manager as a
// reader: a harness hands the engine its input as the file a reader asks for.
// Files opened as FILE* or streams read the stored bytes in place, so they must be
// closed before the files are replaced or cleared.
class FuzzFiles : public bV_DataProviderBase
{
public:
    void Put(const std::string& sPath, const uint8_t* pData, size_t uSize);
    void Put(const std::string& sPath, const std::string& sText);
    void Clear() { m_mFiles.clear(); }

    std::string ResolvePath(const std::string& sPath) override;
    bool Exists(const std::string& sPath) override;
    bool ReadWhole(const std::string& sPath, std::vector<uint8_t>& vOut, std::string& sFault) override;
    FILE* OpenFile(const std::string& sPath) override;
    std::shared_ptr<bV_InStreamInterface> OpenStream(const std::string& sPath) override;

private:
    std::map<std::string, std::vector<uint8_t>> m_mFiles;
};
