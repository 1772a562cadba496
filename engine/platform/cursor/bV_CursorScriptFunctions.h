#pragma once

// Registers the "bv.cursor." script functions over the cursor manager.
void RegisterCursorScriptFunctions();
