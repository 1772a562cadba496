/*
 * Turns the game's configuration keys into typed getters over the engine's configuration. Each
 * getter builds its key, sometimes from a name the caller gives, and passes it with a default to
 * one of four readers. A reader returns the default while the engine has no configuration. The
 * game's accessor is a single pointer that SetGameConfig replaces and GetGameConfig returns;
 * nothing here creates or deletes the object behind it.
 */
#include "config/bG_GameConfig.h"

#include "core/config/bV_Config.h"

namespace
{
// SetGameConfig only stores this pointer, so the caller must keep the object alive for as long as
// GetGameConfig may hand it out.
bG_GameConfig* g_pGameConfig = nullptr;

// Each reader asks for the engine's configuration again at every call, so a configuration that is
// set or removed later is seen at once.
std::string ReadString(const std::string& sKey, const std::string& sDefault)
{
    const bV_Config* pConfig = GetConfig();
    return pConfig ? pConfig->GetString(sKey, sDefault) : sDefault;
}

bool ReadBool(const std::string& sKey, bool bDefault)
{
    const bV_Config* pConfig = GetConfig();
    return pConfig ? pConfig->GetBool(sKey, bDefault) : bDefault;
}

int ReadInt(const std::string& sKey, int iDefault)
{
    const bV_Config* pConfig = GetConfig();
    return pConfig ? pConfig->GetInt(sKey, iDefault) : iDefault;
}

float ReadFloat(const std::string& sKey, float fDefault)
{
    const bV_Config* pConfig = GetConfig();
    return pConfig ? pConfig->GetFloat(sKey, fDefault) : fDefault;
}
} // namespace

std::string bG_GameConfig::GetStartModule() const
{
    return ReadString("start_point.module", "");
}

std::string bG_GameConfig::GetStartFunc() const
{
    return ReadString("start_point.func", "");
}

bool bG_GameConfig::GetDefaultPerformance(bool bDefault) const
{
    return ReadBool("default_settings.performance", bDefault);
}

bool bG_GameConfig::GetDefaultFullscreen(bool bDefault) const
{
    return ReadBool("default_settings.fullscreen", bDefault);
}

bool bG_GameConfig::GetDefaultWidescreen(bool bDefault) const
{
    return ReadBool("default_settings.widescreen", bDefault);
}

bool bG_GameConfig::GetDefaultSysCursor(bool bDefault) const
{
    return ReadBool("default_settings.syscursor", bDefault);
}

float bG_GameConfig::GetDefaultGamma(float fDefault) const
{
    return ReadFloat("default_settings.gamma", fDefault);
}

float bG_GameConfig::GetDefaultVolume(const std::string& sChannel, float fDefault) const
{
    // The channel goes into the middle of the key: "sfx" reads "default_settings.sfx_volume".
    return ReadFloat("default_settings." + sChannel + "_volume", fDefault);
}

int bG_GameConfig::GetInventorySize(int iDefault) const
{
    return ReadInt("interface_settings.inventory_size", iDefault);
}

int bG_GameConfig::GetHintTime(const std::string& sName, int iDefault) const
{
    // The name is appended after a dot, so "harbour" reads "interface_settings.hint_time.harbour";
    // an empty name leaves the key ending in a dot.
    return ReadInt("interface_settings.hint_time." + sName, iDefault);
}

int bG_GameConfig::GetSkipTime(const std::string& sName, int iDefault) const
{
    return ReadInt("interface_settings.skip_time." + sName, iDefault);
}

std::string bG_GameConfig::GetPublisherUrl() const
{
    return ReadString("publisher_settings.url", "");
}

std::string bG_GameConfig::GetGuideUrl() const
{
    return ReadString("publisher_settings.guide_url", "");
}

std::string bG_GameConfig::GetString(const std::string& sKey) const
{
    return ReadString(sKey, "");
}

bG_GameConfig* GetGameConfig()
{
    return g_pGameConfig;
}

void SetGameConfig(bG_GameConfig* pConfig)
{
    g_pGameConfig = pConfig;
}
