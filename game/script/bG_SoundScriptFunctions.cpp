// The game's sound functions: play a named sound in one of the four categories
// whose volumes the player sets.

#include "core/script/bV_ScriptHub.h"
#include "platform/sound/bV_SoundHub.h"
#include "script/bG_ScriptFunctions.h"

namespace
{
// (name, loop, optional fade-in in seconds); a missing argument reads as "", false or 0.
void Play(const bV_DataArray& args, const char* sCategory)
{
    bV_SoundHub* pSounds = bV_SoundHub::Get();
    if (!pSounds)
        return;
    const bV_Data* pName = args.At(0);
    const bV_Data* pLoop = args.At(1);
    const bV_Data* pFadeIn = args.Count() >= 3 ? args.At(2) : nullptr;
    pSounds->Play(pName ? pName->ToString() : std::string(), sCategory, pLoop && pLoop->ToBool(), true,
                  pFadeIn ? pFadeIn->ToFloat() : 0.0f);
}

void PlaySfx(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    Play(args, "sfx");
}

void PlayEnv(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    Play(args, "env");
}

void PlaySoundtrack(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    Play(args, "soundtrack");
}

void PlayVoice(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    Play(args, "voice");
}
} // namespace

void RegisterSoundScriptFunctions()
{
    RegisterScriptFunction("PlaySfx", PlaySfx);
    RegisterScriptFunction("PlayEnv", PlayEnv);
    RegisterScriptFunction("PlaySoundtrack", PlaySoundtrack);
    RegisterScriptFunction("PlayVoice", PlayVoice);
}
