#pragma once

#include "core/script/bV_ScriptTurn.h"
#include "core/values/bV_Data.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

// A native function that scripts call: it reads the call's Lua arguments by index from
// args (a nil argument is a null element, missing trailing ones are no element), and
// appends what it returns to results. extra is the pointer given at registration.
using bV_ScriptNativeFunction = void (*)(const bV_DataArray& args, void* pExtra, bV_DataArray& results);

// The engine's Lua 5.1 host: owns the state in which game logic runs, converts values
// between bV_Data and Lua, registers native functions, runs script functions protected
// with an error reporter, loads the Lua part of modules and keeps the queue of deferred
// calls that the engine flushes once per frame.
class bV_ScriptHub
{
public:
    bV_ScriptHub();
    // Drops the pending calls without running them and closes the state.
    ~bV_ScriptHub();

    bV_ScriptHub(const bV_ScriptHub&) = delete;
    bV_ScriptHub& operator=(const bV_ScriptHub&) = delete;

    // The engine's hub; null before start-up and after shutdown.
    static bV_ScriptHub* Get();
    static void Set(bV_ScriptHub* pHub);

    lua_State* GetLuaState() const { return m_pState; }
    bV_ScriptTurn& GetTurn() { return m_turn; }
    // True while a hub owns this state, so that references into it may still be released.
    static bool IsOpenState(lua_State* pState);

    // Pushes the Lua value for pValue (nil for null).
    static void PushData(const bV_Data* pValue, lua_State* pState);
    // Converts the value on top of the stack into a new value owned by the caller, and
    // pops it. A table met again inside itself becomes a null value, and so do the levels
    // deeper than Lua's stack lets the conversion follow and the values past a cap of
    // about a million (each cut logged once per function that receives such a value).
    // bCut tells whether values past the cap were cut (a cut of depth is not told: no
    // save keeps data nested that deep anyway).
    static bV_Data* ToData(lua_State* pState);
    static bV_Data* ToData(lua_State* pState, bool& bCut);

    // The globals are written raw and read as scripts see them through tables on
    // __index (see bV_ScriptHub.cpp): no hook of a metatable on the globals table runs
    // and nothing raises.
    void SetGlobal(const bV_Data& value, const std::string& sName);
    // Sets the global only while it is nil, so that a script's own value is never replaced.
    void SetGlobalIfNil(const bV_Data& value, const std::string& sName);
    // A new value owned by the caller; pCut, when given, tells whether values past the
    // conversion's cap were cut off.
    bV_Data* GetGlobal(const std::string& sName, bool* pCut = nullptr);

    // A script function over Lua source text; text that does not compile gives an empty one.
    bV_DataScriptFunction CompileFunction(const std::string& sCode);

    // One line per active call level, innermost first: what, source, function name and
    // current line, each followed by a tab.
    std::string GetCallStack();

    // Runs a module script so that the global sModuleName holds its public table.
    void LoadLuaModule(const std::string& sCode, const std::string& sModuleName);
    // Runs a module script and hands back its public table; sets no global. Empty when
    // the script does not compile or fails.
    bV_DataScriptFunction LoadLuaModuleToTable(const std::string& sCode, const std::string& sModuleName);

    // Makes pFunction callable from Lua under each name of sNames, which are separated by
    // ';' or blanks: a dotted name is a field of nested global tables (made where
    // missing), a plain name a global. All names share one Lua function.
    void RegisterFunction(const std::string& sNames, bV_ScriptNativeFunction pFunction, void* pExtra);

    // Calls fn protected with the given arguments; a script error is logged and reported,
    // and answers false.
    bool Execute(const bV_DataScriptFunction& fn, const bV_DataArray* pArgs);
    // Calls fn with the table {sender = sSender}, at once or in the next flush.
    bool CallFunction(const bV_DataScriptFunction& fn, const std::string& sSender, bool bDeferred);
    // Runs what engine code left to Lua's collector (see bV_ScriptTurn), then the calls
    // queued so far; calls they queue wait for the next flush.
    void FlushDeferredCalls();
    // How many flushes have begun, empty ones included: a call queued when the count was
    // n has run once the count is above n and that flush has returned.
    uint64_t GetFlushCount() const { return m_uFlushCount; }

private:
    struct PendingCall
    {
        bV_DataScriptFunction fn;
        std::string sender;
    };

    // Pushes the error reporter and the Lua function of fn; false, with the stack as it
    // was, when fn holds no function of this state.
    bool PushCall(const bV_DataScriptFunction& fn);
    // Calls the function that PushCall left above iTop with the iArgs values pushed after
    // it, protected; a failure is logged. The stack goes back to iTop.
    bool RunCall(int iTop, int iArgs);
    void Collect();

    std::vector<PendingCall> m_vPending;
    lua_State* m_pState = nullptr;
    bV_ScriptTurn m_turn;
    uint64_t m_uFlushCount = 0;
};

// RegisterFunction on the engine's hub; nothing without one.
void RegisterScriptFunction(const std::string& sNames, bV_ScriptNativeFunction pFunction, void* pExtra = nullptr);
