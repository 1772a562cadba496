/*
 * Loads sPath plus ".json" as a plain file; when LoadDataFile gives null, an empty table is
 * returned instead.
 */
#include "core/json/bV_JsonFile.h"

#include "core/data/bV_DataFile.h"
#include "core/files/bV_StorageKind.h"

std::shared_ptr<bV_Data> LoadJsonFile(const std::string& sPath)
{
    bV_Data* pData = LoadDataFile(sPath + ".json", bV_StoragePlain);
    return std::shared_ptr<bV_Data>(pData ? pData : new bV_DataTable());
}
