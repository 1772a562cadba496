// "bv.obj.anim." script functions: play, stop and pause "anim" objects and attach their
// children to the parts of a timeline. They act only on objects whose type name is
// exactly "anim" and that have something to play; any other call does nothing.

#include "effects/anim/bV_AnimScriptFunctions.h"

#include "core/script/bV_ScriptHub.h"
#include "effects/anim/bV_Animation.h"
#include "scene/object/bV_ObjectRegistry.h"

namespace
{
bV_Animation* AnimationArg(const bV_DataArray& args)
{
    const bV_Data* pName = args.At(0);
    bV_Object* pObject = pName ? FindObjectByName(pName->ToString()) : nullptr;
    if (!pObject || pObject->GetTypeName() != "anim")
        return nullptr;
    auto* pAnimation = dynamic_cast<bV_Animation*>(pObject);
    return pAnimation && pAnimation->GetImpl() ? pAnimation : nullptr;
}

std::string TextArg(const bV_DataArray& args, unsigned uIndex)
{
    const bV_Data* pValue = args.At(uIndex);
    return pValue ? pValue->ToString() : std::string();
}

// A script function as it is; any other value is Lua code to compile; none (or nil) is
// no trigger.
bV_DataScriptFunction TriggerArg(const bV_DataArray& args, unsigned uIndex)
{
    const bV_Data* pValue = args.At(uIndex);
    if (!pValue || pValue->GetType() == Data_Null)
        return bV_DataScriptFunction();
    if (pValue->GetType() == Data_ScriptFunction)
        return *static_cast<const bV_DataScriptFunction*>(pValue);
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    return pHub ? pHub->CompileFunction(pValue->ToString()) : bV_DataScriptFunction();
}

void Play(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_Animation* pAnimation = AnimationArg(args))
        pAnimation->Play(TextArg(args, 1), TriggerArg(args, 2));
}

void Stop(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_Animation* pAnimation = AnimationArg(args))
        pAnimation->GetImpl()->Stop();
}

void Pause(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    bV_Animation* pAnimation = AnimationArg(args);
    const bV_Data* pValue = args.At(1);
    if (pAnimation && pValue)
        pAnimation->GetImpl()->Pause(pValue->ToInt() > 0);
}

void AttachChildToObj(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_Animation* pAnimation = AnimationArg(args))
        pAnimation->GetImpl()->AttachChildToObj(TextArg(args, 1), TextArg(args, 2));
}
} // namespace

void RegisterAnimScriptFunctions()
{
    RegisterScriptFunction("bv.obj.anim.Play; AnimPlay", Play);
    RegisterScriptFunction("bv.obj.anim.Stop; AnimStop", Stop);
    RegisterScriptFunction("bv.obj.anim.Pause; AnimPause", Pause);
    RegisterScriptFunction("bv.obj.anim.AttachChildToObj; AnimAttachChildToObj", AttachChildToObj);
}
