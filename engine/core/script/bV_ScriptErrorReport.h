#pragma once

#include <string>

struct lua_State;

// The global under which scripts and protected calls find the error reporter.
inline constexpr const char* kScriptErrorReporterName = "__breakpoint";

// The error reporter, a Lua C function. As the message handler of a failed call it reports
// a crash; called by a script with a module name and a line number it reports that place
// and from then on runs for every executed line. Each report is sent as the message
// Event_Brimvault_ScriptHub_Script_Error with the call stack and every level's locals.
// Answers its first argument, so a failed call keeps its own error message.
int ReportScriptError(lua_State* L);

// One line per active call level of L, from level 0 up.
std::string DescribeCallStack(lua_State* L);

// Makes an error that escapes every protected call of L a line of the log before Lua
// ends the program. The engine reaches script data raw or inside protected calls, so
// only an allocation that fails is left to get there.
void LogUnprotectedScriptErrors(lua_State* L);
