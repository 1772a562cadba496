#pragma once

// Registration functions of the object types built above the scene layer (animations,
// particle systems). The assembly hands them in, so that their script functions are
// registered in their place among the engine's; a null one is skipped.
struct bV_EffectScriptRegistrations
{
    void (*pAnimations)() = nullptr;
    void (*pParticles)() = nullptr;
};

// Registers the engine's "bv." script functions with the script hub, area by area:
// messages, objects, modules, sounds, animations, grids, videos, particle systems,
// cursor, strings, files, configuration, debugging and engine information. InitEngine
// calls it once, right after the hub exists.
void RegisterEngineScriptFunctions(const bV_EffectScriptRegistrations& effects = {});

// The scene's own areas, each in its own file.
void RegisterEngineObjectScriptFunctions();
void RegisterEngineObjectPropertyScriptFunctions();
void RegisterEngineGridScriptFunctions();
void RegisterEngineVideoScriptFunctions();
