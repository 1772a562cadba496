/*
 * Tests for bG_QuitWatch that feed it input events built by Event and read the pointer through a
 * FakePointer, whose reader closure reports the pointer's current fields on each call. Each test
 * builds a fresh watch, passes or stays inside the grace time with Advance, and then checks
 * IsQuitEvent for a sequence of events. The tests check that nothing quits during the grace time
 * and that afterwards any event but a pointer move quits at once. A move counts only once the
 * pointer has left its first-seen position on both axes, and an unreadable pointer never counts as
 * moved. Button presses count through the press total.
 */
#include "bG_QuitWatch.h"

#include <gtest/gtest.h>

namespace
{
// A pointer the test moves and clicks; its position cannot be read while bReadable
// is false.
struct FakePointer
{
    int iX = 300;
    int iY = 200;
    bool bReadable = true;
    // The count starts at 7, not 0, so a test passes only if the watch compares against the count
    // it first saw rather than against zero.
    uint32_t uPresses = 7;

    bG_QuitWatch::PointerReader Reader()
    {
        // The closure captures this, so it must not outlive the FakePointer; because it reads the
        // fields on every call, a test can move the pointer between events.
        return [this] {
            bG_QuitWatch::PointerState state;
            // When unreadable, screen is left at its default and only the press count is reported.
            if (bReadable)
                state.screen = bG_QuitWatch::Point{iX, iY};
            state.uPresses = uPresses;
            return state;
        };
    }
};

bV_InputEvent Event(int32_t iType, float fX = 0.0f, float fY = 0.0f)
{
    bV_InputEvent event;
    event.type = iType;
    event.x = fX;
    event.y = fY;
    return event;
}

// Frames of 1/8 s add up to the grace time exactly after four of them.
constexpr float kFrame = 0.125f;

TEST(QuitWatch, NoInputEndsTheScreensaverDuringTheGraceTime)
{
    FakePointer pointer;
    bG_QuitWatch watch(pointer.Reader());
    // Frames 0 to 3 are checked while less than the grace time has passed: 0, 0.125, 0.25 and
    // 0.375 s.
    for (int iFrame = 0; iFrame < 4; ++iFrame)
    {
        EXPECT_FALSE(watch.IsQuitEvent(Event(bV_InputEvent::KeyDown))) << "after " << iFrame << " frames";
        EXPECT_FALSE(watch.IsQuitEvent(Event(bV_InputEvent::PointerDown)));
        // A 50-pixel step on both axes would count as a move after the grace time, so this shows
        // that moves are ignored during it.
        pointer.iX += 50;
        pointer.iY += 50;
        EXPECT_FALSE(watch.IsQuitEvent(Event(bV_InputEvent::PointerMove)));
        watch.Advance(kFrame);
    }
    EXPECT_TRUE(watch.IsGraceOver());
    EXPECT_TRUE(watch.IsQuitEvent(Event(bV_InputEvent::KeyDown)));
}

TEST(QuitWatch, AfterTheGraceTimeEveryKindOfInputButAPointerMoveEndsItAtOnce)
{
    const int32_t aTypes[] = {bV_InputEvent::KeyDown,     bV_InputEvent::Char,      bV_InputEvent::KeyUp,
                              bV_InputEvent::PointerDown, bV_InputEvent::PointerUp, bV_InputEvent::PointerLeft,
                              bV_InputEvent::Wheel,       bV_InputEvent::Activated, bV_InputEvent::Deactivated};
    // Each type gets its own watch so that it is the first event after the grace time.
    for (int32_t iType : aTypes)
    {
        FakePointer pointer;
        bG_QuitWatch watch(pointer.Reader());
        watch.Advance(0.5f);
        EXPECT_TRUE(watch.IsQuitEvent(Event(iType))) << "type " << iType << " as the first event";
    }
    FakePointer pointer;
    bG_QuitWatch watch(pointer.Reader());
    watch.Advance(0.5f);
    EXPECT_FALSE(watch.IsQuitEvent(Event(bV_InputEvent::PointerMove)));
}

TEST(QuitWatch, APointerMoveCountsOnlyAwayFromTheFirstPositionOnBothAxes)
{
    FakePointer pointer;
    bG_QuitWatch watch(pointer.Reader());
    watch.Advance(0.25f);
    watch.Advance(0.25f);
    const bV_InputEvent move = Event(bV_InputEvent::PointerMove);

    // This first move records (300, 200) as the position that later moves are compared with.
    EXPECT_FALSE(watch.IsQuitEvent(move)) << "the first look takes the position";
    pointer.iX = 900;
    EXPECT_FALSE(watch.IsQuitEvent(move)) << "across only";
    pointer.iX = 300;
    pointer.iY = 10;
    EXPECT_FALSE(watch.IsQuitEvent(move)) << "up only";
    // (301, 10) differs from (300, 200) on both axes, so even a one-pixel change across is enough.
    pointer.iX = 301;
    EXPECT_TRUE(watch.IsQuitEvent(move)) << "both";
}

TEST(QuitWatch, AnUnreadablePointerNeverCountsAsMovedButKeysStillEndIt)
{
    FakePointer pointer;
    pointer.bReadable = false;
    bG_QuitWatch watch(pointer.Reader());
    watch.Advance(0.5f);
    for (int i = 0; i < 3; ++i)
    {
        pointer.iX += 100;
        pointer.iY += 100;
        EXPECT_FALSE(watch.IsQuitEvent(Event(bV_InputEvent::PointerMove)));
    }
    EXPECT_TRUE(watch.IsQuitEvent(Event(bV_InputEvent::KeyUp)));
}

// A pointer put straight at a new place shows in the events' positions while the
// screen position may not change at all; the events count by the same rule.
TEST(QuitWatch, AMoveEventAwayFromTheFirstEventPositionOnBothAxesEndsIt)
{
    FakePointer pointer;
    bG_QuitWatch watch(pointer.Reader());
    watch.Advance(0.5f);
    // The event's (300, 300) becomes the reference here, while the screen position stays at (300,
    // 200).
    EXPECT_FALSE(watch.IsQuitEvent(Event(bV_InputEvent::PointerMove, 300.0f, 300.0f))) << "the first look";
    EXPECT_FALSE(watch.IsQuitEvent(Event(bV_InputEvent::PointerMove, 700.0f, 300.0f))) << "across only";
    EXPECT_FALSE(watch.IsQuitEvent(Event(bV_InputEvent::PointerMove, 300.0f, 600.0f))) << "down only";
    EXPECT_TRUE(watch.IsQuitEvent(Event(bV_InputEvent::PointerMove, 700.0f, 600.0f)));
}

// Buttons that make no input event still end it: the watch counts their presses.
TEST(QuitWatch, AButtonPressedAfterTheFirstLookEndsItWithTheNextEvent)
{
    FakePointer pointer;
    bG_QuitWatch watch(pointer.Reader());
    // This press comes before any look and during the grace time, so it must not count later
    // either.
    ++pointer.uPresses;
    EXPECT_FALSE(watch.IsQuitEvent(Event(bV_InputEvent::PointerMove))) << "during the grace time";
    watch.Advance(0.5f);
    // The count is now 9; the first look after the grace time records 9, and the next event with
    // no new press sees no change.
    ++pointer.uPresses;
    EXPECT_FALSE(watch.IsQuitEvent(Event(bV_InputEvent::PointerMove))) << "the first look takes the count";
    EXPECT_FALSE(watch.IsQuitEvent(Event(bV_InputEvent::PointerMove))) << "nothing since";
    ++pointer.uPresses;
    EXPECT_TRUE(watch.IsQuitEvent(Event(bV_InputEvent::PointerMove)));
}
} // namespace
