#pragma once

#include "core/math/bV_Mat4.h"

// The part of a render state by which the renderer batches draws.
struct bV_DrawState
{
    int frame = 0;
    int blendmode = 0;
    float alpha = 1.0f;
    float grayscale = 0.0f;
    float blurRadius = 0.0f;
};

// Everything a scene object passes down when drawing: its draw state first, then
// colour, offset and transform. grayscale holds 0.0 or 1.0 and is tested as a float.
struct bV_RenderState : bV_DrawState
{
    float colorR = 1.0f;
    float colorG = 1.0f;
    float colorB = 1.0f;
    float drawoffX = 0.0f;
    float drawoffY = 0.0f;
    bV_Mat4 worldMatrix;

    bV_DrawState GetDrawState() const { return *this; }
};
