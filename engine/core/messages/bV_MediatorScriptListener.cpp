/*
 * Implements script subscriptions. Delivery hands the script hub the message name and a copy of
 * the payload. Equality falls back to Lua raw equality when two wrappers hold different callable
 * objects.
 */
#include "core/messages/bV_Mediator.h"

#include "core/script/bV_LuaScript.h"
#include "core/script/bV_ScriptHub.h"

bV_Mediator::ScriptListener::ScriptListener(const bV_DataScriptFunction& fn)
    : m_fn(fn)
{
}

void bV_Mediator::ScriptListener::Notify(const bV_MessageId* pId, bV_DataTable* pPayload)
{
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    // Without a script hub the delivery is silently dropped.
    if (!pHub)
        return;
    // The script gets a copy: what it writes does not reach the sender.
    bV_DataArray args;
    args.PushString(pId->GetName());
    // A null payload becomes an empty table, so the script always receives a table as its second
    // argument.
    args.Push(pPayload ? pPayload->Clone() : new bV_DataTable());
    pHub->Execute(m_fn, &args);
}

bool bV_Mediator::ScriptListener::IsEqual(const ListenerInterface& other) const
{
    if (other.GetType() != kType)
        return false;
    const auto pMine = m_fn.GetCallable();
    const auto pTheirs = static_cast<const ScriptListener&>(other).m_fn.GetCallable();
    // The same callable object counts as equal without asking Lua.
    if (pMine == pTheirs)
        return true;
    const auto* pMyScript = dynamic_cast<const bV_LuaScript*>(pMine.get());
    const auto* pTheirScript = dynamic_cast<const bV_LuaScript*>(pTheirs.get());
    // Both callables must be Lua scripts; two different non-Lua callables never compare equal.
    return pMyScript && pTheirScript && pMyScript->IsSameValue(*pTheirScript);
}
