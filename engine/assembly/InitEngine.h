#pragma once

#include <string>

class Brimvault;

// Builds every engine service in start-up order, the configuration from
// sConfigPath (a logical path without ".json") among them, and last the platform
// engine, which it returns.
Brimvault* InitEngine(const std::string& sConfigPath);
// Deletes the engine and every service in the fixed shutdown order.
void ShutdownEngine();
// Registers the engine's object types with the factory (InitEngine does it too).
void RegisterEngineObjectTypes();
// Registers the engine's whole "bv." script interface with the script hub, the
// animation and particle functions in their places among the scene's. InitEngine
// calls it right after the hub exists.
void RegisterAllScriptFunctions();
