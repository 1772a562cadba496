#pragma once

// An axis-aligned rectangle covering [x, x + w) x [y, y + h).
struct bV_Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bV_Rect() = default;
    bV_Rect(float fX, float fY, float fW, float fH) : x(fX), y(fY), w(fW), h(fH) {}
};
