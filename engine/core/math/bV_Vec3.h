/*
 * A plain 3D float vector with component-wise addition and subtraction, where += changes the
 * vector in place.
 */
#pragma once

// A 3D vector of floats, copied by value.
struct bV_Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bV_Vec3() = default;
    bV_Vec3(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

    bV_Vec3 operator+(const bV_Vec3& vOther) const { return {x + vOther.x, y + vOther.y, z + vOther.z}; }
    bV_Vec3 operator-(const bV_Vec3& vOther) const { return {x - vOther.x, y - vOther.y, z - vOther.z}; }
    // Returns a reference to itself so that calls can chain, as in a += b += c.
    bV_Vec3& operator+=(const bV_Vec3& vOther)
    {
        x += vOther.x;
        y += vOther.y;
        z += vOther.z;
        return *this;
    }

    float Length() const;
};
