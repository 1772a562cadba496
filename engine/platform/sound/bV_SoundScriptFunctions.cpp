// "bv.snd." script functions: sounds are named by their resource path and played in a
// named category, whose volume they follow.

#include "platform/sound/bV_SoundScriptFunctions.h"

#include "core/script/bV_ScriptArgs.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/sound/bV_SoundHub.h"

namespace
{
bool FlagArg(const bV_ScriptArgs& in, unsigned uIndex)
{
    const bV_Data* pFlag = in.Optional(uIndex);
    return pFlag && pFlag->ToBool();
}

float SecondsArg(const bV_ScriptArgs& in, unsigned uIndex)
{
    const bV_Data* pSeconds = in.Optional(uIndex);
    return pSeconds ? pSeconds->ToFloat() : 0.0f;
}

// Loop and the flag count as off when they are left out.
void Play(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.snd.Play");
    std::string sName;
    std::string sCategory;
    if (!in.Text(0, "sound name", sName) || !in.Text(1, "category", sCategory))
        return;
    if (bV_SoundHub* pSounds = bV_SoundHub::Get())
        pSounds->Play(sName, sCategory, FlagArg(in, 2), FlagArg(in, 3), SecondsArg(in, 4));
}

void Stop(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.snd.Stop");
    std::string sName;
    if (!in.Text(0, "sound name", sName))
        return;
    if (bV_SoundHub* pSounds = bV_SoundHub::Get())
        pSounds->Stop(sName, SecondsArg(in, 1));
}

void PauseAll(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.snd.PauseAll");
    const bV_Data* pFlag = in.Required(0, "pause");
    bV_SoundHub* pSounds = bV_SoundHub::Get();
    if (pFlag && pSounds)
        pSounds->PauseAll(pFlag->ToBool());
}
} // namespace

void RegisterEngineSoundScriptFunctions()
{
    RegisterScriptFunction("bv.snd.Play; SndPlay", Play);
    RegisterScriptFunction("bv.snd.Stop; SndStop", Stop);
    RegisterScriptFunction("bv.snd.PauseAll; SndPauseAll", PauseAll);
}
