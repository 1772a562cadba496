#pragma once

#include "host/audio.h"
#include "platform/sound/bV_Sound.h"

// A sound on the host's audio player: the Ogg file name + ".ogg", played from the
// loose file where there is one, else decoded from the asset archive's entry.
class bV_Sound_Impl : public bV_Sound
{
public:
    bV_Sound_Impl(const std::string& sName, const std::string& sCategory);
    ~bV_Sound_Impl() override;

    void Play(bool bLoop, float fFadeIn) override;
    // Then finished once the output has stopped it (it played out, or it never
    // started because its stream could not be made).
    void Update(const bV_FrameInfo& frameInfo) override;
    void Stop() override;
    void ApplyVolume(float fVolume) override;

    bvhost::audio::Handle GetStream() const { return m_hStream; }

protected:
    void ApplyPause() override;

private:
    bvhost::audio::Handle OpenStream(const std::string& sPath, bool bLoop);

    bvhost::audio::Handle m_hStream = 0;
};
