// Needs a display (run under xvfb-run): the cursors are SDL's system cursors.

#include "host/window.h"
#include "host/window_cursor.h"
#include "support/Display.h"
#include "support/VirtualDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

using bvhost::CursorHandle;
using bvhost::SystemCursor;

// The tests rely on each call for a kind returning the same handle, so comparing handles compares
// kinds.
CursorHandle Cursor(SystemCursor kind)
{
    return bvhost::LoadSystemCursor(kind);
}

bool MakeWindow(bvhost::Window& window)
{
    // The process id in the title keeps windows of programs sharing the display apart.
    return window.Create({"bvhost cursor " + std::to_string(getpid()), 160, 120, false});
}

TEST(SystemCursors, EveryKindIsOneSharedHandleOfItsOwn)
{
    std::set<CursorHandle> seen;
    // Casting each index to SystemCursor assumes the kinds run contiguously from zero to
    // kSystemCursorCount - 1.
    for (int i = 0; i < bvhost::kSystemCursorCount; ++i) {
        const auto kind = static_cast<SystemCursor>(i);
        const CursorHandle cursor = Cursor(kind);
        ASSERT_NE(cursor, nullptr) << i;
        EXPECT_EQ(cursor->kind, kind);
        EXPECT_EQ(Cursor(kind), cursor) << "loading again gives the same cursor";
        seen.insert(cursor);
    }
    // The set reaches the full count only if no two kinds share a handle.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(bvhost::kSystemCursorCount));
}

// On a display of its own: the pointer is one for the whole display.
TEST(SystemCursors, TheDisplayShowsTheChosenShapeOrNoPointer)
{
    // A private display must be chosen before SDL video starts, so a process where it already runs
    // cannot use one.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "the display of its own needs a process of its own, as CTest starts it";
    ASSERT_TRUE(UsePrivateDisplay(320, 240));
    bvhost::Window window;
    ASSERT_TRUE(MakeWindow(window)) << window.LastError();

    bvhost::SetCursor(Cursor(SystemCursor::Hand));
    EXPECT_EQ(bvhost::GetCursor(), Cursor(SystemCursor::Hand));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SDL_Cursor* pHand = SDL_GetCursor();
    ASSERT_NE(pHand, nullptr);
    EXPECT_NE(pHand, SDL_GetDefaultCursor());

    // SetCursor returns the handle that was chosen before the call.
    EXPECT_EQ(bvhost::SetCursor(Cursor(SystemCursor::Wait)), Cursor(SystemCursor::Hand)) << "answers the one before";
    EXPECT_NE(SDL_GetCursor(), pHand);

    // A null choice returns the previous handle, and GetCursor then reports null rather than a
    // default.
    EXPECT_EQ(bvhost::SetCursor(nullptr), Cursor(SystemCursor::Wait));
    EXPECT_EQ(bvhost::GetCursor(), nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "no cursor hides the pointer";

    EXPECT_EQ(bvhost::SetCursor(Cursor(SystemCursor::Hand)), nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // Choosing Hand again brings back the same SDL cursor object, so each kind reuses its display
    // cursor instead of creating a new one.
    EXPECT_EQ(SDL_GetCursor(), pHand) << "a kind keeps its one display cursor";
}

// In a process of its own: the display must not be up before the choice.
TEST(SystemCursorsDeathTest, AChoiceMadeBeforeTheFirstWindowIsShownWithIt)
{
    BV_SKIP_WITHOUT_DISPLAY();
    // The threadsafe style re-executes the test binary for the child, which therefore starts with
    // SDL video not yet initialised.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 2 means the starting state was not fresh, 3 that the window failed, and 1 that the
    // pointer was shown; only 0 passes.
    EXPECT_EXIT(
        {
            if (SDL_WasInit(SDL_INIT_VIDEO) || bvhost::GetCursor() != Cursor(SystemCursor::Arrow))
                std::_Exit(2); // the pointer starts as the arrow, before any display
            bvhost::SetCursor(nullptr);
            bvhost::Window window;
            if (!MakeWindow(window))
                std::_Exit(3);
            std::_Exit(SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
