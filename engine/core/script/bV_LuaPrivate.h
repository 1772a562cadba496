#pragma once

#include <cstddef>

struct lua_State;

// Two fields that Lua keeps to itself, which the script turn saves and puts back:
// - the collector's threshold, the bytes in use at which Lua takes its next step;
// - a thread's count of instructions left before its next count hook.
// Lua's API sets both but never reads them: lua_gc(LUA_GCRESTART) makes the collector
// step at the next allocation, lua_sethook starts the count afresh. So holding the
// collector through engine work, or a hook through the error report's delivery, and
// giving it back as it was, needs the fields themselves.
//
// They sit where Lua 5.1.5 keeps them (the last Lua 5.1, unchanged since 2012, and the
// one every Lua 5.1 package builds). Knows checks that on a new state, against what
// the API reads, before anything here is used; a library that keeps them elsewhere is
// never read or written.
class bV_LuaPrivate
{
public:
    // True when pState (a main thread without a hook) keeps both fields where Lua 5.1.5
    // does. The state is left as it was; when the answer is false, its collector may
    // have been restarted.
    static bool Knows(lua_State* pState);

    // The fields of the state's collector, which all its threads share: the threshold
    // (kStopped while the collector is stopped) and the bytes in use.
    static size_t& CollectorThreshold(lua_State* pState);
    static const size_t& BytesInUse(lua_State* pState);
    static int& InstructionsLeft(lua_State* pThread);

    // What lua_gc(LUA_GCSTOP) sets the threshold to.
    static constexpr size_t kStopped = ~static_cast<size_t>(0) - 2;
};
