#include "core/math/bV_MathUtil.h"
#include "core/math/bV_RenderState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

namespace
{
constexpr float kEps = 1e-4f;

void ExpectPoint(const bV_Vec3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, kEps);
    EXPECT_NEAR(v.y, y, kEps);
    EXPECT_NEAR(v.z, z, kEps);
}

void ExpectMatrixNear(const bV_Mat4& a, const bV_Mat4& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], kEps) << "element " << i;
}
}

TEST(bV_Vec, ArithmeticAndLength)
{
    const bV_Vec2 a(3, 4);
    const bV_Vec2 b(1, -2);
    EXPECT_FLOAT_EQ(a.Length(), 5.0f);
    EXPECT_FLOAT_EQ((a + b).x, 4.0f);
    EXPECT_FLOAT_EQ((a - b).y, 6.0f);
    EXPECT_FLOAT_EQ((a * 2.0f).y, 8.0f);
    EXPECT_FLOAT_EQ((a / 2.0f).x, 1.5f);

    bV_Vec3 c(1, 2, 2);
    EXPECT_FLOAT_EQ(c.Length(), 3.0f);
    c += bV_Vec3(1, 1, 1);
    EXPECT_FLOAT_EQ(c.z, 3.0f);
    EXPECT_FLOAT_EQ((c - bV_Vec3(2, 3, 3)).Length(), 0.0f);
}

