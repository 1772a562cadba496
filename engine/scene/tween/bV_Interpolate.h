#pragma once

// The engine's one easing function: from + (to - from) * f(t), with f by kind:
// 1 ease-in, 2 ease-out, 3 ease-in-out, any other kind linear. t is not clamped.
float Interpolate(int iKind, float fFrom, float fTo, float fT);

// The curves of kinds 1 and 3 over t.
float EaseIn(float fT);
float EaseInOut(float fT);
