#pragma once

#include "core/math/bV_Mat4.h"
#include "core/math/bV_Rect.h"

float Lerp(float fA, float fB, float fT);
// Ease-in-out between a and b along a sine curve.
float LerpEased(float fA, float fB, float fT);

// Rounds halves away from zero: 2.5 -> 3, -2.5 -> -3.
float RoundHalfAway(float fX);
float FloorFloat(float fX);
float CeilFloat(float fX);
// Square root computed in double precision.
float SquareRoot(float fX);
// Truncates toward zero as a cast does, but holds values beyond an int at its limits
// and gives 0 for NaN, where the cast would be undefined.
int TruncateToInt(double dValue);

// Even-odd test of a point against the rectangle's corners, transformed by pMatrix when given.
// For an untransformed rectangle the left and top edges are inside, the right and bottom out.
bool IsPointInQuad(const bV_Rect& rRect, float fPx, float fPy, const bV_Mat4* pMatrix);

// True when a corner of either quad lies inside the other. Two quads crossing like a plus
// sign, with no corner inside the other, do not count.
bool QuadsIntersect(const bV_Rect& rA, const bV_Rect& rB, const bV_Mat4* pMatrixA, const bV_Mat4* pMatrixB);
