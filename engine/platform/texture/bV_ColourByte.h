#pragma once

#include <cstdint>

// A colour component of 0..1 as the byte a 32-bit device colour holds: scaled by
// 255, clamped to 0..255 and truncated. A NaN component gives 0 (clamping alone
// would let it through to an undefined float-to-integer conversion).
inline uint8_t ColourComponentToByte(float fComponent)
{
    const float fScaled = fComponent * 255.0f;
    if (!(fScaled > 0.0f))
        return 0;
    if (fScaled >= 255.0f)
        return 255;
    return static_cast<uint8_t>(fScaled);
}
