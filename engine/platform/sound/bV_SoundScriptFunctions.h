#pragma once

// Registers the "bv.snd." script functions over the sound hub.
void RegisterEngineSoundScriptFunctions();
