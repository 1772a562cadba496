#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sound/bV_SoundHub.h"

// A sound hub that plays nothing and writes down what it was asked, one line per call:
// "Play <name> <category> <loop> <flag> <fade>", "Stop <name> <fade>", "PauseAll <flag>".
class RecordingSoundHub : public bV_SoundHub
{
public:
    void Play(const std::string& sName, const std::string& sCategory, bool bLoop, bool bFlag,
              float fFadeIn) override
    {
        m_vCalls.push_back("Play " + sName + " " + sCategory + " " + Flag(bLoop) + " " + Flag(bFlag) + " " +
                           Seconds(fFadeIn));
    }
    void Stop(const std::string& sName, float fFadeOut) override
    {
        m_vCalls.push_back("Stop " + sName + " " + Seconds(fFadeOut));
    }
    void PauseAll(bool bPause) override { m_vCalls.push_back("PauseAll " + Flag(bPause)); }

    std::vector<std::string> m_vCalls;

private:
    static std::string Flag(bool bOn) { return bOn ? "1" : "0"; }
    static std::string Seconds(float fSeconds)
    {
        char sText[32];
        std::snprintf(sText, sizeof(sText), "%g", static_cast<double>(fSeconds));
        return sText;
    }
};
