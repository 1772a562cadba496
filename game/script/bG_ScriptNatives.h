#pragma once

#include "core/script/bV_ScriptHub.h"

// The game's native script functions, by area; bG_ScriptFunctions.cpp registers
// them in the game's order. Each has the script hub's form (bV_ScriptNativeFunction):
// it reads the call's arguments and appends what it answers to the results.

namespace bG_Script
{
// The strategy guide (bG_GuideScriptFunctions.cpp).
void GetStrategyGuide(const bV_DataArray& args, void* pExtra, bV_DataArray& results);

// Debugging and level control (bG_LevelScriptFunctions.cpp).
void DbgBreak(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void PauseLevel(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SwitchLevel(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void Quit(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void ApplyObj(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void LogTraceObjsInfo(const bV_DataArray& args, void* pExtra, bV_DataArray& results);

// Sounds by category (bG_SoundScriptFunctions.cpp).
void PlaySfx(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void PlayEnv(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void PlaySoundtrack(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void PlayVoice(const bV_DataArray& args, void* pExtra, bV_DataArray& results);

// The player's settings (bG_SettingsScriptFunctions.cpp).
void GetPerformanceMode(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SetPerformanceMode(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetGamma(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SetGamma(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SetFullScreen(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetFullScreen(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetWideScreen(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SetWideScreen(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SetSysCursor(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetSysCursor(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SetSoundVolume(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetSoundVolume(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SaveSettings(const bV_DataArray& args, void* pExtra, bV_DataArray& results);

// The game's configuration keys (bG_ConfigScriptFunctions.cpp).
void GetUrl(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetGuideUrl(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void ConfigGetHintTime(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void ConfigGetSkipTime(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void ConfigGetInventorySize(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void ConfigGetProjectVersion(const bV_DataArray& args, void* pExtra, bV_DataArray& results);

// Profiles and their game data (bG_ProfileScriptFunctions.cpp).
void GetProfileList(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetCurrentProfile(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void HasCurrentProfile(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SetCurrentProfile(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void AddProfile(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void DeleteProfile(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void LoadCurrentProfile(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SaveProfiles(const bV_DataArray& args, void* pExtra, bV_DataArray& results);

// The desktop (bG_DesktopScriptFunctions.cpp).
void CopyFileToMyDocs(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SetWallpaper(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void OpenBrowser(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void SetScreensaver(const bV_DataArray& args, void* pExtra, bV_DataArray& results);

// The window, the screen and the sound output (bG_WindowScriptFunctions.cpp).
void IsNoSoundDevice(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void IsForceFullscreen(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetAppWidth(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetScreenSize(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetAppSize(const bV_DataArray& args, void* pExtra, bV_DataArray& results);

// Positions in the game's layout (bG_PositionScriptFunctions.cpp).
void GetObjPosByObj(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetGameCursorPos(const bV_DataArray& args, void* pExtra, bV_DataArray& results);

// Handheld and store features this build answers with fixed values, so that the
// same scripts run unchanged (bG_StandInScriptFunctions.cpp).
void Nothing(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void AnswerFalse(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void AnswerZero(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void AnswerOne(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void GetLang(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void ObbInit(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
void PerformUpdate(const bV_DataArray& args, void* pExtra, bV_DataArray& results);
} // namespace bG_Script
