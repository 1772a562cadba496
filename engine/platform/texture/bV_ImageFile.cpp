/*
 * Reads a file's bytes through the file manager and hands them to the chosen decoder.
 */
#include "core/files/bV_FileManager.h"
#include "platform/texture/bV_Image.h"

bool ReadImageFile(const std::string& sFile, bV_ImageDecoder decode, bV_Image& rImage)
{
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles || pFiles->Exists(sFile) != 0)
        return false;
    std::vector<uint8_t> vBytes;
    if (pFiles->Read(sFile, vBytes, bV_StoragePlain) != bV_FileRead)
        return false;
    // The path is set before decoding because both decoders print it in their log lines.
    rImage.sPath = sFile;
    return decode(vBytes.data(), vBytes.size(), rImage);
}
