#pragma once

// Registers the "bv.strings." script functions: localized texts by id.
void RegisterEngineStringScriptFunctions();
