#pragma once

#include "platform/sound/bV_SoundHub.h"

// The sound hub over the audio output.
class bV_SoundHub_Impl : public bV_SoundHub
{
public:
    bV_SoundHub_Impl() = default;
    ~bV_SoundHub_Impl() override = default;

    void Play(const std::string& sName, const std::string& sCategory, bool bLoop, bool bFlag,
              float fFadeIn) override;
};
