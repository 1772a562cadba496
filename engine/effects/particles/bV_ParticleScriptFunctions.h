#pragma once

// Registers the "bv.obj.ps." script functions, which drive the implementation of an
// object whose type name is exactly "partsys". The assembly hands it to the scene's
// registration, which calls it in its place among the engine's script functions.
void RegisterParticleScriptFunctions();
