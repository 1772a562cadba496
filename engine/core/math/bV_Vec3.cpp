/*
 * Length of a 3D vector as the square root of the summed squared components.
 */
#include "core/math/bV_Vec3.h"

#include <cmath>

float bV_Vec3::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}
