#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/window/bV_InputEvent.h"

// When the screensaver ends: at the player's first input once a grace time of frame
// time has passed, so that input still under way when the screensaver starts does
// not end it at once.
//
// Every kind of input counts, except pointer moves: they count only once the pointer
// stands away from where it was when the watch first looked, on both axes (a move
// along one axis alone is not enough). The pointer is followed in two ways, since
// either may miss a move: through the position every pointer-move event carries
// (the application also polls the watch every frame with a move to the cursor's
// last position), and on the screen, which the watch reads itself. A pointer put
// straight at a new place (remote desktops, tablets, virtual machines) comes as an
// event while the screen position may lag; a pointer that moves outside the window
// shows only on the screen. A press of any mouse button counts too, also of the
// buttons that make no input event, which the watch learns from the display system.
class bG_QuitWatch
{
public:
    static constexpr float kGraceTime = 0.5f;

    struct Point
    {
        int iX = 0;
        int iY = 0;
    };
    // What the watch reads of the display's pointer: its screen position (none when
    // it cannot be read) and how many times its buttons have gone down so far.
    struct PointerState
    {
        std::optional<Point> screen;
        std::uint32_t uPresses = 0;
    };
    using PointerReader = std::function<PointerState()>;
    // The pointer of the display.
    static PointerState ReadScreenPointer();

    explicit bG_QuitWatch(PointerReader readPointer);

    // Adds a frame's time to the grace time until that has passed.
    void Advance(float fDt);
    bool IsGraceOver() const { return m_fGraceTime >= kGraceTime; }
    // Whether the event ends the screensaver.
    bool IsQuitEvent(const bV_InputEvent& event);

private:
    struct Spot
    {
        float fX = 0.0f;
        float fY = 0.0f;
    };

    // Whether a position has left its first one on both axes; the first look takes it.
    static bool HasLeft(std::optional<Spot>& rFirst, const std::optional<Spot>& now);
    // Whether the pointer moved or a button went down since the watch first looked.
    bool HasPointerActed(const bV_InputEvent& event);

    PointerReader m_readPointer;
    float m_fGraceTime = 0.0f;
    std::optional<Spot> m_firstScreen;
    std::optional<Spot> m_firstEvent;
    std::optional<std::uint32_t> m_firstPresses;
};
