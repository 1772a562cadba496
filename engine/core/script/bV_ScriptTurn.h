#pragma once

#include "core/script/bV_ScriptHooks.h"

#include <cstddef>

struct lua_State;

// Whose turn it is in a Lua state, script code's or engine code's, and with it when
// Lua's collector may run.
//
// Lua calls a userdata's finalizer (its __gc: content code, often written to delete the
// object a handle stands for) unprotected, at whatever allocation the collector steps
// at. Engine code allocates in Lua while it holds objects by plain pointer (it compiles
// a string callback, builds an argument table, names a global), mostly with no
// protected call around it: a finalizer there could delete what it holds, and its error
// would jump over C++ frames or end the program.
//
// So the collector is held on engine code's turn and given back, exactly as it was, on
// script code's: wherever script code runs (the main thread, any coroutine, a hook, a
// finalizer, an error handler), Lua's own collector steps at its own pace, by its own
// rules (its pause over its estimate of live data, its step multiplier, no step inside a
// finalizer until the heap has doubled), and collectgarbage is Lua's own. What engine
// code allocates while it holds the collector is counted in the heap as Lua counts
// everything, and the turn counts the allocations: Lua would have checked its collector
// at about each of them. Those checks are made once script code has its turn again
// after a native call (StepIfDue), and for engine work that no script code follows at a
// point where nothing is held (PushCollect, the script hub's flush).
//
// Holding is a save of the threshold at which Lua would next step and giving back its
// restore (see bV_LuaPrivate): it costs a native call a few reads and writes, and plain
// script code nothing. With a Lua library whose collector fields are not where the turn
// looks, holding stops the collector and giving it back restarts it and takes a step:
// as safe, with more collecting.
//
// The turn outlives its state: the state's allocator leads every thread back to it.
class bV_ScriptTurn
{
public:
    // Engine code's turn: the collector is held from here on.
    explicit bV_ScriptTurn(lua_State* pState);

    bV_ScriptTurn(const bV_ScriptTurn&) = delete;
    bV_ScriptTurn& operator=(const bV_ScriptTurn&) = delete;

    // The turn of the state that pState (the state or one of its coroutines) belongs
    // to; null for a state without one.
    static bV_ScriptTurn* Of(lua_State* pState);

    bool IsScriptsTurn() const { return m_bScripts; }

    // lua_pcall with the turn the script's for the call. The turn is given back as it
    // was also when an error unwound past native calls that had taken it.
    int ProtectedCall(int iArgs, int iResults, int iHandler);

    // Pushes a function that, called protected, makes StepIfDue's checks for what was
    // allocated while the collector was held; false (nothing pushed) when no step is
    // due or script code is running.
    bool PushCollect();

    // On script code's turn, in L (a thread of the state, running): makes Lua's own
    // check of its collector while a step is due, at most once for each allocation
    // made while the collector was held, as Lua would have checked at them (at least
    // once). A finalizer it runs runs in L, and its error is raised in L. For a
    // native function to call once its work is done and its results pushed, as a Lua
    // function pushing them would have stepped.
    void StepIfDue(lua_State* L)
    {
        if (IsStepDue())
            StepWhileDue(L);
    }

    // Content's debug hooks beside the engine's own (see bV_ScriptHooks).
    bV_ScriptHooks& Hooks() { return m_hooks; }

    // Engine code's turn for its scope (a native function that script code called, the
    // error reporter); the turn before it comes back at its end.
    class NativeCall
    {
    public:
        explicit NativeCall(bV_ScriptTurn& turn);
        ~NativeCall() { m_turn.Give(m_bWasScripts); }

        NativeCall(const NativeCall&) = delete;
        NativeCall& operator=(const NativeCall&) = delete;

    private:
        bV_ScriptTurn& m_turn;
        bool m_bWasScripts;
    };

private:
    void Give(bool bScripts)
    {
        if (bScripts == m_bScripts)
            return;
        m_bScripts = bScripts;
        if (bScripts)
            Release();
        else
            Hold();
    }
    void Hold();
    void Release();
    // Whether Lua would step at its next allocation.
    bool IsStepDue() const
    {
        return !m_pThreshold || *m_pInUse >= (m_bScripts ? *m_pThreshold : m_nThreshold);
    }
    void StepWhileDue(lua_State* L);
    static void* Allocate(void* pTurn, void* pBlock, size_t nOld, size_t nNew);
    static int StepIfDueProtected(lua_State* L);

    lua_State* m_pState;
    // Lua's own fields (see bV_LuaPrivate); null where the library keeps them elsewhere.
    size_t* m_pThreshold;
    const size_t* m_pInUse;
    bool m_bScripts = true;
    // While held: the threshold at which Lua would step, to give back.
    size_t m_nThreshold = 0;
    // The blocks allocated or grown since the collector was last held.
    size_t m_nHeldAllocations = 0;
    bV_ScriptHooks m_hooks;
};
