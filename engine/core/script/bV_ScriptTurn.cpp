#include "core/script/bV_ScriptTurn.h"

#include <lua.hpp>

int bV_ScriptTurn::ProtectedCall(int iArgs, int iResults, int iHandler)
{
    const bool bWasScripts = m_bScripts;
    m_bScripts = true;
    const int iStatus = lua_pcall(m_pState, iArgs, iResults, iHandler);
    m_bScripts = bWasScripts;
    return iStatus;
}
