/*
 * Registers the engine's script functions area by area, placing the two effect registrations at
 * their place when they are given.
 */
#include "scene/script/bV_EngineScriptFunctions.h"

#include "core/config/bV_ConfigScriptFunctions.h"
#include "core/files/bV_FileScriptFunctions.h"
#include "core/messages/bV_MessageScriptFunctions.h"
#include "core/strings/bV_StringScriptFunctions.h"
#include "platform/cursor/bV_CursorScriptFunctions.h"
#include "platform/engine/bV_DebugScriptFunctions.h"
#include "platform/engine/bV_EngineInfoScriptFunctions.h"
#include "platform/sound/bV_SoundScriptFunctions.h"
#include "scene/module/bV_ModuleScriptFunctions.h"

void RegisterEngineScriptFunctions(const bV_EffectScriptRegistrations& effects)
{
    RegisterEngineMessageScriptFunctions();
    // This also registers the object property functions, which RegisterEngineObjectScriptFunctions
    // calls before its own.
    RegisterEngineObjectScriptFunctions();
    RegisterEngineModuleScriptFunctions();
    RegisterEngineSoundScriptFunctions();
    // A null registration is skipped. Animations come after sounds, and particles after videos.
    if (effects.pAnimations)
        effects.pAnimations();
    RegisterEngineGridScriptFunctions();
    RegisterEngineVideoScriptFunctions();
    if (effects.pParticles)
        effects.pParticles();
    RegisterEngineCursorScriptFunctions();
    RegisterEngineStringScriptFunctions();
    RegisterEngineFileScriptFunctions();
    RegisterEngineConfigScriptFunctions();
    RegisterEngineDebugScriptFunctions();
    RegisterEngineInfoScriptFunctions();
}
