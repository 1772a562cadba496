/*
 * Holds the playing channels and the category volumes behind the hub that Get returns. Each
 * control call walks the channel list and forwards to the matching sounds. Update advances them
 * and deletes finished ones, so a stopped sound stays in the list until the next Update. Category
 * volumes are remembered so that resuming can apply them again.
 */
#include "platform/sound/bV_SoundHub.h"

namespace
{
bV_SoundHub* g_pSoundHub = nullptr;
}

bV_SoundHub::bV_SoundHub()
{
    // The most recently constructed hub is the one Get returns.
    g_pSoundHub = this;
}

bV_SoundHub::~bV_SoundHub()
{
    Clear();
    // Clears the pointer only if it still points here, so destroying an older hub does not
    // unregister a newer one.
    if (g_pSoundHub == this)
        g_pSoundHub = nullptr;
}

bV_SoundHub* bV_SoundHub::Get()
{
    return g_pSoundHub;
}

void bV_SoundHub::AddChannel(std::unique_ptr<bV_Sound> pSound)
{
    m_vChannels.push_back(std::move(pSound));
}

void bV_SoundHub::Stop(const std::string& sName, float fFadeOut)
{
    for (const auto& pSound : m_vChannels)
        if (pSound->GetName() == sName)
            pSound->FadeOut(fFadeOut);
}

void bV_SoundHub::SetCategoryVolume(const std::string& sCategory, float fVolume)
{
    auto it = m_vCategories.begin();
    while (it != m_vCategories.end() && it->first != sCategory)
        ++it;
    if (it == m_vCategories.end())
        m_vCategories.emplace_back(sCategory, fVolume);
    else
        it->second = fVolume;
    // Live channels of the category change at once, which ends their fades at the new level.
    for (const auto& pSound : m_vChannels)
        if (pSound->GetCategory() == sCategory)
            pSound->SetVolume(fVolume);
}

float bV_SoundHub::GetCategoryVolume(const std::string& sCategory)
{
    for (const auto& category : m_vCategories)
        if (category.first == sCategory)
            return category.second;
    // Recording the default makes later RestoreCategoryVolumes include this category.
    m_vCategories.emplace_back(sCategory, 1.0f);
    return 1.0f;
}

void bV_SoundHub::StopCategory(const std::string& sCategory)
{
    // A fade of 0 stops each channel at once and marks it Finished; the hub removes them at its
    // next Update.
    for (const auto& pSound : m_vChannels)
        if (pSound->GetCategory() == sCategory)
            pSound->FadeOut(0.0f);
}

void bV_SoundHub::StopAll(float fFadeOut)
{
    for (const auto& pSound : m_vChannels)
        pSound->FadeOut(fFadeOut);
}

void bV_SoundHub::Pause(const std::string& sName, bool bPause)
{
    for (const auto& pSound : m_vChannels)
        if (pSound->GetName() == sName)
        {
            pSound->Pause(bPause);
            return;
        }
}

void bV_SoundHub::PauseAll(bool bPause)
{
    for (const auto& pSound : m_vChannels)
        pSound->Pause(bPause);
    if (!bPause)
        RestoreCategoryVolumes();
}

void bV_SoundHub::PauseForFocus(bool bLost)
{
    m_bFocusLost = bLost;
    for (const auto& pSound : m_vChannels)
        pSound->HoldForFocus(bLost);
    if (!bLost)
        RestoreCategoryVolumes();
}

void bV_SoundHub::RestoreCategoryVolumes()
{
    for (const auto& category : m_vCategories)
        for (const auto& pSound : m_vChannels)
            if (pSound->GetCategory() == category.first)
                pSound->SetVolume(category.second);
}

void bV_SoundHub::Update(const bV_FrameInfo& frameInfo)
{
    // erase returns the next element, so the loop advances only when nothing was removed.
    for (auto it = m_vChannels.begin(); it != m_vChannels.end();)
    {
        (*it)->Update(frameInfo);
        if ((*it)->GetState() == bV_Sound::Finished)
            it = m_vChannels.erase(it);
        else
            ++it;
    }
}

bool bV_SoundHub::IsPlaying(const std::string& sName)
{
    for (const auto& pSound : m_vChannels)
        if (pSound->GetName() == sName && pSound->GetState() == bV_Sound::Playing)
            return true;
    return false;
}

void bV_SoundHub::Clear()
{
    // Stopping first ends each output before its sound is destroyed.
    StopAll(0.0f);
    m_vChannels.clear();
}
