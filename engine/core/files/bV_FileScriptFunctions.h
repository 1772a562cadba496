#pragma once

// Registers the "bv.file." script functions.
void RegisterEngineFileScriptFunctions();
