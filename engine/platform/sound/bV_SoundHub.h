#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/math/bV_FrameInfo.h"

// The sound hub: named sounds in named categories, each category with one volume.
// The base keeps the categories and does everything but starting a sound; the
// platform class starts them on the audio output.
class bV_SoundHub
{
public:
    bV_SoundHub();
    virtual ~bV_SoundHub();

    bV_SoundHub(const bV_SoundHub&) = delete;
    bV_SoundHub& operator=(const bV_SoundHub&) = delete;

    virtual void Play(const std::string& sName, const std::string& sCategory, bool bLoop, bool bFlag,
                      float fFadeIn) = 0;
    virtual void Stop(const std::string& sName, float fFadeOut);
    virtual void SetCategoryVolume(const std::string& sCategory, float fVolume);
    virtual float GetCategoryVolume(const std::string& sCategory);
    virtual void StopCategory(const std::string& sCategory);
    virtual void StopAll(float fFadeOut);
    virtual void Pause(const std::string& sName, bool bPause);
    virtual void PauseAll(bool bPause);
    virtual void Update(const bV_FrameInfo& frameInfo);
    virtual bool IsPlaying(const std::string& sName);
    virtual void Clear();

    // The one hub; null before InitEngine builds it and after shutdown.
    static bV_SoundHub* Get();

protected:
    std::vector<std::pair<std::string, float>> m_vCategories;
};
