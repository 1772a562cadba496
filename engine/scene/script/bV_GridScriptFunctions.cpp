// "bv.obj.grid." script functions. They act only on grid objects, and grid objects do
// not exist yet: every object named to them is logged as being of the wrong type.

#include "core/script/bV_ScriptHub.h"
#include "scene/object/bV_Object.h"
#include "scene/script/bV_EngineScriptFunctions.h"
#include "scene/script/bV_ObjectArgs.h"

namespace
{
void RefuseObject(const bV_DataArray& args, const char* sFunction)
{
    const bV_ScriptArgs in(args, sFunction);
    if (const bV_Object* pObject = ObjectArg(in, 0))
        LogWrongObjectType(in, *pObject, "grid");
}

void Set(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    RefuseObject(args, "bv.obj.grid.Set");
}

void SetImage(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    RefuseObject(args, "bv.obj.grid.SetImage");
}

void Play(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    RefuseObject(args, "bv.obj.grid.Play");
}

void Stop(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    RefuseObject(args, "bv.obj.grid.Stop");
}

void Pause(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    RefuseObject(args, "bv.obj.grid.Pause");
}
} // namespace

void RegisterGridScriptFunctions()
{
    RegisterScriptFunction("bv.obj.grid.Set; GridSet", Set);
    RegisterScriptFunction("bv.obj.grid.SetImage; GridSetImage", SetImage);
    RegisterScriptFunction("bv.obj.grid.Play; GridPlay", Play);
    RegisterScriptFunction("bv.obj.grid.Stop; GridStop", Stop);
    RegisterScriptFunction("bv.obj.grid.Pause; GridPause", Pause);
}
