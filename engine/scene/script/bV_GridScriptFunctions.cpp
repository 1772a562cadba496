// "bv.obj.grid." script functions. They act only on objects whose type name is exactly
// "grid"; other objects are left alone.

#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "scene/grid/bV_Grid.h"
#include "scene/script/bV_EngineScriptFunctions.h"
#include "scene/script/bV_ObjectArgs.h"

namespace
{
bV_Grid* GridArg(const bV_ScriptArgs& in)
{
    bV_Object* pObject = ObjectArg(in, 0);
    return pObject && pObject->GetTypeName() == "grid" ? dynamic_cast<bV_Grid*>(pObject) : nullptr;
}

// Arguments: grid, keyframe, list of (vertex index, {pos_x, pos_y, tu, tv}) taken two
// elements at a time. A pair without its table is reported and skipped.
void Set(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.grid.Set");
    bV_Grid* pGrid = GridArg(in);
    const bV_Data* pFrame = pGrid ? in.Required(1, "keyframe") : nullptr;
    const bV_DataArray* pList = nullptr;
    if (!pFrame || !in.List(2, "vertices", pList) || !pList)
        return;
    for (unsigned k = 0; k < pList->Count(); k += 2)
    {
        const bV_Data* pValues = pList->At(k + 1);
        if (!pValues || !pValues->AsTable())
        {
            Log("Error: bv.obj.grid.Set: vertex %d has no table of values", pList->At(k)->ToInt());
            continue;
        }
        pGrid->SetVertex(pFrame->ToInt(), pList->At(k)->ToInt(), *pValues->AsTable());
    }
}

// Arguments: grid, optional keyframe, optional texture path.
void SetImage(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.grid.SetImage");
    bV_Grid* pGrid = GridArg(in);
    if (!pGrid)
        return;
    if (const bV_Data* pFrame = in.Optional(1))
        pGrid->SetFrame(pFrame->ToInt());
    if (const bV_Data* pPath = in.Optional(2))
        pGrid->SetTexturePath(pPath->ToString());
}

void Play(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.grid.Play");
    if (bV_Grid* pGrid = GridArg(in))
        pGrid->Play(in.Function(1));
}

void Stop(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.grid.Stop");
    if (bV_Grid* pGrid = GridArg(in))
        pGrid->Stop();
}

// A value of 1 or more pauses, a smaller one resumes.
void Pause(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.grid.Pause");
    bV_Grid* pGrid = GridArg(in);
    const bV_Data* pValue = pGrid ? in.Required(1, "value") : nullptr;
    if (pValue)
        pGrid->Pause(pValue->ToInt());
}
} // namespace

void RegisterEngineGridScriptFunctions()
{
    RegisterScriptFunction("bv.obj.grid.Set; GridSet", Set);
    RegisterScriptFunction("bv.obj.grid.SetImage; GridSetImage", SetImage);
    RegisterScriptFunction("bv.obj.grid.Play; GridPlay", Play);
    RegisterScriptFunction("bv.obj.grid.Stop; GridStop", Stop);
    RegisterScriptFunction("bv.obj.grid.Pause; GridPause", Pause);
}
