// "bv.strings." script functions over the engine's string table.

#include "core/strings/bV_StringScriptFunctions.h"

#include "core/script/bV_ScriptArgs.h"
#include "core/script/bV_ScriptHub.h"
#include "core/strings/bV_StringTable.h"

namespace
{
constexpr unsigned kInsertCount = 5;

// Up to five further arguments are inserted as texts; missing ones are empty. Without a
// string table the id comes back, as for an unknown id.
void Get(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_ScriptArgs in(args, "bv.strings.Get");
    std::string sId;
    if (!in.Text(0, "string id", sId))
        return;
    std::string aInserts[kInsertCount];
    for (unsigned i = 0; i < kInsertCount; ++i)
        if (const bV_Data* pInsert = in.Optional(i + 1))
            aInserts[i] = pInsert->ToString();
    const bV_StringTable* pStrings = GetStringTable();
    results.PushString(pStrings ? pStrings->Get(sId, aInserts[0], aInserts[1], aInserts[2], aInserts[3], aInserts[4])
                                : sId);
}

void Load(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.strings.Load");
    std::string sName;
    if (in.Text(0, "table name", sName) && GetStringTable())
        GetStringTable()->Load(sName);
}
} // namespace

void RegisterEngineStringScriptFunctions()
{
    RegisterScriptFunction("bv.strings.Get; StringGet", Get);
    RegisterScriptFunction("bv.strings.Load; StringLoad", Load);
}
