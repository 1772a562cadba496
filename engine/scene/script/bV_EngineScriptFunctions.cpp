#include "scene/script/bV_EngineScriptFunctions.h"

void RegisterEngineScriptFunctions()
{
    RegisterObjectScriptFunctions();
    RegisterDebugScriptFunctions();
}
