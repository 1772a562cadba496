#pragma once

#include "core/math/bV_FrameInfo.h"

// Runs with every frame's update. A false from BeforeProcess vetoes the engine's
// own step (script calls and scene update) for that frame; AfterProcess always runs.
class bV_ProcessListener
{
public:
    // Leaves the engine's lists, so that no walk reaches a destroyed listener.
    virtual ~bV_ProcessListener();
    virtual bool BeforeProcess(const bV_FrameInfo& frameInfo) { (void)frameInfo; return true; }
    virtual void AfterProcess(const bV_FrameInfo& frameInfo) = 0;
    // Never called by the engine.
    virtual void OnProcessIdle() {}
};
