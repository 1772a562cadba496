#pragma once

// The property that a property animation drives. Complex animations number their
// tracks the same way and continue the list above kAnimParamCustom.
enum bV_AnimParam : int
{
    kAnimParamPosX = 0,
    kAnimParamPosY = 1,
    kAnimParamUnused = 2,
    kAnimParamPosXY = 3,
    kAnimParamScaleX = 4,
    kAnimParamScaleY = 5,
    kAnimParamScaleXY = 6,
    kAnimParamAngle = 7,
    kAnimParamAlpha = 8,
    kAnimParamColorR = 9,
    kAnimParamColorG = 10,
    kAnimParamColorB = 11,
    kAnimParamColorRGB = 12,
    // A property of the object named by the animation itself, set through its properties.
    kAnimParamCustom = 13,
};

// Floats per key of the parameter: time, marker and one value per channel. A number
// that names no parameter has the stride of a single channel.
inline int AnimParamStride(int iParam)
{
    switch (iParam)
    {
    case kAnimParamPosXY:
    case kAnimParamScaleXY:
        return 4;
    case kAnimParamColorRGB:
        return 5;
    default:
        return 3;
    }
}
