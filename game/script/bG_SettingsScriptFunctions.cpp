// The player's settings: display, cursor, brightness, performance and the volume
// of each sound category. Without settings (before the application made them) a
// getter answers 0 or false and a setter does nothing. A setter called without a
// usable value changes nothing (logged): the player's stored choice stays.

#include "script/bG_ScriptArgs.h"
#include "script/bG_ScriptNatives.h"
#include "settings/bG_Settings.h"

namespace bG_Script
{
void GetPerformanceMode(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    const bG_Settings* pSettings = GetSettings();
    results.PushInt(pSettings ? pSettings->GetPerformance() : 0);
}

void SetPerformanceMode(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_Data* pValue = ValueArg(bV_ScriptArgs(args, "SetPerformanceMode"), 0, "performance", "a number");
    bG_Settings* pSettings = GetSettings();
    if (pValue && pSettings)
        pSettings->SetPerformance(pValue->ToInt());
}

void GetGamma(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    const bG_Settings* pSettings = GetSettings();
    results.PushFloat(pSettings ? pSettings->GetGamma() : 0.0f);
}

// Applied at once.
void SetGamma(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_Data* pValue = ValueArg(bV_ScriptArgs(args, "SetGamma"), 0, "gamma", "a number");
    bG_Settings* pSettings = GetSettings();
    if (pValue && pSettings)
        pSettings->SetGamma(pValue->ToFloat());
}

// A new value toggles the display mode and answers whether that worked; the value
// in place answers true.
void SetFullScreen(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_Data* pValue = ValueArg(bV_ScriptArgs(args, "SetFullScreen"), 0, "full screen", "a flag");
    bG_Settings* pSettings = GetSettings();
    results.PushBool(pValue && pSettings && pSettings->SetFullscreen(pValue->ToBool(), false));
}

void GetFullScreen(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    const bG_Settings* pSettings = GetSettings();
    results.PushBool(pSettings && pSettings->GetFullscreen());
}

void GetWideScreen(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    const bG_Settings* pSettings = GetSettings();
    results.PushBool(pSettings && pSettings->GetWidescreen());
}

void SetWideScreen(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_Data* pValue = ValueArg(bV_ScriptArgs(args, "SetWideScreen"), 0, "widescreen", "a flag");
    bG_Settings* pSettings = GetSettings();
    results.PushBool(pValue && pSettings && pSettings->SetWidescreen(pValue->ToBool(), false));
}

void SetSysCursor(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_Data* pValue = ValueArg(bV_ScriptArgs(args, "SetSysCursor"), 0, "system cursor", "a flag");
    bG_Settings* pSettings = GetSettings();
    if (pValue && pSettings)
        pSettings->SetSysCursor(pValue->ToBool());
}

void GetSysCursor(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    const bG_Settings* pSettings = GetSettings();
    results.PushBool(pSettings && pSettings->GetSysCursor());
}

// (channel, volume 0..1): applied to the sound category at once.
void SetSoundVolume(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "SetSoundVolume");
    const std::string sChannel = TextArg(in, 0, "channel");
    const bV_Data* pValue = ValueArg(in, 1, "volume", "a number");
    bG_Settings* pSettings = GetSettings();
    if (pValue && pSettings)
        pSettings->SetVolume(sChannel, pValue->ToFloat());
}

void GetSoundVolume(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const std::string sChannel = TextArg(bV_ScriptArgs(args, "GetSoundVolume"), 0, "channel");
    const bG_Settings* pSettings = GetSettings();
    results.PushFloat(pSettings ? pSettings->GetVolume(sChannel) : 0.0f);
}

void SaveSettings(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (const bG_Settings* pSettings = GetSettings())
        pSettings->Save();
}
} // namespace bG_Script
