#pragma once

// Registers the "bv." script functions that tell scripts about the engine and the
// platform, and the few switches that go with them.
void RegisterEngineInfoScriptFunctions();
