#pragma once

// Registers the "bv.obj.anim." script functions with the script hub. InitEngine calls
// it after the engine's other script functions.
void RegisterAnimScriptFunctions();
