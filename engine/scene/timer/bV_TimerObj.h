#pragma once

#include <string>

#include "scene/object/bV_Object.h"

// An invisible object that counts "time" down while "playing" and queues "endtrig"
// when it reaches zero; with "infinite" it counts up and never ends (type "timer").
class bV_TimerObj : public bV_Object
{
public:
    bV_TimerObj();
    ~bV_TimerObj() override;

    // "infinite", "endtrig", "playing" and "time".
    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    std::string GetTypeName() const override { return "timer"; }
    // Stopped at time 0, counting down; the end trigger stays.
    void Reset() override;
    void Process(const bV_FrameInfo& frameInfo) override;

private:
    float m_fTime = 0.0f;
    bool m_bInfinite = false;
    bool m_bPlaying = false;
    bV_DataScriptFunction m_endTrig;
};
