/*
 * Small numeric helpers (interpolation, rounding, square root, clamped truncation to int) and hit
 * tests for rectangles optionally carried by a matrix. QuadCorners gives the four corners that
 * IsPointInQuad walks; QuadsIntersect asks, through AnyCornerInside, whether any corner of either
 * quad lies inside the other.
 */
#include "core/math/bV_MathUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
using Corners = std::array<bV_Vec3, 4>;

// Corners in the order the crossing test walks them: bottom-left, top-left, top-right,
// bottom-right (y grows downwards).
Corners QuadCorners(const bV_Rect& rRect, const bV_Mat4* pMatrix)
{
    Corners aCorners = {bV_Vec3(rRect.x, rRect.y + rRect.h, 0.0f),
                        bV_Vec3(rRect.x, rRect.y, 0.0f),
                        bV_Vec3(rRect.x + rRect.w, rRect.y, 0.0f),
                        bV_Vec3(rRect.x + rRect.w, rRect.y + rRect.h, 0.0f)};
    if (pMatrix)
    {
        for (bV_Vec3& vCorner : aCorners)
            vCorner = pMatrix->Transform(vCorner);
    }
    return aCorners;
}

bool AnyCornerInside(const Corners& aCorners, const bV_Rect& rRect, const bV_Mat4* pMatrix)
{
    for (const bV_Vec3& vCorner : aCorners)
    {
        if (IsPointInQuad(rRect, vCorner.x, vCorner.y, pMatrix))
            return true;
    }
    return false;
}
}

float Lerp(float fA, float fB, float fT)
{
    return (fB - fA) * fT + fA;
}

float LerpEased(float fA, float fB, float fT)
{
    // Maps fT through sin(pi t - pi/2): 0 at 0, 0.5 at 0.5, 1 at 1; at fT 2 it is back to 0.
    const float fE = (std::sin(fT * 3.141592f - 1.570796f) + 1.0f) / 2.0f;
    return (fB - fA) * fE + fA;
}

float RoundHalfAway(float fX)
{
    // Halves move away from zero: 2.5 gives 3, -2.5 gives ceil(-3.0) = -3.
    return fX >= 0.0f ? std::floor(fX + 0.5f) : std::ceil(fX - 0.5f);
}

float FloorFloat(float fX)
{
    return std::floor(fX);
}

float CeilFloat(float fX)
{
    return std::ceil(fX);
}

float SquareRoot(float fX)
{
    // Taken in double, then narrowed back to float.
    return static_cast<float>(std::sqrt(static_cast<double>(fX)));
}

bool IsPointInQuad(const bV_Rect& rRect, float fPx, float fPy, const bV_Mat4* pMatrix)
{
    const Corners aCorners = QuadCorners(rRect, pMatrix);
    bool bInside = false;
    // Even-odd ray test: each edge whose crossing with the horizontal line at fPy lies right of
    // fPx flips the result, and the half-open y test keeps a shared corner from counting twice.
    for (size_t i = 0; i < aCorners.size(); ++i)
    {
        const bV_Vec3& vA = aCorners[i];
        const bV_Vec3& vB = aCorners[(i + 1) % aCorners.size()];
        // The first condition guarantees ya != yb, so the division is safe.
        if ((fPy < vA.y) != (fPy < vB.y) && fPx < (vB.x - vA.x) * (fPy - vA.y) / (vB.y - vA.y) + vA.x)
            bInside = !bInside;
    }
    return bInside;
}

bool QuadsIntersect(const bV_Rect& rA, const bV_Rect& rB, const bV_Mat4* pMatrixA, const bV_Mat4* pMatrixB)
{
    if (AnyCornerInside(QuadCorners(rB, pMatrixB), rA, pMatrixA))
        return true;
    return AnyCornerInside(QuadCorners(rA, pMatrixA), rB, pMatrixB);
}

int TruncateToInt(double dValue)
{
    // NaN would pass through clamp unchanged, so it is handled first.
    if (std::isnan(dValue))
        return 0;
    // Clamping first keeps the cast in range, e.g. 3e9 becomes 2147483647; the cast then drops the
    // fraction toward zero.
    constexpr double dMost = std::numeric_limits<int>::max();
    constexpr double dLeast = std::numeric_limits<int>::min();
    return static_cast<int>(std::clamp(dValue, dLeast, dMost));
}
