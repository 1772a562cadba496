#pragma once

struct lua_State;

// Whose turn it is in the engine's Lua state: script code's or engine code's.
//
// Engine code holds objects by plain pointer while it allocates in Lua (it compiles a
// string callback, builds a table, names a global), and any allocation may run a
// finalizer: a userdata's __gc, which content writes to delete the object a handle
// stands for. A bv. call made while it is engine code's turn comes from such Lua code,
// which the engine did not call; the call waits for the next flush (bV_ScriptHub::
// Defer), when nothing is half done, and answers nothing. Script code that the engine
// runs has the turn until it returns, so the calls it makes run at once, a finalizer's
// among them.
//
// It is engine code's turn whenever no script code runs: bv. functions, module and
// level builds and every other engine path are covered without being marked.
class bV_ScriptTurn
{
public:
    explicit bV_ScriptTurn(lua_State* pState)
        : m_pState(pState)
    {
    }

    bV_ScriptTurn(const bV_ScriptTurn&) = delete;
    bV_ScriptTurn& operator=(const bV_ScriptTurn&) = delete;

    bool IsScriptsTurn() const { return m_bScripts; }

    // lua_pcall with the turn the script's for the call. The turn is given back as it
    // was also when an error unwound past native calls that had taken it.
    int ProtectedCall(int iArgs, int iResults, int iHandler);

    // Engine code's turn for the scope of a native call that script code made.
    class NativeCall
    {
    public:
        explicit NativeCall(bV_ScriptTurn& turn)
            : m_turn(turn)
        {
            m_turn.m_bScripts = false;
        }
        ~NativeCall() { m_turn.m_bScripts = true; }

        NativeCall(const NativeCall&) = delete;
        NativeCall& operator=(const NativeCall&) = delete;

    private:
        bV_ScriptTurn& m_turn;
    };

private:
    lua_State* m_pState;
    bool m_bScripts = false;
};