TEST(bV_Vec, AngleIsBearingFromPlusYTowardsPlusX)
{
    struct Case
    {
        bV_Vec2 v;
        float angle;
    };
    const Case cases[] = {
        {{0, 0}, 0.0f},
        {{1, 0}, 1.570796f},
        {{0, -1}, 3.141592f},
        {{-1, 0}, 4.712388f},
        {{0, 1}, 6.283184f},  // a full turn, not 0
        {{1, 1}, 0.785398f},
        {{1, -1}, 3.141592f - 0.785398f},
        {{-1, -1}, 3.141592f + 0.785398f},
        {{-2, 2}, 6.283184f - 0.785398f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.v.Angle(), c.angle, kEps) << c.v.x << "," << c.v.y;
}

TEST(bV_Mat4, TransformUsesRowVectorsWithTranslationInTwelveAndThirteen)
{
    const bV_Mat4 m(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 20, 30, 1);
    ExpectPoint(m.Transform(bV_Vec3(1, 1, 1)), 1 + 4 + 7 + 10, 2 + 5 + 8 + 20, 3 + 6 + 9 + 30);
    EXPECT_TRUE(bV_Mat4().IsIdentity());
}

TEST(bV_Mat4, ProductAppliesLeftOperandFirst)
{
    bV_Mat4 scale;
    scale.Scale(2, 3);
    bV_Mat4 move;
    move.Translate(10, 20);
    // Scale first, then move.
    ExpectPoint((scale * move).Transform(bV_Vec3(1, 1, 0)), 12, 23, 0);
    // Move first, then scale.
    ExpectPoint(bV_Mat4::Multiply(move, scale).Transform(bV_Vec3(1, 1, 0)), 22, 63, 0);

    bV_Mat4 inPlace = scale;
    inPlace.MultiplyInPlace(move);
    EXPECT_EQ(inPlace, scale * move);
}

TEST(bV_Mat4, ComposeScalesThenRotatesThenMoves)
{
    bV_Mat4 m;
    m.Compose(5, 7, 1.5707963f, 2, 2);
    // (1, 0) scaled to (2, 0), rotated to (x cos + y sin, -x sin + y cos) = (0, -2), moved.
    ExpectPoint(m.Transform(bV_Vec3(1, 0, 0)), 5, 5, 0);

    bV_Mat4 identity;
    identity.Compose(0, 0, 0, 1, 1);
    EXPECT_TRUE(identity.IsIdentity());

    bV_Mat4 moved;
    moved.TranslateBy(bV_Vec2(3, -4));
    ExpectPoint(moved.Transform(bV_Vec3(0, 0, 0)), 3, -4, 0);
}

TEST(bV_Mat4, SkippedStepsLeaveTheMatrixUnchanged)
{
    const bV_Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    bV_Mat4 copy = m;
    copy.Rotate(0);
    copy.Scale(1, 1);
    copy.Translate(0, 0);
    EXPECT_EQ(copy, m);
    copy.Copy(nullptr);
    EXPECT_EQ(copy, m);
    copy.SetIdentity();
    copy.Copy(m.m);
    EXPECT_EQ(copy, m);
}

TEST(bV_Mat4, InverseUndoesComposeAndZeroesSingularMatrices)
{
    bV_Mat4 m;
    m.Compose(10, 20, 0, 2, 2);
    ExpectPoint(m.Inverse().Transform(bV_Vec3(30, 40, 0)), 10, 10, 0);

    bV_Mat4 r;
    r.Compose(-3, 8, 0.7f, 1.5f, 0.5f);
    ExpectMatrixNear(r * r.Inverse(), bV_Mat4());

    bV_Mat4 singular;
    singular.Scale(0, 1);
    const bV_Mat4 inverse = singular.Inverse();
    for (float f : inverse.m)
        EXPECT_EQ(f, 0.0f);

    const bV_Mat4 doubled = bV_Mat4() * 2.0f;
    EXPECT_EQ(doubled.m[0], 2.0f);
    EXPECT_EQ(doubled.m[1], 0.0f);
    EXPECT_EQ(doubled.m[15], 2.0f);
}

TEST(bV_MathHelpers, InterpolationAndRounding)
{
    EXPECT_FLOAT_EQ(Lerp(2, 12, 0.25f), 4.5f);
    EXPECT_NEAR(LerpEased(0, 10, 0.5f), 5.0f, kEps);
    EXPECT_NEAR(LerpEased(0, 10, 0.0f), 0.0f, kEps);
    EXPECT_NEAR(LerpEased(0, 10, 1.0f), 10.0f, kEps);
    EXPECT_LT(LerpEased(0, 10, 0.25f), Lerp(0, 10, 0.25f));  // eases in

    struct Case
    {
        float in;
        float out;
    };
    const Case rounding[] = {{2.5f, 3}, {-2.5f, -3}, {2.4f, 2}, {-2.6f, -3}, {0.0f, 0}};
    for (const Case& c : rounding)
        EXPECT_EQ(RoundHalfAway(c.in), c.out) << c.in;
    const float negZero = RoundHalfAway(-0.4f);
    EXPECT_EQ(negZero, 0.0f);
    EXPECT_TRUE(std::signbit(negZero));

    EXPECT_EQ(FloorFloat(-1.5f), -2.0f);
    EXPECT_EQ(CeilFloat(-1.5f), -1.0f);
    EXPECT_FLOAT_EQ(SquareRoot(2.0f), 1.4142135f);
}

TEST(bV_MathHelpers, TruncationToAnIntHoldsAtItsLimits)
{
    const std::pair<double, int> aCases[] = {
        {2.9, 2}, {-2.9, -2}, {2147483647.0, INT32_MAX}, {2147483647.9, INT32_MAX}, {2147483648.0, INT32_MAX},
        {1e300, INT32_MAX}, {-2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN}, {-1e300, INT32_MIN},
        {HUGE_VAL, INT32_MAX}, {-HUGE_VAL, INT32_MIN}, {std::nan(""), 0}};
    for (const auto& [dValue, iExpected] : aCases)
        EXPECT_EQ(TruncateToInt(dValue), iExpected) << dValue;
}

TEST(bV_MathHelpers, PointInQuadKeepsLeftAndTopEdges)
{
    const bV_Rect r(0, 0, 10, 10);
    struct Case
    {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {0, 0, true}, {9.99f, 9.99f, true}, {5, 5, true}, {10, 5, false},
        {5, 10, false}, {-0.01f, 5, false}, {5, -0.01f, false}, {20, 20, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInQuad(r, c.x, c.y, nullptr), c.inside) << c.x << "," << c.y;
}

TEST(bV_MathHelpers, PointInQuadUnderMatrix)
{
    bV_Mat4 m;
    m.Compose(100, 100, 0.7853982f, 1, 1);  // a diamond around (100, 100)
    const bV_Rect r(-10, -10, 20, 20);
    EXPECT_TRUE(IsPointInQuad(r, 100, 100, &m));
    EXPECT_TRUE(IsPointInQuad(r, 100, 113, &m));   // inside the diamond's tip
    EXPECT_FALSE(IsPointInQuad(r, 109, 109, &m));  // inside the square, outside the diamond
}

TEST(bV_MathHelpers, QuadsIntersectByCornersOnly)
{
    const bV_Rect a(0, 0, 10, 10);
    EXPECT_TRUE(QuadsIntersect(a, bV_Rect(5, 5, 10, 10), nullptr, nullptr));
    EXPECT_TRUE(QuadsIntersect(a, bV_Rect(2, 2, 2, 2), nullptr, nullptr));    // B inside A
    EXPECT_TRUE(QuadsIntersect(bV_Rect(2, 2, 2, 2), a, nullptr, nullptr));    // A inside B
    EXPECT_FALSE(QuadsIntersect(a, bV_Rect(20, 0, 5, 5), nullptr, nullptr));
    // A plus sign: the quads overlap but no corner lies inside the other.
    EXPECT_FALSE(QuadsIntersect(bV_Rect(0, 4, 10, 2), bV_Rect(4, 0, 2, 10), nullptr, nullptr));

    // Only matrixA: A moves, B stays where it is.
    bV_Mat4 moveA;
    moveA.Translate(100, 0);
    EXPECT_FALSE(QuadsIntersect(a, bV_Rect(5, 5, 2, 2), &moveA, nullptr));
    EXPECT_TRUE(QuadsIntersect(a, bV_Rect(105, 5, 2, 2), &moveA, nullptr));
}

TEST(bV_RenderState, Defaults)
{
    const bV_RenderState s;
    EXPECT_EQ(s.frame, 0);
    EXPECT_EQ(s.blendmode, 0);
    EXPECT_EQ(s.alpha, 1.0f);
    EXPECT_EQ(s.grayscale, 0.0f);
    EXPECT_EQ(s.blurRadius, 0.0f);
    EXPECT_EQ(s.colorR, 1.0f);
    EXPECT_EQ(s.colorG, 1.0f);
    EXPECT_EQ(s.colorB, 1.0f);
    EXPECT_EQ(s.drawoffX, 0.0f);
    EXPECT_EQ(s.drawoffY, 0.0f);
    EXPECT_TRUE(s.worldMatrix.IsIdentity());

    const bV_DrawState d;
    EXPECT_EQ(d.frame, 0);
    EXPECT_EQ(d.blendmode, 0);
    EXPECT_EQ(d.alpha, 1.0f);
    EXPECT_EQ(d.grayscale, 0.0f);
    EXPECT_EQ(d.blurRadius, 0.0f);

    bV_RenderState t;
    t.frame = 3;
    t.blendmode = 2;
    t.alpha = 0.5f;
    const bV_DrawState fromState = t.GetDrawState();
    EXPECT_EQ(fromState.frame, 3);
    EXPECT_EQ(fromState.blendmode, 2);
    EXPECT_EQ(fromState.alpha, 0.5f);
}
