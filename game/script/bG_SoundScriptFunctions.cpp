// The game's sound functions: play a named sound in one of the four categories
// whose volumes the player sets.

#include "platform/sound/bV_SoundHub.h"
#include "script/bG_ScriptArgs.h"
#include "script/bG_ScriptNatives.h"

namespace
{
// (name, loop, optional fade-in in seconds).
void Play(const bV_DataArray& args, const char* sFunction, const char* sCategory)
{
    const bV_ScriptArgs in(args, sFunction);
    const std::string sName = TextArg(in, 0, "sound name");
    const bool bLoop = FlagArg(in, 1, "loop");
    const float fFadeIn = OptionalFloatArg(in, 2, "fade-in", 0.0f);
    if (bV_SoundHub* pSounds = bV_SoundHub::Get())
        pSounds->Play(sName, sCategory, bLoop, true, fFadeIn);
}
} // namespace

namespace bG_Script
{
void PlaySfx(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    Play(args, "PlaySfx", "sfx");
}

void PlayEnv(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    Play(args, "PlayEnv", "env");
}

void PlaySoundtrack(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    Play(args, "PlaySoundtrack", "soundtrack");
}

void PlayVoice(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    Play(args, "PlayVoice", "voice");
}
} // namespace bG_Script
