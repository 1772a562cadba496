/*
 * Keeps a sound's volume, fade and pause state apart from the audio output, which subclasses drive
 * through ApplyVolume, ApplyPause and Stop. A fade is a speed in volume units per second that
 * Update applies each frame.
 */
#include "platform/sound/bV_Sound.h"

#include <algorithm>

bV_Sound::bV_Sound(const std::string& sName, const std::string& sCategory) : m_sCategory(sCategory), m_sName(sName)
{
}

void bV_Sound::Finish()
{
    m_iState = Finished;
}

void bV_Sound::SetVolume(float fVolume)
{
    m_fTargetVolume = fVolume;
    // Setting both cuts short any fade in progress at the new level.
    m_fVolume = fVolume;
    ApplyVolume(m_fVolume);
}

void bV_Sound::StartFadeIn(float fFadeIn)
{
    if (fFadeIn > 0.0f)
    {
        m_iState = FadingIn;
        // Rises by 1 / fFadeIn per second: with fFadeIn 2 and target 0.8, the target is reached
        // after 1.6 seconds.
        m_fFadeSpeed = 1.0f / fFadeIn;
        m_fVolume = 0.0f;
    }
    else
    {
        m_iState = Playing;
        m_fFadeSpeed = 0.0f;
        m_fVolume = m_fTargetVolume;
    }
    ApplyVolume(m_fVolume);
}

void bV_Sound::FadeOut(float fSeconds)
{
    if (fSeconds > 0.0f)
    {
        m_iState = FadingOut;
        // The fade starts from the current volume; Update ends it at 0.
        m_fFadeSpeed = 1.0f / fSeconds;
        return;
    }
    m_fFadeSpeed = 0.0f;
    m_iState = Finished;
    Stop();
}

void bV_Sound::Pause(bool bPause)
{
    m_bPaused = bPause;
    ApplyPause();
}

void bV_Sound::HoldForFocus(bool bHold)
{
    m_bHeld = bHold;
    ApplyPause();
}

// A silenced sound keeps its place in a fade as well.
void bV_Sound::Update(const bV_FrameInfo& frameInfo)
{
    if (IsSilenced())
        return;
    if (m_iState == FadingIn)
    {
        m_fVolume = std::min(m_fTargetVolume, m_fVolume + m_fFadeSpeed * frameInfo.dt);
        ApplyVolume(m_fVolume);
        if (m_fVolume >= m_fTargetVolume)
            m_iState = Playing;
    }
    else if (m_iState == FadingOut)
    {
        m_fVolume = std::max(0.0f, m_fVolume - m_fFadeSpeed * frameInfo.dt);
        ApplyVolume(m_fVolume);
        if (m_fVolume <= 0.0f)
        {
            m_iState = Finished;
            Stop();
        }
    }
}
