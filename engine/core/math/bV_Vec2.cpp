#include "core/math/bV_Vec2.h"

#include <cmath>

namespace
{
// Single-precision pi, pi and 2*pi as the bearing table has always used them.
constexpr float kPi = 3.141592f;
constexpr float kTwoPi = 6.283184f;
}

float bV_Vec2::Length() const
{
    return std::sqrt(x * x + y * y);
}

float bV_Vec2::Angle() const
{
    const float fLen = Length();
    if (fLen == 0.0f)
        return 0.0f;
    const float fC = x / fLen;
    const float fS = y / fLen;
    if (fC > 0.0f)
        return fS > 0.0f ? std::asin(fC) : kPi - std::asin(fC);
    return fS < 0.0f ? std::asin(-fC) + kPi : kTwoPi - std::asin(-fC);
}
