#pragma once

#include <array>
#include <cstddef>

#include "core/script/bV_ScriptHub.h"

// The game's script functions: global Lua functions without a namespace,
// registered after the engine's "bv." functions, so that a game function named
// like an engine alias (IsEditor) replaces that global while the dotted engine
// name stays.
struct bG_ScriptFunction
{
    const char* sName;
    bV_ScriptNativeFunction pFunction;
};

constexpr std::size_t kGameScriptFunctionCount = 81;
// Every game function, in the order they are registered.
const std::array<bG_ScriptFunction, kGameScriptFunctionCount>& GetGameScriptFunctions();

// Registers them all with the engine's script hub, in that order.
void RegisterGameScriptFunctions();
