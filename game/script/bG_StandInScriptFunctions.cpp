// Names that scripts written for handhelds and stores call: this build has none of
// those features and answers with fixed values, so the same scripts run unchanged.

#include "messages/bG_GameMessages.h"
#include "script/bG_ScriptArgs.h"
#include "script/bG_ScriptNatives.h"

namespace bG_Script
{
void Nothing(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/) {}

void AnswerFalse(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushBool(false);
}

void AnswerZero(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushInt(0);
}

void AnswerOne(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushInt(1);
}

void GetLang(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushString("en");
}

// The game's data are always here: nothing is downloaded after installation.
void ObbInit(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    results.PushString("ready");
}

// Scripts that check for updates listen for this; the build itself updates nothing.
void PerformUpdate(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    bV_DataTable payload;
    SendGameMessage(Event_PLK_Version_Check_Perform_Update, payload);
}
} // namespace bG_Script
