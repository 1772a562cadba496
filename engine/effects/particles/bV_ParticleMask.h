#pragma once

class bV_Texture;

// How many random points a spawn mask tries before it gives up: a mask whose opaque
// pixels are that rare is as good as empty, and a mask without any must not hang the
// frame.
constexpr int kMaskAttempts = 1000;

// Draws points x = rand() % (int)width - width / 2 (y likewise) of the texture, which
// lies centred on the origin, until one falls on an opaque pixel, at most kMaskAttempts
// times. False, with (0, 0), for a texture less than a pixel wide or high or when no
// point hit.
bool FindOpaqueMaskPoint(const bV_Texture& texture, float& fX, float& fY);
