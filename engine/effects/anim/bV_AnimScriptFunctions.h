#pragma once

// Registers the "bv.obj.anim." script functions with the script hub. The assembly
// hands it to the scene's registration, which calls it in its place among the engine's
// script functions.
void RegisterAnimScriptFunctions();
