#pragma once

#include "core/values/bV_Data.h"

#include <string>
#include <vector>

struct lua_State;

// The engine's Lua 5.1 host: owns the state in which game logic runs, converts values
// between bV_Data and Lua, runs script functions protected and keeps the queue of
// deferred calls that the engine flushes once per frame.
class bV_ScriptHub
{
public:
    bV_ScriptHub();
    ~bV_ScriptHub();

    bV_ScriptHub(const bV_ScriptHub&) = delete;
    bV_ScriptHub& operator=(const bV_ScriptHub&) = delete;

    // The engine's hub; null before start-up and after shutdown.
    static bV_ScriptHub* Get();
    static void Set(bV_ScriptHub* pHub);

    lua_State* GetLuaState() const { return m_pState; }
    // True while a hub owns this state, so that references into it may still be released.
    static bool IsOpenState(lua_State* pState);

    // Pushes the Lua value for pValue (nil for null).
    static void PushData(const bV_Data* pValue, lua_State* pState);
    // Converts the value on top of the stack into a new value owned by the caller, and pops it.
    static bV_Data* ToData(lua_State* pState);

    void SetGlobal(const bV_Data& value, const std::string& sName);
    // Sets the global only while it is nil, so that a script's own value is never replaced.
    void SetGlobalIfNil(const bV_Data& value, const std::string& sName);
    // A new value owned by the caller.
    bV_Data* GetGlobal(const std::string& sName);

    bV_DataScriptFunction CompileFunction(const std::string& sCode);

    // Calls fn protected with the given arguments; a script error is logged and answers false.
    bool Execute(const bV_DataScriptFunction& fn, const bV_DataArray* pArgs);
    // Calls fn with the table {sender = sSender}, at once or in the next flush.
    bool CallFunction(const bV_DataScriptFunction& fn, const std::string& sSender, bool bDeferred);
    // Runs the calls queued so far; calls they queue wait for the next flush.
    void FlushDeferredCalls();

private:
    struct PendingCall
    {
        bV_DataScriptFunction fn;
        std::string sender;
    };

    std::vector<PendingCall> m_vPending;
    lua_State* m_pState = nullptr;
};
