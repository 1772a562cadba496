#pragma once

#include <algorithm>

struct lua_State;
struct lua_Debug;

// Whose turn it is in a Lua state, script code's or engine code's, and with it when
// Lua's collector may run.
//
// Lua calls a userdata's finalizer (its __gc: content code, often written to delete the
// object a handle stands for) unprotected, at whatever allocation the collector steps
// at. Engine code allocates in Lua while it holds objects by plain pointer (it compiles
// a string callback, builds an argument table, names a global), mostly with no
// protected call around it: a finalizer there could delete what it holds, and its error
// would jump over C++ frames or end the program. So the collector runs only on script
// code's turn, which is inside the protected calls the engine makes: it stands still
// from the moment a native function or any other engine code takes the turn, and what
// was allocated meanwhile is collected at the next Collect, which the owner runs where
// nothing is held (the script hub at its flush). A finalizer so always runs as script
// code: protected, seeing the engine as any script does, its error reported as any
// script error is.
//
// When script code gets the turn, the collector resumes once the script has run a
// thousand instructions (a count hook), not at once: the turn may have come back from
// a native call that a finalizer made, and Lua keeps the collector still while a
// finalizer runs (it runs no hooks then either), so that finalizers never nest. The
// hook also steps the collector through what native calls allocated meanwhile. Most
// handlers are shorter: what they allocate is collected at the next Collect, in
// proportion, without a collector step at every call.
//
// A script may stop the collector itself (collectgarbage "stop", until "restart");
// the turns then leave it stopped.
class bV_ScriptTurn
{
public:
    using LineHook = void (*)(lua_State* pState, lua_Debug* pAr);

    // Engine code's turn: the collector stands still from here on.
    explicit bV_ScriptTurn(lua_State* pState);
    ~bV_ScriptTurn();

    bV_ScriptTurn(const bV_ScriptTurn&) = delete;
    bV_ScriptTurn& operator=(const bV_ScriptTurn&) = delete;

    // The turn of the state that pState (the state or one of its coroutines) belongs
    // to; null for a state without one.
    static bV_ScriptTurn* Of(lua_State* pState);

    bool IsScriptsTurn() const { return m_bScripts; }

    // lua_pcall with the turn the script's for the call. The turn is given back as it
    // was also when an error unwound past native calls that had taken it.
    int ProtectedCall(int iArgs, int iResults, int iHandler);

    // Pushes a function that, called protected, steps the collector through what was
    // allocated while it stood still; false (nothing pushed) when there is nothing to
    // collect, a script holds the collector, or script code is running.
    bool PushCollect();
    // The collection that PushCollect's function ran ended in an error before it was
    // through: the next PushCollect goes on with it.
    void OweStep() { m_lDebt = std::max(m_lDebt, 1L); }

    // Replaces the state's collectgarbage with one that keeps the turns in step with
    // what a script asks of the collector.
    void KeepScriptCollectorWishes();

    // Runs pHook for every line the state's scripts execute from now on (the state has
    // one hook, shared with the collector's count events).
    void WatchLines(LineHook pHook);

    // Engine code's turn for its scope (a native function that script code called, the
    // error reporter); the turn before it comes back at its end.
    class NativeCall
    {
    public:
        explicit NativeCall(bV_ScriptTurn& turn);
        ~NativeCall();

        NativeCall(const NativeCall&) = delete;
        NativeCall& operator=(const NativeCall&) = delete;

    private:
        bV_ScriptTurn& m_turn;
        bool m_bWasScripts;
    };

private:
    void Give(bool bScripts);
    void StopCollector();
    void RestartCollector();
    void CatchUp();
    bool IsScriptBelow() const;
    // Bytes allocated since the collector stopped, while it stands still.
    long StoodStill() const;
    void SetHook(bool bCount);
    static void Hook(lua_State* L, lua_Debug* pAr);
    static int CollectGarbage(lua_State* L);
    static int StepCollector(lua_State* L);

    lua_State* m_pState;
    bool m_bScripts = false;
    // Whether the collector runs; a script stopped it and has not restarted it.
    bool m_bRunning = true;
    bool m_bHeldByScript = false;
    // The count hook that restarts the collector is set.
    bool m_bRestartArmed = false;
    LineHook m_pLineHook = nullptr;
    // Bytes in use when the collector last stopped, and what was allocated while it
    // stood still, not yet collected.
    long m_lStoppedAt = 0;
    long m_lDebt = 0;
};
