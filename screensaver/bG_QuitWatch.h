#pragma once

#include <functional>
#include <optional>

#include "platform/window/bV_InputEvent.h"

// When the screensaver ends: at the player's first input once a grace time of frame
// time has passed, so that input still under way when the screensaver starts does
// not end it at once.
//
// Every kind of input counts, except pointer moves: they count only once the pointer
// stands away from where it was when the watch first looked, on both axes (a move
// along one axis alone is not enough). The pointer is read from the screen rather
// than taken from the event, because the application also polls the watch every
// frame with a pointer move of its own.
class bG_QuitWatch
{
public:
    static constexpr float kGraceTime = 0.5f;

    // Reads the pointer's screen position; false when it cannot be read.
    using PointerReader = std::function<bool(int& riX, int& riY)>;
    // The pointer of the display.
    static bool ReadScreenPointer(int& riX, int& riY);

    explicit bG_QuitWatch(PointerReader readPointer);

    // Adds a frame's time to the grace time until that has passed.
    void Advance(float fDt);
    bool IsGraceOver() const { return m_fGraceTime >= kGraceTime; }
    // Whether the event ends the screensaver.
    bool IsQuitEvent(const bV_InputEvent& event);

private:
    struct Point
    {
        int iX = 0;
        int iY = 0;
    };

    // Whether the pointer has moved from its first position; the first look takes it.
    bool HasPointerMoved();

    PointerReader m_readPointer;
    float m_fGraceTime = 0.0f;
    std::optional<Point> m_firstPointer;
};
