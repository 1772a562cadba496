#include "script/bG_ScriptFunctions.h"

// The order is the game's: the strategy guide, the debug aids, level control,
// then sounds, settings, profiles, the desktop, positions, configuration and the
// handheld stand-ins. The areas not listed here join in their place as they are built.
void RegisterGameScriptFunctions()
{
    RegisterSoundScriptFunctions();
}
