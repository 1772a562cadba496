#pragma once

// Registers the game's script functions: global Lua functions without a
// namespace, registered after the engine's "bv." functions, so that a game
// function named like an engine alias replaces that alias. Each area registers
// its functions in its place of the game's fixed order.
void RegisterGameScriptFunctions();

// The areas, each in its own file.
// PlaySfx, PlayEnv, PlaySoundtrack, PlayVoice.
void RegisterSoundScriptFunctions();
