#pragma once

// A 2D vector of floats, copied by value.
struct bV_Vec2
{
    float x = 0.0f;
    float y = 0.0f;

    bV_Vec2() = default;
    bV_Vec2(float fX, float fY) : x(fX), y(fY) {}

    bV_Vec2 operator+(const bV_Vec2& vOther) const { return {x + vOther.x, y + vOther.y}; }
    bV_Vec2 operator-(const bV_Vec2& vOther) const { return {x - vOther.x, y - vOther.y}; }
    bV_Vec2 operator*(float fValue) const { return {x * fValue, y * fValue}; }
    bV_Vec2 operator/(float fValue) const { return {x / fValue, y / fValue}; }

    float Length() const;

    // Bearing from the +y axis towards the +x axis, in (0, 2*pi]; a zero vector gives 0.
    // (0, 1) answers 6.283184, not 0: callers rely on the full-turn value.
    float Angle() const;
};
