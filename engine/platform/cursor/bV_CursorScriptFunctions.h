#pragma once

// Registers the "bv.cursor." script functions over the cursor manager.
void RegisterEngineCursorScriptFunctions();
