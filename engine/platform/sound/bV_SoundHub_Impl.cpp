#include "platform/sound/bV_SoundHub_Impl.h"

// Streams start here once the audio output is built; until then a request to play
// is answered with silence.
void bV_SoundHub_Impl::Play(const std::string& sName, const std::string& sCategory, bool bLoop, bool bFlag,
                            float fFadeIn)
{
    (void)sName;
    (void)sCategory;
    (void)bLoop;
    (void)bFlag;
    (void)fFadeIn;
}
