#pragma once

// Registers the "bv.dbg." script functions: what scripts tell the developer, and the
// engine controls a developer uses.
void RegisterEngineDebugScriptFunctions();
