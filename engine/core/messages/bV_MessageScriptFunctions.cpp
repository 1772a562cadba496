// "bv.msg." script functions. A message is named by its text; a name met for the first
// time becomes a new message.

#include "core/messages/bV_MessageScriptFunctions.h"

#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptArgs.h"
#include "core/script/bV_ScriptHub.h"

namespace
{
// The caller's table is copied, so what listener objects write into the payload reaches
// the caller only through the table returned. A payload comes back even when nothing
// could be sent.
void Send(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_ScriptArgs in(args, "bv.msg.Send");
    const bV_Data* pGiven = in.Optional(1);
    bV_DataTable* pPayload = pGiven && pGiven->AsTable() ? new bV_DataTable(*pGiven->AsTable()) : new bV_DataTable();
    results.Push(pPayload);
    std::string sName;
    bV_Mediator* pMediator = bV_Mediator::GetMediator();
    if (in.Text(0, "message name", sName) && pMediator)
        pMediator->Send(pMediator->GetOrCreateId(sName), pPayload);
}

void Subscribe(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.msg.Subscribe");
    std::string sName;
    bV_Mediator* pMediator = bV_Mediator::GetMediator();
    if (in.Text(0, "message name", sName) && in.Required(1, "listener") && pMediator)
        pMediator->SubscribeScript(sName, in.Function(1));
}

void Unsubscribe(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.msg.Unsubscribe");
    std::string sName;
    bV_Mediator* pMediator = bV_Mediator::GetMediator();
    if (in.Text(0, "message name", sName) && in.Required(1, "listener") && pMediator)
        pMediator->UnsubscribeScript(sName, in.Function(1));
}
} // namespace

void RegisterEngineMessageScriptFunctions()
{
    RegisterScriptFunction("bv.msg.Send; MsgSend; SendMessage", Send);
    RegisterScriptFunction("bv.msg.Subscribe; MsgSubscribe", Subscribe);
    RegisterScriptFunction("bv.msg.Unsubscribe; MsgUnsubscribe", Unsubscribe);
}
