/*
 * Tests bV_TimerObj only through its properties. Start sets the time, the infinite flag, playing
 * and an end trigger that records 'end:' plus the timer's name in the scripted scene. Advance
 * feeds frame deltas through Update, Read takes time and playing back out, and Flush returns the
 * recorded calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/timer/bV_TimerObj.h"
#include "support/ScriptedScene.h"

namespace
{
struct TimerState
{
    // -1 marks a time that GetProperties did not fill.
    float fTime = -1.0f;
    bool bPlaying = false;
};

TimerState Read(bV_TimerObj& rTimer)
{
    bV_DataTable properties;
    rTimer.GetProperties(properties, false);
    TimerState state;
    properties.GetFloat("time", state.fTime);
    properties.GetBool("playing", state.bPlaying);
    return state;
}

class TimerTest : public ::testing::Test
{
protected:
    void Start(float fTime, bool bInfinite)
    {
        bV_DataTable properties;
        properties.SetString("name", "countdown");
        properties.SetFloat("time", fTime);
        properties.SetBool("infinite", bInfinite);
        properties.SetBool("playing", true);
        properties.Set("endtrig", new bV_DataScriptFunction(m_scene.Recorder("end")));
        m_timer.SetProperties(properties);
    }

    void Advance(float fDt) { m_timer.Update(bV_FrameInfo{fDt, fDt, 0.0f}); }

    ScriptedScene m_scene;
    bV_TimerObj m_timer;
};
} // namespace

TEST_F(TimerTest, FiresOnceInTheUpdateWhereTheTimeRunsOut)
{
    struct Case
    {
        float fTime;
        std::vector<float> vSteps;  // the last one runs the time out
    };
    // The steps are binary fractions, so the float subtraction is exact and times can be compared
    // with EXPECT_EQ. A zero time still runs out on its first update.
    const Case aCases[] = {
        {1.0f, {0.25f, 0.25f, 0.25f, 0.25f}},  // reaches exactly 0
        {1.0f, {0.75f, 0.75f}},                // overshoots
        {0.0f, {0.125f}},                      // nothing left from the start
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.vSteps.size());
        // Start sets up the same m_timer again for each case.
        Start(c.fTime, false);
        float fLeft = c.fTime;
        for (size_t i = 0; i + 1 < c.vSteps.size(); ++i)
        {
            Advance(c.vSteps[i]);
            fLeft -= c.vSteps[i];
            EXPECT_EQ(Read(m_timer).fTime, fLeft);
            EXPECT_TRUE(Read(m_timer).bPlaying);
        }
        EXPECT_TRUE(m_scene.Flush().empty());
        Advance(c.vSteps.back());
        // An overshoot is not carried over: the time stops at 0, and playing turns off.
        EXPECT_EQ(Read(m_timer).fTime, 0.0f);
        EXPECT_FALSE(Read(m_timer).bPlaying);
        Advance(1.0f);
        // After one more update exactly one end call is recorded, so the extra update fires
        // nothing more.
        EXPECT_EQ(m_scene.Flush(), (std::vector<std::string>{"end:countdown"}));
    }
}

TEST_F(TimerTest, AnInfiniteTimerCountsUpAndAStoppedOneStands)
{
    Start(0.5f, true);
    for (int i = 0; i < 8; ++i)
        Advance(0.25f);
    // An infinite timer counts up from its start: 0.5 + 8 * 0.25 = 2.5.
    EXPECT_EQ(Read(m_timer).fTime, 2.5f);
    EXPECT_TRUE(Read(m_timer).bPlaying);

    bV_DataTable stop;
    stop.SetBool("playing", false);
    m_timer.SetProperties(stop);
    Advance(0.25f);
    // Once stopped, the time stands still and the trigger does not run.
    EXPECT_EQ(Read(m_timer).fTime, 2.5f);
    EXPECT_TRUE(m_scene.Flush().empty());

    // A new timer stands at 0 until it is started.
    bV_TimerObj fresh;
    fresh.Update(bV_FrameInfo{0.5f, 0.5f, 0.0f});
    // Without a start the time is 0, and Update leaves it there.
    EXPECT_EQ(Read(fresh).fTime, 0.0f);
    EXPECT_FALSE(Read(fresh).bPlaying);
    EXPECT_TRUE(m_scene.Flush().empty());
}
