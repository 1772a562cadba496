#pragma once

// Registers the engine's "bv." script functions with the script hub, area by area.
// InitEngine calls it once, right after the hub exists.
void RegisterEngineScriptFunctions();

// The areas, each in its own file.
void RegisterObjectScriptFunctions();
void RegisterDebugScriptFunctions();
