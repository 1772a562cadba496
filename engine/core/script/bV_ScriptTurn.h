#pragma once

#include <cstddef>
#include <vector>

struct lua_State;
struct lua_Debug;

// Whose turn it is in a Lua state, script code's or engine code's, and with it when
// Lua's collector runs.
//
// Lua calls a userdata's finalizer (its __gc: content code, often written to delete the
// object a handle stands for) unprotected, at whatever allocation the collector steps
// at. Engine code allocates in Lua while it holds objects by plain pointer (it compiles
// a string callback, builds an argument table, names a global), mostly with no
// protected call around it: a finalizer there could delete what it holds, and its error
// would jump over C++ frames or end the program. So Lua never steps the collector on
// its own here: it stands stopped for good, and the turn steps it where only script
// code can be running:
// - at a count event (every thousand instructions) of script code, in whichever thread
//   runs it (the main thread or any coroutine), by what was allocated since the last
//   step, native calls included, at Lua's own pace (its pause and step multiplier). A
//   finalizer so runs in the thread that runs, and its error ends that thread's script
//   as any error there would: a coroutine's resume answers false to its caller;
// - at the owner's Collect (the script hub at its flush), where nothing is held;
// - at a script's own collectgarbage("collect") or ("step").
// While a finalizer runs (inside a step), the collector waits, as Lua's own does, until
// the heap has doubled, whatever thread the finalizer resumes: finalizers do not nest.
//
// Lua has one debug hook per thread and copies it into each coroutine made. The turn's
// hook is on every thread; content's debug.sethook and debug.gethook are served through
// it, so a content hook (a watchdog, a profiler), the error reporter's line hook and the
// count events run side by side, and gethook answers what content set.
//
// A script may stop the collector itself (collectgarbage "stop", until "restart",
// "collect" or "step"); the turn then leaves it alone.
//
// The turn outlives its state: the state's allocator leads every thread back to it.
class bV_ScriptTurn
{
public:
    using LineHook = void (*)(lua_State* pState, lua_Debug* pAr);

    // Engine code's turn: the collector stands still from here on.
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

    // Pushes a function that, called protected, steps the collector through what was
    // allocated since its last step (and finishes a cycle that a finalizer's error cut
    // short); false (nothing pushed) when there is nothing to do, a script holds the
    // collector, or script code is running.
    bool PushCollect();

    // Replaces the state's collectgarbage, debug.sethook and debug.gethook with the
    // turn's, which serve scripts as Lua's do.
    void ServeScriptLibraries();

    // Runs pHook for every line the state's scripts execute from now on, in pThread at
    // once and in every other thread from its next count event.
    void WatchLines(lua_State* pThread, LineHook pHook);

    // Engine code's turn for its scope (a native function that script code called, the
    // error reporter); the turn before it comes back at its end.
    class NativeCall
    {
    public:
        explicit NativeCall(bV_ScriptTurn& turn);
        ~NativeCall() { m_turn.m_bScripts = m_bWasScripts; }

        NativeCall(const NativeCall&) = delete;
        NativeCall& operator=(const NativeCall&) = delete;

    private:
        bV_ScriptTurn& m_turn;
        bool m_bWasScripts;
    };

private:
    // Bytes allocated past the last step, or past the pause that follows a cycle.
    long Debt(long lInUse) const;
    void OnCount(lua_State* L);
    bool HasFinalizerDoubledTheHeap(long lInUse);
    // Steps the collector in L by iKilobytes (a full collection when negative), with L
    // as the thread its finalizers run in; a finalizer's error is raised again in L once
    // the collector stands still again. True when a cycle ended.
    bool Step(lua_State* L, int iKilobytes);
    void Arm(lua_State* L, int iContentMask, int iContentCount);
    void CallContentHook(lua_State* L, lua_Debug* pAr);
    static void* Allocate(void* pTurn, void* pBlock, size_t nOld, size_t nNew);
    static void Hook(lua_State* L, lua_Debug* pAr);
    static int RunStep(lua_State* L);
    static int StepCollector(lua_State* L);
    static int CollectGarbage(lua_State* L);
    static int SetHookForScript(lua_State* L);
    static int GetHookForScript(lua_State* L);

    lua_State* m_pState;
    bool m_bScripts = false;
    // A script stopped the collector and has not let it run again.
    bool m_bHeldByScript = false;
    // A finalizer's error cut a cycle short: the next Collect finishes it.
    bool m_bOwed = false;
    // Some thread has had a content hook.
    bool m_bContentHooks = false;
    LineHook m_pLineHook = nullptr;
    // A step under way in pThread, which had iLevels call levels inside it; the
    // finalizer it runs (told by its function) and the bytes in use when it was first
    // seen. Steps nest when a finalizer asks for one.
    struct StepUnderWay
    {
        lua_State* pThread;
        int iLevels;
        const void* pFinalized;
        long lFinalizerFrom;
    };
    std::vector<StepUnderWay> m_vSteps;
    // Bytes in use after the last step, and after the last step that ended a cycle
    // while no other has begun.
    long m_lSteppedAt = 0;
    long m_lCycleEndedAt = 0;
    int m_iPause = 200;
};
