#pragma once

struct lua_State;
struct lua_Debug;

// Content's debug hooks beside the engine's own line hook, the error reporter's, which
// runs in every thread once a script has called __breakpoint.
//
// Lua has one hook per thread, which a new coroutine copies from the thread that makes
// it. So that the reporter's line hook reaches every thread whatever content sets, and
// content still sees and counts only its own events and reads back only what it set,
// the state's debug.sethook and debug.gethook are served here as Lua's debug library
// serves them (the same checks and messages; the functions kept per thread as Lua keeps
// them), through one hook that calls the reporter's and content's. coroutine.create and
// coroutine.wrap note each thread they make, so that the line hook reaches threads made
// before the breakpoint, and what a new thread copied is known.
//
// Until a breakpoint the only hooks are content's, as it set them: script code that
// sets none runs with none.
class bV_ScriptHooks
{
public:
    using LineHook = void (*)(lua_State* pThread, lua_Debug* pAr);

    // bKnowsCount: whether a thread's count of instructions left can be read and
    // written (see bV_LuaPrivate).
    bV_ScriptHooks(lua_State* pState, bool bKnowsCount);

    bV_ScriptHooks(const bV_ScriptHooks&) = delete;
    bV_ScriptHooks& operator=(const bV_ScriptHooks&) = delete;

    // Replaces the state's debug.sethook, debug.gethook, coroutine.create and
    // coroutine.wrap with those of the hooks; the libraries must be open.
    void Serve();

    // Runs pHook for every line that every thread of the state runs from now on; L is
    // the running thread. The hooks must be served.
    void WatchLines(lua_State* L, LineHook pHook);

    // Sets the main thread's hooks aside for its scope, its count of instructions left
    // kept: the engine's own calls into script code made in the scope (the error
    // report's delivery to listeners, which run in the main thread) are neither seen
    // nor counted by content's hooks. A hook that a listener sets on the main thread
    // stays. Once the reporter watches lines, also when it began to inside the scope,
    // the main thread gets them again at the scope's end.
    class Aside
    {
    public:
        explicit Aside(bV_ScriptHooks& hooks);
        ~Aside();

        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;

    private:
        friend class bV_ScriptHooks;

        bV_ScriptHooks& m_hooks;
        // The scope this one is nested in, if any.
        Aside* m_pOuter;
        unsigned m_uMainHooksSet;
        void (*m_pHook)(lua_State*, lua_Debug*);
        int m_iMask;
        int m_iCount;
        int m_iLeft;
    };

private:
    // The hook content set for a thread, as a mask and a count.
    struct ContentHook
    {
        int iMask;
        int iCount;
    };

    // Each works on L, the running thread, where iThread is the stack index of a
    // thread's value.
    ContentHook ContentHookOf(lua_State* L, int iThread, lua_State* pThread);
    void NoteContentHook(lua_State* L, int iThread, const ContentHook& hook);
    void SetContentHook(lua_State* L, int iThread, lua_State* pThread, const ContentHook& hook);
    void Adopt(lua_State* L, int iThread);
    void Watch(lua_State* L, int iThread);
    // The scope that holds the main thread's hooks as content set them, while they are
    // set aside; null while they are the main thread's own.
    Aside* HoldingAside() const;
    void ServeFunction(lua_State* L, const char* sLibrary, const char* sName, int (*pFunction)(lua_State*));

    static void Hook(lua_State* L, lua_Debug* pAr);
    static void CallContentHook(lua_State* L, lua_Debug* pAr);
    static int SetHookForScript(lua_State* L);
    static int GetHookForScript(lua_State* L);
    static int CreateCoroutine(lua_State* L);
    static int WrapCoroutine(lua_State* L);

    lua_State* m_pState;
    bool m_bKnowsCount;
    LineHook m_pLineHook = nullptr;
    // How often content has set the main thread's hook.
    unsigned m_uMainHooksSet = 0;
    // The innermost scope whose main thread's hooks are set aside, if any.
    Aside* m_pAside = nullptr;
    // Lua's own function behind the functions coroutine.wrap makes.
    int (*m_pResumeWrapped)(lua_State*) = nullptr;
};
