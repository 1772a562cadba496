#include "platform/sound/bV_SoundHub.h"

namespace
{
bV_SoundHub* g_pSoundHub = nullptr;
}

// No sound plays until the audio output exists: the channel operations have no
// channels to act on, and the categories keep their volumes for when they do.
bV_SoundHub::bV_SoundHub()
{
    g_pSoundHub = this;
}

bV_SoundHub::~bV_SoundHub()
{
    if (g_pSoundHub == this)
        g_pSoundHub = nullptr;
}

bV_SoundHub* bV_SoundHub::Get()
{
    return g_pSoundHub;
}

void bV_SoundHub::Stop(const std::string& sName, float fFadeOut)
{
    (void)sName;
    (void)fFadeOut;
}

void bV_SoundHub::SetCategoryVolume(const std::string& sCategory, float fVolume)
{
    for (auto& category : m_vCategories)
        if (category.first == sCategory)
        {
            category.second = fVolume;
            return;
        }
    m_vCategories.emplace_back(sCategory, fVolume);
}

float bV_SoundHub::GetCategoryVolume(const std::string& sCategory)
{
    for (const auto& category : m_vCategories)
        if (category.first == sCategory)
            return category.second;
    m_vCategories.emplace_back(sCategory, 1.0f);
    return 1.0f;
}

void bV_SoundHub::StopCategory(const std::string& sCategory) { (void)sCategory; }
void bV_SoundHub::StopAll(float fFadeOut) { (void)fFadeOut; }

void bV_SoundHub::Pause(const std::string& sName, bool bPause)
{
    (void)sName;
    (void)bPause;
}

void bV_SoundHub::PauseAll(bool bPause) { (void)bPause; }
void bV_SoundHub::Update(const bV_FrameInfo& frameInfo) { (void)frameInfo; }

bool bV_SoundHub::IsPlaying(const std::string& sName)
{
    (void)sName;
    return false;
}

void bV_SoundHub::Clear()
{
    StopAll(0.0f);
}
