#include "platform/window/bV_WindowIcon.h"

#include "platform/texture/bV_Image.h"

bool bV_WindowIcon::Read(const std::string& sPath)
{
    bV_Image image;
    if (!ReadImageFile(sPath, DecodePng, image))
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
