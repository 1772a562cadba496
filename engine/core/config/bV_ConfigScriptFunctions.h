#pragma once

// Registers the "bv.config." script functions: reading the game's configuration.
void RegisterEngineConfigScriptFunctions();
