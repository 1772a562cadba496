// "bv.mod." script functions over the module loader.

#include "scene/module/bV_ModuleScriptFunctions.h"

#include "core/script/bV_ScriptArgs.h"
#include "core/script/bV_ScriptHub.h"
#include "scene/module/bV_Module.h"

namespace
{
void Load(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.mod.Load");
    std::string sPath;
    if (in.Text(0, "module path", sPath))
        LoadModule(sPath);
}

// Arguments: path, attach (only a true flag attaches), instance prefix (any text, number
// or flag; empty otherwise). Returns the module's public table, nil when it did not load.
void LoadInstance(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_ScriptArgs in(args, "bv.mod.LoadInstance");
    std::string sPath;
    if (!in.Text(0, "module path", sPath))
        return;
    const bV_Data* pAttach = in.Optional(1);
    const bool bAttach = pAttach && pAttach->GetType() == Data_Bool && pAttach->ToBool();
    const bV_Data* pPrefix = in.Optional(2);
    const std::string sPrefix = pPrefix && IsScalarData(*pPrefix) ? pPrefix->ToString() : std::string();
    auto* pPublic = new bV_DataScriptFunction();
    results.Push(pPublic);
    LoadModuleInstance(*pPublic, sPath, bAttach, sPrefix);
}
} // namespace

void RegisterEngineModuleScriptFunctions()
{
    RegisterScriptFunction("bv.mod.Load; ModLoad", Load);
    RegisterScriptFunction("bv.mod.LoadInstance", LoadInstance);
}
