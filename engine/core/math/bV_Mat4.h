#pragma once

#include "core/math/bV_Vec2.h"
#include "core/math/bV_Vec3.h"

// A 4x4 transform stored row by row (m[0..3] is the first row). Points are row vectors
// multiplied on the left, so the translation sits in m[12], m[13] (and m[14]) and in a
// product A x B the transform A acts first.
struct bV_Mat4
{
    float m[16];

    // A default matrix is the identity.
    bV_Mat4();
    bV_Mat4(float f0, float f1, float f2, float f3,
            float f4, float f5, float f6, float f7,
            float f8, float f9, float f10, float f11,
            float f12, float f13, float f14, float f15);

    // Copies 16 floats in storage order; a null source leaves the matrix unchanged.
    void Copy(const float* pSource);
    void SetIdentity();
    bool IsIdentity() const;

    bV_Vec3 Transform(const bV_Vec3& vPoint) const;

    static bV_Mat4 Multiply(const bV_Mat4& mA, const bV_Mat4& mB);
    void MultiplyInPlace(const bV_Mat4& mB);
    bV_Mat4 operator*(const bV_Mat4& mB) const { return Multiply(*this, mB); }
    bV_Mat4 operator*(float fValue) const;

    // Cofactor inverse; a singular matrix (determinant exactly 0) gives all zeros.
    bV_Mat4 Inverse() const;

    // Each of these post-multiplies (this = this x T) and is skipped when it would be a no-op.
    void Rotate(float fAngle);
    void Scale(float fSx, float fSy);
    void Translate(float fX, float fY);
    void TranslateBy(const bV_Vec2& vOffset);

    // Identity, then scale, rotate and move, in that order.
    void Compose(float fX, float fY, float fAngle, float fSx, float fSy);

    bool operator==(const bV_Mat4& mOther) const;
};
