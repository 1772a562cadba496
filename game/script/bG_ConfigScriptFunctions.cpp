// The game's keys of the configuration that scripts read: the publisher's links,
// the interface's times and sizes, the project's version.

#include "config/bG_GameConfig.h"
#include "script/bG_ScriptArgs.h"
#include "script/bG_ScriptNatives.h"

namespace
{
using NamedGetter = int (bG_GameConfig::*)(const std::string&, int) const;

// (name, optional default): a time configured for a level or a scene.
int NamedTime(const bV_DataArray& args, const char* sFunction, NamedGetter pGetter)
{
    const bV_ScriptArgs in(args, sFunction);
    const std::string sName = TextArg(in, 0, "name");
    const int iDefault = OptionalIntArg(in, 1, "default", 0);
    const bG_GameConfig config;
    return (config.*pGetter)(sName, iDefault);
}
} // namespace

namespace bG_Script
{
void GetUrl(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushString(bG_GameConfig().GetPublisherUrl());
}

void GetGuideUrl(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushString(bG_GameConfig().GetGuideUrl());
}

void ConfigGetHintTime(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushInt(NamedTime(args, "ConfigGetHintTime", &bG_GameConfig::GetHintTime));
}

void ConfigGetSkipTime(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushInt(NamedTime(args, "ConfigGetSkipTime", &bG_GameConfig::GetSkipTime));
}

void ConfigGetInventorySize(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const int iDefault = OptionalIntArg(bV_ScriptArgs(args, "ConfigGetInventorySize"), 0, "default", 0);
    results.PushInt(bG_GameConfig().GetInventorySize(iDefault));
}

void ConfigGetProjectVersion(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushString(bG_GameConfig().GetString("version.currentVersion"));
}
} // namespace bG_Script
