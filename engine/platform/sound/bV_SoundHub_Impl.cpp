/*
 * Starts sounds for the hub on the host audio output. Play checks the file, prepares the sound and
 * hands it to the channels.
 */
#include "platform/sound/bV_SoundHub_Impl.h"

#include "core/files/bV_FileManager.h"
#include "core/log/bV_Log.h"
#include "host/audio.h"
#include "platform/sound/bV_Sound_Impl.h"

namespace
{
constexpr int kOutputFrequency = 44100;
}

bV_SoundHub_Impl::~bV_SoundHub_Impl()
{
    bvhost::audio::Free();
}

bool bV_SoundHub_Impl::OpenOutput()
{
    // Returns true when the output is already open, so repeated calls are harmless.
    if (bvhost::audio::IsOpen())
        return true;
    if (bvhost::audio::Init(bvhost::audio::kDefaultDevice, kOutputFrequency))
        return true;
    Log("Warning: no audio output (%s); the game runs without sound.", bvhost::audio::LastError().c_str());
    return false;
}

void bV_SoundHub_Impl::Play(const std::string& sName, const std::string& sCategory, bool bLoop, bool, float fFadeIn)
{
    if (sName.empty())
        return;
    bV_FileManager* pFiles = GetFileManager();
    // Exists answers 0 for a present file; any other answer, or no file manager, counts as
    // missing.
    if (!pFiles || pFiles->Exists(sName + ".ogg") != 0)
    {
        Log("Error:: sound could not find \"%s\" file!", sName.c_str());
        return;
    }
    auto pSound = std::make_unique<bV_Sound_Impl>(sName, sCategory);
    // Volume and focus hold are set before Play, because Play starts the output paused when the
    // sound is silenced and fades up to the target volume.
    pSound->SetVolume(GetCategoryVolume(sCategory));
    pSound->HoldForFocus(IsFocusLost());
    pSound->Play(bLoop, fFadeIn);
    AddChannel(std::move(pSound));
}
