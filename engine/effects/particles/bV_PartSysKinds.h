#pragma once

#include <string>

class bV_PartSysImpl;

// A new implementation of the kind that a particle file's "type" names: "complex"
// (Lua-scripted, also when a "ps" element has no "type"), "tesk" (parametric) or
// "rnd" (curve-driven, not embedded). Null for any other name; names are compared
// exactly.
bV_PartSysImpl* CreatePartSysImpl(const std::string& sType);
