/*
 * Implements the row-major 4x4 matrix: identity setup, point transform, products, scalar scaling,
 * a cofactor inverse, and 2D rotate, scale and translate steps. Minor and Cofactor serve only
 * Inverse. Rotate, Scale and Translate each build an identity-based step matrix and post-multiply
 * it through MultiplyInPlace, so the order of calls decides which step acts first on points.
 * Compose resets to identity and then either fills the entries directly or runs the three steps.
 */
#include "core/math/bV_Mat4.h"

#include <cmath>
#include <cstring>

namespace
{
// Shared by SetIdentity and IsIdentity; since IsIdentity compares bytes, a -0.0 in a zero slot
// makes it false even though operator== would call it equal.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Determinant of the 3x3 minor of a that leaves out row iRow and column iCol.
float Minor(const float* a, int iRow, int iCol)
{
    // Collects the nine kept entries row by row; for iRow 0 and iCol 0 these are a[5], a[6], a[7],
    // a[9], a[10], a[11], a[13], a[14], a[15].
    float fM[9];
    int iOut = 0;
    for (int r = 0; r < 4; ++r)
    {
        if (r == iRow)
            continue;
        for (int c = 0; c < 4; ++c)
        {
            if (c != iCol)
                fM[iOut++] = a[r * 4 + c];
        }
    }
    // Expansion of the 3x3 determinant along its first row.
    return fM[0] * (fM[4] * fM[8] - fM[5] * fM[7])
         - fM[1] * (fM[3] * fM[8] - fM[5] * fM[6])
         + fM[2] * (fM[3] * fM[7] - fM[4] * fM[6]);
}

float Cofactor(const float* a, int iRow, int iCol)
{
    const float fMinor = Minor(a, iRow, iCol);
    // Applies the checkerboard sign (-1)^(row + column).
    return ((iRow + iCol) % 2 == 0) ? fMinor : -fMinor;
}
}

bV_Mat4::bV_Mat4()
{
    SetIdentity();
}

bV_Mat4::bV_Mat4(float f0, float f1, float f2, float f3,
                 float f4, float f5, float f6, float f7,
                 float f8, float f9, float f10, float f11,
                 float f12, float f13, float f14, float f15)
    : m{f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15}
{
}

void bV_Mat4::Copy(const float* pSource)
{
    if (pSource)
        std::memcpy(m, pSource, sizeof(m));
}

void bV_Mat4::SetIdentity()
{
    std::memcpy(m, kIdentity, sizeof(m));
}

bool bV_Mat4::IsIdentity() const
{
    return std::memcmp(m, kIdentity, sizeof(m)) == 0;
}

bV_Vec3 bV_Mat4::Transform(const bV_Vec3& v) const
{
    // The point is the row vector (x, y, z, 1), so column i gives coordinate i and the last row
    // adds the translation; the fourth column is ignored and there is no perspective divide.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12],
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]};
}

bV_Mat4 bV_Mat4::Multiply(const bV_Mat4& mA, const bV_Mat4& mB)
{
    bV_Mat4 mOut;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            float fSum = 0.0f;
            // Row r of mA dotted with column c of mB.
            for (int k = 0; k < 4; ++k)
                fSum += mA.m[r * 4 + k] * mB.m[k * 4 + c];
            mOut.m[r * 4 + c] = fSum;
        }
    }
    return mOut;
}

// Multiply writes into its own result before assignment, so mB may be *this.
void bV_Mat4::MultiplyInPlace(const bV_Mat4& mB)
{
    *this = Multiply(*this, mB);
}

bV_Mat4 bV_Mat4::operator*(float fValue) const
{
    bV_Mat4 mOut = *this;
    for (float& f : mOut.m)
        f *= fValue;
    return mOut;
}

bV_Mat4 bV_Mat4::Inverse() const
{
    float fCof[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            fCof[r * 4 + c] = Cofactor(m, r, c);

    // Expands along the first row, reusing the cofactors already computed.
    const float fDet = m[0] * fCof[0] + m[1] * fCof[1] + m[2] * fCof[2] + m[3] * fCof[3];
    bV_Mat4 mOut;
    // Only an exact zero is caught; a nearly singular matrix still divides by its tiny
    // determinant.
    if (fDet == 0.0f)
    {
        std::memset(mOut.m, 0, sizeof(mOut.m));
        return mOut;
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            mOut.m[r * 4 + c] = fCof[c * 4 + r] / fDet;
    return mOut;
}

void bV_Mat4::Rotate(float fAngle)
{
    if (fAngle == 0.0f)
        return;
    bV_Mat4 mR;
    const float fCos = std::cos(fAngle);
    const float fSin = std::sin(fAngle);
    // Only the upper-left 2x2 block changes, so z and translation rows stay as in the identity.
    mR.m[0] = fCos;
    mR.m[1] = -fSin;
    mR.m[4] = fSin;
    mR.m[5] = fCos;
    MultiplyInPlace(mR);
}

void bV_Mat4::Scale(float fSx, float fSy)
{
    if (fSx == 1.0f && fSy == 1.0f)
        return;
    bV_Mat4 mS;
    mS.m[0] = fSx;
    mS.m[5] = fSy;
    MultiplyInPlace(mS);
}

void bV_Mat4::Translate(float fX, float fY)
{
    if (fX == 0.0f && fY == 0.0f)
        return;
    bV_Mat4 mT;
    // The move sits in the last row because points are row vectors.
    mT.m[12] = fX;
    mT.m[13] = fY;
    MultiplyInPlace(mT);
}

void bV_Mat4::TranslateBy(const bV_Vec2& vOffset)
{
    Translate(vOffset.x, vOffset.y);
}

void bV_Mat4::Compose(float fX, float fY, float fAngle, float fSx, float fSy)
{
    SetIdentity();
    // Unturned, scale then move is the scale on the diagonal and the move in the last
    // row, which is what the products give for finite values, without them.
    if (fAngle == 0.0f && std::isfinite(fX) && std::isfinite(fY) && std::isfinite(fSx) && std::isfinite(fSy))
    {
        m[0] = fSx;
        m[5] = fSy;
        m[12] = fX;
        m[13] = fY;
        return;
    }
    // Because each step post-multiplies, the scale acts on points first and the move last.
    Scale(fSx, fSy);
    Rotate(fAngle);
    Translate(fX, fY);
}

bool bV_Mat4::operator==(const bV_Mat4& mOther) const
{
    for (int i = 0; i < 16; ++i)
    {
        // Exact comparison; a matrix holding NaN never equals itself.
        if (m[i] != mOther.m[i])
            return false;
    }
    return true;
}
