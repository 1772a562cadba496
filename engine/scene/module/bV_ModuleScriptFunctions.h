#pragma once

// Registers the "bv.mod." script functions: loading modules from scripts.
void RegisterEngineModuleScriptFunctions();
