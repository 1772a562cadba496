#pragma once

// Registers the "bv.msg." script functions: sending named messages and subscribing
// script functions to them.
void RegisterEngineMessageScriptFunctions();
