// "bv.obj.anim." script functions: play, stop and pause "anim" objects and attach their
// children to the parts of a timeline. They act only on objects whose type name is
// exactly "anim" and that have something to play; any other call does nothing.

#include "effects/anim/bV_AnimScriptFunctions.h"

#include "core/script/bV_ScriptHub.h"
#include "effects/anim/bV_Animation.h"
#include "scene/script/bV_ObjectArgs.h"

namespace
{
bV_Animation* AnimationArg(const bV_ScriptArgs& in)
{
    bV_Object* pObject = ObjectArg(in, 0);
    if (!pObject || pObject->GetTypeName() != "anim")
        return nullptr;
    auto* pAnimation = dynamic_cast<bV_Animation*>(pObject);
    return pAnimation && pAnimation->GetImpl() ? pAnimation : nullptr;
}

// A Flash timeline plays without a function name, so a missing name is none; a value
// that is no text is logged.
bool FunctionNameArg(const bV_ScriptArgs& in, std::string& sName)
{
    const bV_Data* pValue = in.Optional(1);
    if (!pValue)
        return true;
    return in.Text(1, "animation function", sName);
}

void Play(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.anim.Play");
    bV_Animation* pAnimation = AnimationArg(in);
    std::string sFunction;
    if (pAnimation && FunctionNameArg(in, sFunction))
        pAnimation->Play(sFunction, in.Function(2));
}

void Stop(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.anim.Stop");
    if (bV_Animation* pAnimation = AnimationArg(in))
        pAnimation->GetImpl()->Stop();
}

void Pause(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.anim.Pause");
    bV_Animation* pAnimation = AnimationArg(in);
    const bV_Data* pValue = pAnimation ? in.Number(1, "value") : nullptr;
    if (pValue)
        pAnimation->GetImpl()->Pause(pValue->ToInt() > 0);
}

void AttachChildToObj(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.anim.AttachChildToObj");
    bV_Animation* pAnimation = AnimationArg(in);
    std::string sChild, sObjectId;
    if (pAnimation && in.Text(1, "child name", sChild) && in.Text(2, "object id", sObjectId))
        pAnimation->GetImpl()->AttachChildToObj(sChild, sObjectId);
}
} // namespace

void RegisterAnimScriptFunctions()
{
    RegisterScriptFunction("bv.obj.anim.Play; AnimPlay", Play);
    RegisterScriptFunction("bv.obj.anim.Stop; AnimStop", Stop);
    RegisterScriptFunction("bv.obj.anim.Pause; AnimPause", Pause);
    RegisterScriptFunction("bv.obj.anim.AttachChildToObj; AnimAttachChildToObj", AttachChildToObj);
}
