/*
 * Makes its own script hub the current one and registers every script function, so scripts run
 * against this test's hub. Handlers from Recorder append entries to the Lua table "events", which
 * Run resets. Flush runs the hub's deferred calls, then reads and empties the table.
 */
#include "support/ScriptedScene.h"

#include <gtest/gtest.h>

#include <memory>

#include "assembly/InitEngine.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectEvent.h"

ScriptedScene::ScriptedScene()
{
    bV_ScriptHub::Set(&m_hub);
    RegisterAllScriptFunctions();
    Run("events = {}");
}

// The scene goes first (its objects may queue calls); the hub is then no longer current.
ScriptedScene::~ScriptedScene()
{
    bV_ScriptHub::Set(nullptr);
}

bV_DataScriptFunction ScriptedScene::Recorder(const std::string& sWhat)
{
    // sWhat goes into a single-quoted Lua literal as it stands, so it must not contain a quote.
    return m_hub.CompileFunction("events[#events + 1] = '" + sWhat + ":' .. bv_params.sender");
}

void ScriptedScene::RecordEvents(bV_Object* pObject)
{
    bV_DataTable handlers;
    for (const char* sKey : kObjectEventKeys)
        handlers.Set(sKey, new bV_DataScriptFunction(Recorder(std::string(sKey).substr(6))));
    pObject->SetProperties(handlers);
}

void ScriptedScene::Run(const std::string& sCode)
{
    // A failed ASSERT_TRUE returns only from Run, not from the calling test.
    ASSERT_TRUE(m_hub.Execute(m_hub.CompileFunction(sCode), nullptr)) << sCode;
}

std::unique_ptr<bV_Data> ScriptedScene::Eval(const std::string& sExpression)
{
    // The parentheses keep only the expression's first value, and __eval is cleared afterwards so
    // it does not stay in the globals.
    Run("__eval = (" + sExpression + ")");
    std::unique_ptr<bV_Data> pValue(m_hub.GetGlobal("__eval"));
    Run("__eval = nil");
    return pValue;
}

std::vector<std::string> ScriptedScene::Flush()
{
    m_hub.FlushDeferredCalls();
    std::vector<std::string> vEvents = Events();
    Run("events = {}");
    return vEvents;
}

std::vector<std::string> ScriptedScene::Events()
{
    std::vector<std::string> vEvents;
    const std::unique_ptr<bV_Data> pEvents(m_hub.GetGlobal("events"));
    // A value of "events" that is not an array gives an empty list.
    if (const bV_DataArray* pArray = pEvents->AsArray())
        for (const auto& pEvent : *pArray)
            vEvents.push_back(pEvent->ToString());
    return vEvents;
}
