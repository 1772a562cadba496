// "bv.cursor." script functions. Cursors are numbered from 0 in the order they were
// loaded. Before the platform engine has made the cursor manager, the position reads
// as 0 and the rest does nothing.

#include "platform/cursor/bV_CursorScriptFunctions.h"

#include "core/script/bV_ScriptArgs.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/cursor/bV_Cursor.h"

namespace
{
void Set(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.cursor.Set");
    const bV_Data* pIndex = in.Required(0, "cursor index");
    if (pIndex && bV_Cursor::Get())
        bV_Cursor::Get()->Select(pIndex->ToInt());
}

void PosX(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_Cursor* pCursor = bV_Cursor::Get();
    results.PushInt(pCursor ? static_cast<int32_t>(pCursor->GetPosition().x) : 0);
}

void PosY(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_Cursor* pCursor = bV_Cursor::Get();
    results.PushInt(pCursor ? static_cast<int32_t>(pCursor->GetPosition().y) : 0);
}

// A left-out kind is 0: no system cursor.
void Load(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.cursor.Load");
    std::string sName;
    if (!in.Text(0, "cursor name", sName))
        return;
    const bV_Data* pKind = in.Optional(1);
    if (bV_Cursor* pCursor = bV_Cursor::Get())
        pCursor->Load(sName, pKind ? pKind->ToInt() : 0);
}

void SetSystem(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.cursor.SetSystem");
    const bV_Data* pFlag = in.Required(0, "system cursor");
    if (pFlag && bV_Cursor::Get())
        bV_Cursor::Get()->SetSystem(pFlag->ToBool());
}

void GetSystem(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_Cursor* pCursor = bV_Cursor::Get();
    results.PushBool(pCursor && pCursor->IsSystem());
}
} // namespace

void RegisterEngineCursorScriptFunctions()
{
    RegisterScriptFunction("bv.cursor.Set; SetCursor", Set);
    RegisterScriptFunction("bv.cursor.PosX; CursorPosX", PosX);
    RegisterScriptFunction("bv.cursor.PosY; CursorPosY", PosY);
    RegisterScriptFunction("bv.cursor.Load; CursorLoad", Load);
    RegisterScriptFunction("bv.cursor.SetSystem; CursorSetSystem", SetSystem);
    RegisterScriptFunction("bv.cursor.GetSystem; CursorGetSystem", GetSystem);
}
