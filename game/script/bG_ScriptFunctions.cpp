#include "script/bG_ScriptFunctions.h"

#include "script/bG_ScriptNatives.h"

using namespace bG_Script;

// The game's order: the strategy guide, the debug aids and level control, sounds,
// settings, configuration, profiles, the desktop, the window, positions, then the
// handheld and store stand-ins. Names that do nothing, or answer the same fixed
// value, share one function.
const std::array<bG_ScriptFunction, kGameScriptFunctionCount>& GetGameScriptFunctions()
{
    static const std::array<bG_ScriptFunction, kGameScriptFunctionCount> s_aFunctions = {{
        {"GetStrategyGuide", GetStrategyGuide},
        {"DbgBreak", DbgBreak},
        {"DbgPrintCallstack", Nothing},
        {"PauseLevel", PauseLevel},
        {"SwitchLevel", SwitchLevel},
        {"Quit", Quit},
        {"ApplyObj", ApplyObj},
        {"PlaySfx", PlaySfx},
        {"PlayEnv", PlayEnv},
        {"PlaySoundtrack", PlaySoundtrack},
        {"PlayVoice", PlayVoice},
        {"GetPerformanceMode", GetPerformanceMode},
        {"SetPerformanceMode", SetPerformanceMode},
        {"GetGamma", GetGamma},
        {"SetGamma", SetGamma},
        {"SetFullScreen", SetFullScreen},
        {"GetFullScreen", GetFullScreen},
        {"GetWideScreen", GetWideScreen},
        {"SetWideScreen", SetWideScreen},
        {"SetSysCursor", SetSysCursor},
        {"GetSysCursor", GetSysCursor},
        {"SetSoundVolume", SetSoundVolume},
        {"GetSoundVolume", GetSoundVolume},
        {"GetUrl", GetUrl},
        {"GetGuideUrl", GetGuideUrl},
        {"SaveSettings", SaveSettings},
        {"GetProfileList", GetProfileList},
        {"GetCurrentProfile", GetCurrentProfile},
        {"SetCurrentProfile", SetCurrentProfile},
        {"AddProfile", AddProfile},
        {"DeleteProfile", DeleteProfile},
        {"LoadCurrentProfile", LoadCurrentProfile},
        {"SaveProfiles", SaveProfiles},
        {"CopyFileToMyDocs", CopyFileToMyDocs},
        {"SetWallpaper", SetWallpaper},
        {"OpenBrowser", OpenBrowser},
        {"SetScreensaver", SetScreensaver},
        {"IsNoSoundDevice", IsNoSoundDevice},
        {"IsForceFullscreen", IsForceFullscreen},
        {"GetObjPosByObj", GetObjPosByObj},
        {"GetGameCursorPos", GetGameCursorPos},
        // The zoom view's content is laid out in the game's layout too.
        {"GetZoomCursorPos", GetGameCursorPos},
        {"GetAppWidth", GetAppWidth},
        {"IsEditor", AnswerFalse},
        {"ConfigGetHintTime", ConfigGetHintTime},
        {"ConfigGetSkipTime", ConfigGetSkipTime},
        {"ConfigGetInventorySize", ConfigGetInventorySize},
        {"ConfigGetProjectVersion", ConfigGetProjectVersion},
        {"iOS_iSplashPressed", Nothing},
        {"iOS_IsiSplashPressed", AnswerZero},
        {"iOS_MoreGamesPressed", Nothing},
        {"iOS_RateItPressed", Nothing},
        {"iOS_FeedbackPress", Nothing},
        {"iOS_IsRated", AnswerZero},
        {"iOS_Terms", Nothing},
        {"iOS_Policy", Nothing},
        {"iOS_Support", Nothing},
        {"iOS_RateMe", Nothing},
        {"iOS_RegisterGameplay", Nothing},
        {"iOS_ManageAds", Nothing},
        {"iOS_LogEvents", Nothing},
        {"iOS_EnableMultiTouch", Nothing},
        {"iOS_IsTitleScoutInstalled", AnswerZero},
        {"iOS_InstallTitleScout", Nothing},
        {"iOS_GetLang", GetLang},
        {"iOS_InternetConnection", AnswerZero},
        {"iOS_InstallGameApp", Nothing},
        {"iOS_LaunchGameApp", Nothing},
        {"iOS_LaunchGameAppMoreGames", Nothing},
        {"iOS_PerformanceWarning", Nothing},
        {"PerformUpdate", PerformUpdate},
        {"GetScreenSize", GetScreenSize},
        {"GetAppSize", GetAppSize},
        {"IsIpad", AnswerFalse},
        {"IsIphone", AnswerFalse},
        {"OpenAppStore", Nothing},
        {"ObbInit", ObbInit},
        {"iOS_Exit", Nothing},
        {"LogTraceObjsInfo", LogTraceObjsInfo},
        {"iOS_IsGameCanStart", AnswerOne},
        {"HasCurrentProfile", HasCurrentProfile},
    }};
    return s_aFunctions;
}

void RegisterGameScriptFunctions()
{
    for (const bG_ScriptFunction& function : GetGameScriptFunctions())
        RegisterScriptFunction(function.sName, function.pFunction);
}
