#pragma once

#include <cstdint>

// One input event as the window procedure builds it.
struct bV_InputEvent
{
    enum Type : int32_t
    {
        KeyDown = 0,
        Char = 1,
        KeyUp = 2,
        PointerDown = 3,
        PointerUp = 4,
        PointerMove = 5,
        PointerLeft = 6,
        Wheel = 7,
        Activated = 8,
        Deactivated = 9,
    };

    // The key of pointer-button events (only the left button makes them).
    static constexpr int32_t kPointerKey = 0xF00;

    int32_t type = 0;
    int32_t key = 0;
    int32_t value = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool outside = false;
};
