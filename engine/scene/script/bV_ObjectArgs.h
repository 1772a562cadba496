#pragma once

#include "core/script/bV_ScriptArgs.h"

class bV_Object;

// The live object named by the argument. A missing name (or one that is no text) is
// logged; a name that no live object has answers null without a word, since scripts
// address objects that come and go, unless it was a module's top object, which loading
// deleted (ExplainDeletedTopObject).
bV_Object* ObjectArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat = "object");
