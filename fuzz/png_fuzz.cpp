// PNG pictures.

#include <cstdint>

#include "platform/texture/bV_Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    bV_Image image;
    // The result and any failure are ignored; only the decoding runs.
    DecodePng(pData, uSize, image);
    return 0;
}
