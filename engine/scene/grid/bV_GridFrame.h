#pragma once

#include <cstdint>
#include <vector>

// One vertex of a grid keyframe: a position in the object's own space and texture
// coordinates across the texture frame (0..1).
struct SGridVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float tu = 0.0f;
    float tv = 0.0f;
    // Read from the file; nothing uses it.
    int32_t id = 0;
};

// One keyframe of a grid: its vertices, and the curve (an Interpolate kind) that
// blends the previous keyframe into this one.
struct SGridFrame
{
    std::vector<SGridVertex> vertices;
    int32_t interp = 0;
};
