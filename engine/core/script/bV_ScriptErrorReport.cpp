#include "core/script/bV_ScriptErrorReport.h"

#include "core/log/bV_Log.h"
#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptHub.h"
#include "core/script/bV_ScriptTurn.h"

#include <lua.hpp>

#include <cstdint>

namespace
{
int32_t TruncateToInt(lua_Number dValue)
{
    if (dValue >= -2147483648.0 && dValue < 2147483648.0)
        return static_cast<int32_t>(dValue);
    return INT32_MIN;
}

// A local's name as a key that a reader of the report can use as an identifier:
// "(*temporary)" becomes "lb_asterisktemporary_rb".
std::string LocalKey(const char* sName)
{
    std::string sKey;
    for (const char* p = sName; *p; ++p)
    {
        switch (*p)
        {
        case '(':
            sKey += "lb_";
            break;
        case ')':
            sKey += "_rb";
            break;
        case '*':
            sKey += "asterisk";
            break;
        case ' ':
            break;
        default:
            sKey += *p;
            break;
        }
    }
    return sKey;
}

void DescribeLevel(lua_State* L, lua_Debug& ar, bV_DataTable& level)
{
    lua_getinfo(L, "nSl", &ar);
    level.SetString("funcname", ar.name ? ar.name : "unknown");
    level.SetString("runtype", ar.what);
    level.SetString("chunkname", ar.source);
    level.SetInt("line", ar.currentline);
    bV_DataTable* pLocals = level.NewTable("locals");
    // Each value is popped again before the next is asked for: the slots of the running
    // C function reach up to the current top, so the walk ends only while it holds still.
    const char* sName = nullptr;
    for (int i = 1; lua_checkstack(L, 1) && (sName = lua_getlocal(L, &ar, i)) != nullptr; ++i)
        pLocals->Set(LocalKey(sName), bV_ScriptHub::ToData(L));
}

void LineHook(lua_State* L, lua_Debug* /*pAr*/);

// True while a report is being delivered. A script listening to reports that fails
// itself would otherwise raise a report inside the report, each carrying the one before
// it among its locals, without end; its failure is still logged by the call that ran it.
bool g_bDelivering = false;

// A module name and a line number in the running function's first two stack slots mark
// a script breakpoint; anything else is a crash.
bool IsBreakpoint(lua_State* L)
{
    return lua_type(L, 1) == LUA_TSTRING && lua_type(L, 2) == LUA_TNUMBER;
}

void BuildAndSendReport(lua_State* L, bool bBreakpoint)
{
    bV_DataTable report;
    int iFirstLevel = 0;
    if (bBreakpoint)
    {
        size_t nLength = 0;
        const char* sModule = lua_tolstring(L, 1, &nLength);
        report.SetString("module", std::string(sModule, nLength));
        report.SetInt("line", TruncateToInt(lua_tonumber(L, 2)));
        iFirstLevel = 1;
    }
    else
    {
        report.SetString("crash", "1");
    }

    bV_DataArray* pCallStack = report.NewArray("callstack");
    lua_Debug ar;
    for (int iLevel = iFirstLevel; lua_getstack(L, iLevel, &ar) != 0; ++iLevel)
        DescribeLevel(L, ar, *pCallStack->PushNewTable());

    bV_Mediator* pMediator = bV_Mediator::GetMediator();
    if (!pMediator)
        return;
    g_bDelivering = true;
    pMediator->Send(Event_Brimvault_ScriptHub_Script_Error, &report);
    g_bDelivering = false;
}

// A breakpoint starts the line hook. That and the report are engine code's work, done on
// engine code's turn: the collector is held while it reads the failed call's locals and hands
// them on, so no finalizer runs inside it (see bV_ScriptTurn). The listeners it calls
// are script code again, run in the main thread with content's hooks set aside there:
// content's hooks see and count the scripts' work, not the engine's report.
void SendReport(lua_State* L)
{
    if (g_bDelivering)
        return;
    const bool bBreakpoint = IsBreakpoint(L);
    bV_ScriptTurn* pTurn = bV_ScriptTurn::Of(L);
    if (!pTurn)
    {
        if (bBreakpoint)
            lua_sethook(L, LineHook, LUA_MASKLINE, 0);
        BuildAndSendReport(L, bBreakpoint);
        return;
    }
    const bV_ScriptTurn::NativeCall call(*pTurn);
    if (bBreakpoint)
        pTurn->Hooks().WatchLines(L, LineHook);
    const bV_ScriptHooks::Aside aside(pTurn->Hooks());
    BuildAndSendReport(L, bBreakpoint);
}

int LogPanic(lua_State* L)
{
    const char* sError = lua_tostring(L, -1);
    Log("Error: a script error outside any protected call ends the game: %s", sError ? sError : "");
    return 0;
}

void LineHook(lua_State* L, lua_Debug* /*pAr*/)
{
    const int iTop = lua_gettop(L);
    SendReport(L);
    lua_settop(L, iTop);
}
}

int ReportScriptError(lua_State* L)
{
    SendReport(L);
    lua_settop(L, 1);
    return 1;
}

void LogUnprotectedScriptErrors(lua_State* L)
{
    lua_atpanic(L, LogPanic);
}

std::string DescribeCallStack(lua_State* L)
{
    std::string sStack;
    lua_Debug ar;
    for (int iLevel = 0; lua_getstack(L, iLevel, &ar) != 0; ++iLevel)
    {
        lua_getinfo(L, "nSl", &ar);
        sStack += std::string(ar.what) + "\t" + ar.source + "\t" + (ar.name ? ar.name : "unknown") + "\t" +
                  std::to_string(ar.currentline) + "\t\n";
    }
    return sStack;
}
