#pragma once

#include "platform/sound/bV_SoundHub.h"

// The sound hub over the host's audio player.
class bV_SoundHub_Impl : public bV_SoundHub
{
public:
    bV_SoundHub_Impl() = default;
    // Closes the audio output, then the base deletes the channels.
    ~bV_SoundHub_Impl() override;

    // Plays name + ".ogg" at its category's volume. A missing file is logged and
    // plays nothing.
    void Play(const std::string& sName, const std::string& sCategory, bool bLoop, bool bFlag,
              float fFadeIn) override;

    // Opens the audio output that sounds play on. Without one (no device, no
    // driver) the game runs silently: that is logged once, never shown.
    static bool OpenOutput();
};
