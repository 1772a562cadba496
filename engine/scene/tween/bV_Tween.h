#pragma once

#include <array>
#include <cstddef>
#include <vector>

// A keyframed track of one to three float channels, advanced by frame time. Keys
// come as groups of floats: time in seconds, interpolation marker, then one value per
// channel. A segment eases by the marker of its later key.
class bV_Tween
{
public:
    using Values = std::array<float, 3>;

    struct Key
    {
        float time = 0.0f;
        Values values{};
        int interp = 0;
    };

    // A track without keys, or with a channel count outside 1..3, is empty and done
    // from the start: it ends in the frame it starts, without a callback.
    bV_Tween(bool bLoop, const float* pKeys, int iKeyCount, int iChannels);

    // Advances by fDt and answers the channel values; all 0 once the track is done.
    // Reaching the last key makes the end callback due; a looping track then starts
    // over (the overshoot is dropped), any other is done.
    Values Evaluate(float fDt);

    bool IsDone() const { return m_bDone; }
    bool IsCallbackDue() const { return m_bCallbackDue; }
    void ClearCallbackDue() { m_bCallbackDue = false; }
    int GetChannels() const { return m_iChannels; }

private:
    // The last key whose time has been reached; 0 before the first key's time.
    size_t CurrentKey() const;

    bool m_bLoop = false;
    int m_iChannels = 0;
    std::vector<Key> m_vKeys;
    float m_fElapsed = 0.0f;
    bool m_bDone = true;
    bool m_bCallbackDue = false;
};
