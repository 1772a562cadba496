// "bv.obj.vid." script functions. They act only on video objects, and video objects do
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
        LogWrongObjectType(in, *pObject, "video");
}

void Play(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    RefuseObject(args, "bv.obj.vid.Play");
}

void Stop(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    RefuseObject(args, "bv.obj.vid.Stop");
}

void Pause(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    RefuseObject(args, "bv.obj.vid.Pause");
}
} // namespace

void RegisterVideoScriptFunctions()
{
    RegisterScriptFunction("bv.obj.vid.Play; VidPlay", Play);
    RegisterScriptFunction("bv.obj.vid.Stop; VidStop", Stop);
    RegisterScriptFunction("bv.obj.vid.Pause; VidPause", Pause);
}
