#include "platform/window/bV_WindowIcon.h"

#include "core/files/bV_FileManager.h"
#include "platform/texture/bV_Image.h"

bool bV_WindowIcon::Read(const std::string& sPath)
{
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles || pFiles->Exists(sPath) != 0)
        return false;
    std::vector<uint8_t> vBytes;
    if (pFiles->Read(sPath, vBytes, bV_StoragePlain) != bV_FileRead)
        return false;
    bV_Image image;
    image.sPath = sPath;
    if (!DecodePng(vBytes.data(), vBytes.size(), image))
        return false;
    // The decoder gives blue, green, red, alpha bytes; the window takes whole
    // ARGB numbers, whatever the machine's byte order.
    vArgb.resize(image.vPixels.size() / 4);
    for (size_t i = 0; i < vArgb.size(); ++i)
    {
        const uint8_t* pPixel = &image.vPixels[i * 4];
        vArgb[i] = static_cast<uint32_t>(pPixel[3]) << 24 | static_cast<uint32_t>(pPixel[2]) << 16 |
                   static_cast<uint32_t>(pPixel[1]) << 8 | pPixel[0];
    }
    iWidth = image.iWidth;
    iHeight = image.iHeight;
    return true;
}
