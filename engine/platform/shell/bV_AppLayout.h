#pragma once

// The logical spaces an application lays its scene out in: the normal layout of
// 1024 x 768 and the widescreen layout of 1366 x 768, whose 1024-wide middle is the
// normal area with 171 units added on either side.
struct bV_AppLayout
{
    static constexpr int kWidth = 1024;
    static constexpr int kWideWidth = 1366;
    static constexpr int kHeight = 768;
    static constexpr int kWideMargin = (kWideWidth - kWidth) / 2;
};
