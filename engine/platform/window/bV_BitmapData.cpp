#include "platform/window/bV_BitmapData.h"

bool bV_BitmapData::IsValid() const
{
    if (pixels.empty() || width <= 0 || height <= 0)
        return false;
    return pixels.size() == static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
}

void bV_BitmapData::Clear()
{
    std::vector<uint8_t>().swap(pixels);
    width = 0;
    height = 0;
}
