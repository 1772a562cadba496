// "bv.dbg." script functions: what scripts tell the developer.

#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "scene/script/bV_EngineScriptFunctions.h"

namespace
{
// The text goes to the log as it is: a percent sign in it is no format.
void Trace(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (const bV_Data* pText = args.At(0))
        WriteLogLine(pText->ToString());
}
} // namespace

void RegisterDebugScriptFunctions()
{
    RegisterScriptFunction("bv.dbg.Trace; DbgTrace", Trace);
}
