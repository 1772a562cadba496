/*
 * Decides which input ends the screensaver. IsQuitEvent checks the grace time, then compares the
 * injected pointer reader's press count and screen position, and the event's position, against the
 * first ones the watch saw.
 */
#include "bG_QuitWatch.h"

#include <cmath>
#include <utility>

#include "host/system.h"
#include "host/window.h"

bG_QuitWatch::PointerState bG_QuitWatch::ReadScreenPointer()
{
    PointerState state;
    Point screen;
    // If the position cannot be read, screen stays empty, and HasLeft then neither takes a first
    // spot nor reports a move.
    if (bvhost::PointerScreenPosition(screen.iX, screen.iY))
        state.screen = screen;
    state.uPresses = bvhost::PointerButtonPresses();
    return state;
}

bG_QuitWatch::bG_QuitWatch(PointerReader readPointer) : m_readPointer(std::move(readPointer)) {}

void bG_QuitWatch::Advance(float fDt)
{
    if (!IsGraceOver())
        m_fGraceTime += fDt;
}

bool bG_QuitWatch::IsQuitEvent(const bV_InputEvent& event)
{
    if (!IsGraceOver())
        return false;
    const bool bActed = HasPointerActed(event);
    // The pointer is read before the event type is checked, so every event, not only a move, sets
    // the first positions.
    return event.type != bV_InputEvent::PointerMove || bActed;
}

bool bG_QuitWatch::HasLeft(std::optional<Spot>& rFirst, const std::optional<Spot>& now)
{
    if (!now)
        return false;
    if (!rFirst)
    {
        rFirst = now;
        return false;
    }
    // From (10, 10), a move to (10, 50) does not count; a move to (11, 50) does.
    return now->fX != rFirst->fX && now->fY != rFirst->fY;
}

bool bG_QuitWatch::HasPointerActed(const bV_InputEvent& event)
{
    const PointerState state = m_readPointer();
    // Worked out before the first count is stored, so the first look never counts as a press.
    const bool bPressed = m_firstPresses && state.uPresses != *m_firstPresses;
    if (!m_firstPresses)
        m_firstPresses = state.uPresses;
    std::optional<Spot> screen;
    if (state.screen)
        screen = Spot{static_cast<float>(state.screen->iX), static_cast<float>(state.screen->iY)};
    std::optional<Spot> carried;
    if (event.type == bV_InputEvent::PointerMove && std::isfinite(event.x) && std::isfinite(event.y))
        carried = Spot{event.x, event.y};
    // Both are looked at every time, so that each takes its first position at once.
    const bool bMovedOnScreen = HasLeft(m_firstScreen, screen);
    const bool bMovedInWindow = HasLeft(m_firstEvent, carried);
    return bPressed || bMovedOnScreen || bMovedInWindow;
}
