#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/math/bV_FrameInfo.h"
#include "platform/sound/bV_Sound.h"

// The sound hub: named sounds in named categories, each category with one volume,
// with fades, pause and resume, and end detection. The base keeps the categories
// and the playing channels and does everything but starting a sound; the platform
// class starts them on the audio output.
class bV_SoundHub
{
public:
    bV_SoundHub();
    // Deletes every channel (Clear).
    virtual ~bV_SoundHub();

    bV_SoundHub(const bV_SoundHub&) = delete;
    bV_SoundHub& operator=(const bV_SoundHub&) = delete;

    // bFlag has no effect.
    virtual void Play(const std::string& sName, const std::string& sCategory, bool bLoop, bool bFlag,
                      float fFadeIn) = 0;
    // Fades out every channel of that name.
    virtual void Stop(const std::string& sName, float fFadeOut);
    // Also sets the volume of every channel of the category at once.
    virtual void SetCategoryVolume(const std::string& sCategory, float fVolume);
    // An unknown category is added with 1.
    virtual float GetCategoryVolume(const std::string& sCategory);
    virtual void StopCategory(const std::string& sCategory);
    virtual void StopAll(float fFadeOut);
    // Pauses or resumes the first channel of that name only.
    virtual void Pause(const std::string& sName, bool bPause);
    // Resuming also sets every channel back to its category's volume, which ends a
    // fade in progress (a fade-out then goes on from there).
    virtual void PauseAll(bool bPause);
    // Once per frame: fades move on; finished channels are deleted.
    virtual void Update(const bV_FrameInfo& frameInfo);
    // True when a channel of that name plays at its volume (not while it fades).
    virtual bool IsPlaying(const std::string& sName);
    virtual void Clear();

    // The window lost (true) or regained (false) the focus. Losing it silences what
    // plays, and what starts until it returns; regaining it lets those sounds go
    // on, and sets every channel back to its category's volume as PauseAll does.
    // A sound paused by its own Pause stays paused either way.
    virtual void PauseForFocus(bool bLost);

    const std::vector<std::unique_ptr<bV_Sound>>& GetChannels() const { return m_vChannels; }

    // The one hub; null before InitEngine builds it and after shutdown.
    static bV_SoundHub* Get();

protected:
    // Takes the started sound into the channels.
    void AddChannel(std::unique_ptr<bV_Sound> pSound);
    bool IsFocusLost() const { return m_bFocusLost; }

private:
    void RestoreCategoryVolumes();

    std::vector<std::pair<std::string, float>> m_vCategories;
    std::vector<std::unique_ptr<bV_Sound>> m_vChannels;
    bool m_bFocusLost = false;
};
