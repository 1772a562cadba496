// "bv.obj.vid." script functions. They act only on objects whose type name is exactly
// "video"; other objects are left alone.

#include "core/script/bV_ScriptHub.h"
#include "scene/script/bV_EngineScriptFunctions.h"
#include "scene/script/bV_ObjectArgs.h"
#include "scene/video/bV_Video.h"

namespace
{
bV_Video* VideoArg(const bV_ScriptArgs& in)
{
    bV_Object* pObject = ObjectArg(in, 0);
    return pObject && pObject->GetTypeName() == "video" ? dynamic_cast<bV_Video*>(pObject) : nullptr;
}

void Play(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.vid.Play");
    if (bV_Video* pVideo = VideoArg(in))
        pVideo->Play(in.Function(1));
}

void Stop(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.vid.Stop");
    if (bV_Video* pVideo = VideoArg(in))
        pVideo->Stop();
}

// A value above 0 pauses, any other resumes.
void Pause(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.vid.Pause");
    bV_Video* pVideo = VideoArg(in);
    const bV_Data* pValue = pVideo ? in.Required(1, "value") : nullptr;
    if (pValue)
        pVideo->Pause(pValue->ToInt() > 0);
}
} // namespace

void RegisterEngineVideoScriptFunctions()
{
    RegisterScriptFunction("bv.obj.vid.Play; VidPlay", Play);
    RegisterScriptFunction("bv.obj.vid.Stop; VidStop", Stop);
    RegisterScriptFunction("bv.obj.vid.Pause; VidPause", Pause);
}
