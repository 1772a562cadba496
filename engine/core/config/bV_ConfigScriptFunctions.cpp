// "bv.config." script functions. Scripts get copies: the configuration itself is
// read-only to them.

#include "core/config/bV_ConfigScriptFunctions.h"

#include "core/config/bV_Config.h"
#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptArgs.h"
#include "core/script/bV_ScriptHub.h"

namespace
{
// A missing key and one whose text is empty (a table, say) are refused alike.
void GetData(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_ScriptArgs in(args, "bv.config.GetData");
    const bV_Data* pKey = in.Optional(0);
    const std::string sKey = pKey ? pKey->ToString() : std::string();
    if (sKey.empty())
    {
        Log("Error: empty key in bv.config.GetData");
        return;
    }
    const bV_Config* pConfig = GetConfig();
    if (const bV_Data* pValue = pConfig ? pConfig->GetData(sKey) : nullptr)
        results.PushClone(pValue);
}
} // namespace

void RegisterEngineConfigScriptFunctions()
{
    RegisterScriptFunction("bv.config.GetData", GetData);
}
