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

// Every value is read through the value conversions: a nil, a table or a function is
// the function name "" (a Flash timeline plays without one), as no name is.
void Play(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.anim.Play");
    if (bV_Animation* pAnimation = AnimationArg(in))
        pAnimation->Play(in.TextOr(1, std::string()), in.Function(2));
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
    // Any value given, a nil too, pauses above 0 and resumes otherwise; a call without
    // one says nothing and is logged.
    const bV_Data* pValue = pAnimation ? in.Present(1, "value") : nullptr;
    if (pValue)
        pAnimation->GetImpl()->Pause(pValue->ToInt() > 0);
}

void AttachChildToObj(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.anim.AttachChildToObj");
    bV_Animation* pAnimation = AnimationArg(in);
    // Values are read as text: "" is an image id like any other, so a missing, nil,
    // table or function id binds the child to the image of id "". Without a child
    // name there is nothing to attach.
    const bV_Data* pChild = pAnimation ? in.Present(1, "child name") : nullptr;
    if (pChild)
        pAnimation->GetImpl()->AttachChildToObj(pChild->ToString(), in.TextOr(2, std::string()));
}
} // namespace

void RegisterAnimScriptFunctions()
{
    RegisterScriptFunction("bv.obj.anim.Play; AnimPlay", Play);
    RegisterScriptFunction("bv.obj.anim.Stop; AnimStop", Stop);
    RegisterScriptFunction("bv.obj.anim.Pause; AnimPause", Pause);
    RegisterScriptFunction("bv.obj.anim.AttachChildToObj; AnimAttachChildToObj", AttachChildToObj);
}
