// "bv." engine information. Before the engine object exists the figures read as 0
// and the switches do nothing.

#include "platform/engine/bV_EngineInfoScriptFunctions.h"

#include <cstdio>

#include "core/script/bV_ScriptArgs.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/engine/Brimvault.h"
#include "platform/render/bV_Render.h"
#include "platform/resources/bV_ResHub.h"

namespace
{
// The engine version that scripts read: major, minor, build and build date.
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 4;
constexpr int kVersionBuild = 243;
constexpr const char* kVersionDate = "Mar 30 2016";

// Joins major, minor, build and date with dots, so these constants give text starting "1.4.243.";
// snprintf cuts anything past 63 characters.
void GetEngineVersion(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    char sVersion[64];
    std::snprintf(sVersion, sizeof(sVersion), "%d.%d.%d.%s", kVersionMajor, kVersionMinor, kVersionBuild,
                  kVersionDate);
    results.PushString(sVersion);
}

// The engine's target rate, 60 by default, not the measured average; 0 without an engine.
void GetFPS(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    Brimvault* pEngine = Brimvault::GetEngine();
    results.PushFloat(pEngine ? pEngine->GetFPS() : 0.0f);
}

// Read through a static call, so it answers even before the engine exists.
void GetNumDrawCalls(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushInt(bV_Render::GetNumDrawCalls());
}

void GetPlatform(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushString("pc");
}

// An empty string without an engine; the base engine answers "undefined".
void GetInterfaceParadigm(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    Brimvault* pEngine = Brimvault::GetEngine();
    results.PushString(pEngine ? pEngine->GetInterfaceParadigm() : std::string());
}

void GetInterfaceOrientation(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    Brimvault* pEngine = Brimvault::GetEngine();
    results.PushString(pEngine ? pEngine->GetInterfaceOrientation() : std::string());
}

// IsEditor and EnableStartScreens push fixed values and ignore any arguments.
void IsEditor(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushBool(false);
}

// Does nothing when the flag is absent or no engine exists.
void EnableMultitouch(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.EnableMultitouch");
    const bV_Data* pFlag = in.Required(0, "enable");
    if (pFlag && Brimvault::GetEngine())
        Brimvault::GetEngine()->EnableMultitouch(pFlag->ToBool());
}

void EnableStartScreens(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushBool(true);
}

// Switches texture loading on the resource hub, not the engine, so it works whenever the hub
// exists.
void LoadTexturesInThread(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.LoadTexturesInThread");
    const bV_Data* pFlag = in.Required(0, "enable");
    if (pFlag && GetResHub())
        GetResHub()->SetLoadInThread(pFlag->ToBool());
}
} // namespace

// Each string gives the "bv." name and, for most functions, a second unprefixed name after a
// semicolon, both in the one registration with the same handler.
void RegisterEngineInfoScriptFunctions()
{
    RegisterScriptFunction("bv.GetEngineVersion; GetEngineVersion", GetEngineVersion);
    RegisterScriptFunction("bv.GetFPS; GetFPS", GetFPS);
    RegisterScriptFunction("bv.GetNumDrawCalls", GetNumDrawCalls);
    RegisterScriptFunction("bv.GetPlatform; GetPlatform", GetPlatform);
    RegisterScriptFunction("bv.GetInterfaceParadigm; GetInterfaceParadigm", GetInterfaceParadigm);
    RegisterScriptFunction("bv.GetInterfaceOrientation; GetInterfaceOrientation", GetInterfaceOrientation);
    RegisterScriptFunction("bv.IsEditor; IsEditor", IsEditor);
    RegisterScriptFunction("bv.EnableMultitouch; EnableMultitouch", EnableMultitouch);
    RegisterScriptFunction("bv.EnableStartScreens; EnableStartScreens", EnableStartScreens);
    RegisterScriptFunction("bv.LoadTexturesInThread", LoadTexturesInThread);
}
