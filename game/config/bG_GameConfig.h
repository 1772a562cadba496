#pragma once

#include <string>

// The game's keys of "assets/config.json", typed: each getter answers the value at
// its key, or the default when the key is missing or holds a value of another kind
// (numbers may be Int or Float, flags only Bool). It keeps no state of its own and
// reads the engine's configuration at every call.
class bG_GameConfig
{
public:
    // The start level: its module and the Lua code run once the module is loaded.
    std::string GetStartModule() const;
    std::string GetStartFunc() const;

    // The player settings' first values.
    bool GetDefaultPerformance(bool bDefault) const;
    bool GetDefaultFullscreen(bool bDefault) const;
    bool GetDefaultWidescreen(bool bDefault) const;
    bool GetDefaultSysCursor(bool bDefault) const;
    float GetDefaultGamma(float fDefault) const;
    // sChannel is a sound category: "sfx", "env", "soundtrack" or "voice".
    float GetDefaultVolume(const std::string& sChannel, float fDefault) const;

    // The interface's numbers; sName names a level or a scene.
    int GetInventorySize(int iDefault) const;
    int GetHintTime(const std::string& sName, int iDefault) const;
    int GetSkipTime(const std::string& sName, int iDefault) const;

    std::string GetPublisherUrl() const;
    std::string GetGuideUrl() const;
    // Any key as text, "" when missing.
    std::string GetString(const std::string& sKey) const;
};

// The game's accessor; null before the application creates it and after it is gone.
bG_GameConfig* GetGameConfig();
void SetGameConfig(bG_GameConfig* pConfig);
