#pragma once

// Timing of one frame, in seconds: dt is limited to three target frame times, realDt is the
// measured frame time, time is the system's millisecond clock divided by 1000.
struct bV_FrameInfo
{
    float dt = 0.0f;
    float realDt = 0.0f;
    float time = 0.0f;

    bV_FrameInfo() = default;
    bV_FrameInfo(float fDt, float fRealDt, float fTime) : dt(fDt), realDt(fRealDt), time(fTime) {}
};
