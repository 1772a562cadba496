#pragma once

// Registers the "bv.obj.ps." script functions, which drive the implementation of an
// object whose type name is exactly "partsys". InitEngine calls it after the engine's
// other script functions.
void RegisterParticleScriptFunctions();
