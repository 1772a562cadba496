#pragma once

#include <string>

#include "core/math/bV_FrameInfo.h"

// One playing sound: its name and category, its volume with fade-in and fade-out,
// and whether it is paused. The platform class plays it on the audio output.
class bV_Sound
{
public:
    enum State
    {
        Created = 0,
        FadingIn = 1,
        Playing = 2,
        FadingOut = 3,
        Finished = 4, // the hub deletes the sound at its next Update
    };

    bV_Sound(const std::string& sName, const std::string& sCategory);
    virtual ~bV_Sound() = default;

    bV_Sound(const bV_Sound&) = delete;
    bV_Sound& operator=(const bV_Sound&) = delete;

    virtual void Finish();
    // Target and current volume both become fVolume, heard at once.
    virtual void SetVolume(float fVolume);
    virtual void Play(bool bLoop, float fFadeIn) = 0;
    // Down to silence in fSeconds from full volume (a quieter sound takes less);
    // 0 or less stops it at once.
    virtual void FadeOut(float fSeconds);
    virtual void Pause(bool bPause);
    virtual void Update(const bV_FrameInfo& frameInfo);
    virtual void Stop() {}
    virtual void ApplyVolume(float fVolume) = 0;

    // Held silent while the window is away, apart from any pause of its own: the
    // sound is heard only when neither holds it.
    void HoldForFocus(bool bHold);
    bool IsSilenced() const { return m_bPaused || m_bHeld; }

    const std::string& GetName() const { return m_sName; }
    const std::string& GetCategory() const { return m_sCategory; }
    int GetState() const { return m_iState; }
    float GetVolume() const { return m_fVolume; }
    bool IsPaused() const { return m_bPaused; }

protected:
    // After the sound has started: silent and rising over fFadeIn seconds, or at
    // its target volume at once when fFadeIn is 0 or less.
    void StartFadeIn(float fFadeIn);
    // Makes the output follow IsSilenced.
    virtual void ApplyPause() {}

private:
    std::string m_sCategory;
    std::string m_sName;
    float m_fTargetVolume = 1.0f;
    float m_fVolume = 1.0f;
    // Volume units per second.
    float m_fFadeSpeed = 0.0f;
    int m_iState = Created;
    bool m_bPaused = false;
    bool m_bHeld = false;
};
