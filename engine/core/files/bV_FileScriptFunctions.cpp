// "bv.file." script functions over the file manager, whose providers decide which
// logical paths exist and which may be reached.

#include "core/files/bV_FileScriptFunctions.h"

#include "core/files/bV_FileManager.h"
#include "core/script/bV_ScriptArgs.h"
#include "core/script/bV_ScriptHub.h"

namespace
{
void IsExist(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_ScriptArgs in(args, "bv.file.IsExist");
    std::string sPath;
    bV_FileManager* pFiles = GetFileManager();
    results.PushBool(in.Text(0, "path", sPath) && pFiles && pFiles->Exists(sPath) == 0);
}
} // namespace

void RegisterEngineFileScriptFunctions()
{
    RegisterScriptFunction("bv.file.IsExist", IsExist);
}
