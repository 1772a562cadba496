#include <gtest/gtest.h>

#include <iomanip>
#include <vector>

#include "scene/tween/bV_Interpolate.h"
#include "scene/tween/bV_Tween.h"

TEST(InterpolateTest, EachKindFollowsItsCurve)
{
    struct Case
    {
        int kind;
        float t;
        float expected;
    };
    const Case cases[] = {
        {1, 0.5f, 2.9289f}, {2, 0.5f, 7.0711f}, {3, 0.5f, 5.0f},  {0, 0.5f, 5.0f},   {4, 0.5f, 5.0f},
        {-1, 0.25f, 2.5f},  {3, 0.25f, 1.4645f}, {1, 1.0f, 10.0f}, {2, 1.0f, 10.0f}, {1, 0.0f, 0.0f},
        // t is not clamped: linear goes on past the ends.
        {0, 1.5f, 15.0f},   {0, -0.5f, -5.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Interpolate(c.kind, 0.0f, 10.0f, c.t), c.expected, 1e-3f) << "kind " << c.kind << " t " << c.t;
    EXPECT_NEAR(Interpolate(2, 4.0f, 2.0f, 0.5f), 4.0f - 2.0f * 0.70711f, 1e-4f) << "runs downwards too";
}

// Content is tuned to the curves' own constants: every ease starts and ends exactly on
// its keys, so an animation that ends sets its last value, not one a few bits off it
// (a pi more precise than the constant the curves use ends ease-in at 10.000004).
TEST(InterpolateTest, EveryEaseStartsAndEndsExactlyOnItsKeys)
{
    const struct
    {
        float from;
        float to;
        float t;
        float expected;
    } cases[] = {{0.0f, 10.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 1.0f, 10.0f}, {300.0f, -20.0f, 1.0f, -20.0f}};
    for (int iKind = 1; iKind <= 3; ++iKind)
        for (const auto& c : cases)
        {
            const float fValue = Interpolate(iKind, c.from, c.to, c.t);
            EXPECT_EQ(fValue, c.expected) << std::setprecision(9) << "kind " << iKind << " from " << c.from << " to "
                                          << c.to << " at t " << c.t << " gives " << fValue;
        }
}

TEST(TweenTest, SegmentsEaseByTheMarkerOfTheirLaterKey)
{
    // Times 0, 1, 3: the first segment eases in-out (marker 3, within 1e-4), the second
    // is linear (marker 2.5 names no kind); the first key's marker never counts.
    const std::vector<float> vKeys = {0.0f, 1.0f, 0.0f, 1.0f, 3.00005f, 1.0f, 3.0f, 2.5f, 5.0f};
    bV_Tween tween(false, vKeys.data(), 3, 1);
    EXPECT_NEAR(tween.Evaluate(0.25f)[0], 0.1464f, 1e-3f);
    EXPECT_NEAR(tween.Evaluate(0.25f)[0], 0.5f, 1e-4f);
    EXPECT_NEAR(tween.Evaluate(1.5f)[0], 3.0f, 1e-4f) << "halfway between 1 and 5, linear";
    EXPECT_FALSE(tween.IsCallbackDue());
    EXPECT_FALSE(tween.IsDone());
}

TEST(TweenTest, AOneShotTrackEndsOnItsLastKeyAndALoopStartsOver)
{
    const std::vector<float> vKeys = {0.0f, 0.0f, 10.0f, 20.0f, 2.0f, 0.0f, 30.0f, 40.0f};
    bV_Tween once(false, vKeys.data(), 2, 2);
    once.Evaluate(1.5f);
    EXPECT_FALSE(once.IsDone());
    const bV_Tween::Values end = once.Evaluate(0.7f);
    EXPECT_EQ(end[0], 30.0f);
    EXPECT_EQ(end[1], 40.0f);
    EXPECT_TRUE(once.IsDone());
    EXPECT_TRUE(once.IsCallbackDue());
    EXPECT_EQ(once.Evaluate(0.1f)[0], 0.0f) << "a finished track yields 0";

    bV_Tween loop(true, vKeys.data(), 2, 2);
    EXPECT_EQ(loop.Evaluate(2.5f)[0], 30.0f);
    EXPECT_TRUE(loop.IsCallbackDue());
    EXPECT_FALSE(loop.IsDone());
    loop.ClearCallbackDue();
    // The overshoot of 0.5 s was dropped: the next frame starts from 0 again.
    EXPECT_NEAR(loop.Evaluate(1.0f)[0], 20.0f, 1e-4f);
    EXPECT_FALSE(loop.IsCallbackDue());
}

TEST(TweenTest, KeysSharingATimeAreAlreadyAtTheLaterKey)
{
    // Before the first key the first segment runs backwards; here it has no length.
    const std::vector<float> vKeys = {1.0f, 0.0f, 5.0f, 1.0f, 0.0f, 7.0f, 2.0f, 0.0f, 9.0f};
    bV_Tween tween(false, vKeys.data(), 3, 1);
    const float fValue = tween.Evaluate(0.5f)[0];
    EXPECT_EQ(fValue, 7.0f);
    EXPECT_NEAR(tween.Evaluate(1.0f)[0], 8.0f, 1e-4f);
}

TEST(TweenTest, BeforeTheFirstKeyTheFirstSegmentIsExtendedBackwards)
{
    const std::vector<float> vKeys = {1.0f, 0.0f, 10.0f, 2.0f, 0.0f, 20.0f};
    bV_Tween tween(false, vKeys.data(), 2, 1);
    EXPECT_NEAR(tween.Evaluate(0.5f)[0], 5.0f, 1e-4f);
}

TEST(TweenTest, ATrackWithoutUsableKeysIsDoneFromTheStart)
{
    const std::vector<float> vKeys = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 2.0f};
    struct Case
    {
        const char* name;
        const float* keys;
        int count;
        int channels;
    };
    const Case cases[] = {
        {"no keys", vKeys.data(), 0, 1},
        {"missing key array", nullptr, 2, 1},
        {"no channel", vKeys.data(), 1, 0},
        {"four channels", vKeys.data(), 1, 4},
    };
    for (const Case& c : cases)
    {
        bV_Tween tween(false, c.keys, c.count, c.channels);
        EXPECT_TRUE(tween.IsDone()) << c.name;
        EXPECT_EQ(tween.Evaluate(1.0f), (bV_Tween::Values{0.0f, 0.0f, 0.0f})) << c.name;
        EXPECT_FALSE(tween.IsCallbackDue()) << c.name;
    }
}
