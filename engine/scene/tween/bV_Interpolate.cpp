#include "scene/tween/bV_Interpolate.h"

#include <cmath>

namespace
{
// Content is tuned to these exact constants, so they are not derived from a more
// precise pi, and the arithmetic stays in float with only the sine in double.
constexpr float kPi = 3.141592f;
constexpr float kQuarterTurnBack = -1.570796f;

float Sine(float fAngle)
{
    return static_cast<float>(std::sin(static_cast<double>(fAngle)));
}
} // namespace

float EaseIn(float fT)
{
    return Sine(fT * kPi / 2.0f + kQuarterTurnBack) + 1.0f;
}

float EaseInOut(float fT)
{
    return (Sine(fT * kPi + kQuarterTurnBack) + 1.0f) / 2.0f;
}

float Interpolate(int iKind, float fFrom, float fTo, float fT)
{
    float fCurve = fT;
    switch (iKind)
    {
    case 1:
        fCurve = EaseIn(fT);
        break;
    case 2:
        fCurve = Sine(fT * kPi * 0.5f);
        break;
    case 3:
        fCurve = EaseInOut(fT);
        break;
    default:
        break;
    }
    return fFrom + (fTo - fFrom) * fCurve;
}
