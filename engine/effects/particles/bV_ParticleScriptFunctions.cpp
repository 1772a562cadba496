// "bv.obj.ps." script functions. They act only on objects whose type name is exactly
// "partsys" (types derived by the game answer other names and are left alone) and do
// nothing on a system without implementation. Flags count only as the value 1: any other
// value, none, nil, a table or a function among them, is false.

#include "effects/particles/bV_ParticleScriptFunctions.h"

#include "core/script/bV_ScriptHub.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "scene/script/bV_ObjectArgs.h"

namespace
{
bV_PartSysImpl* SystemArg(const bV_ScriptArgs& in)
{
    bV_Object* pObject = ObjectArg(in, 0);
    if (!pObject || pObject->GetTypeName() != "partsys")
        return nullptr;
    auto* pSystem = dynamic_cast<bV_ParticleSystem*>(pObject);
    return pSystem ? pSystem->GetImpl() : nullptr;
}

void SetMaskObj(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.ps.SetMaskObj");
    bV_PartSysImpl* pImpl = SystemArg(in);
    bV_Object* pMask = pImpl ? ObjectArg(in, 1, "mask object") : nullptr;
    if (pMask)
        pImpl->SetMaskObject(pMask);
}

void Start(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.ps.Start");
    if (bV_PartSysImpl* pImpl = SystemArg(in))
        pImpl->Start();
}

void Pause(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.ps.Pause");
    if (bV_PartSysImpl* pImpl = SystemArg(in))
        pImpl->SetPause(in.IntOr(1, 0) == 1);
}

void Stop(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.ps.Stop");
    if (bV_PartSysImpl* pImpl = SystemArg(in))
        pImpl->Stop(in.IntOr(1, 0) == 1);
}

void Restart(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.ps.Restart");
    if (bV_PartSysImpl* pImpl = SystemArg(in))
    {
        pImpl->Stop(true);
        pImpl->Start();
    }
}
} // namespace

void RegisterParticleScriptFunctions()
{
    RegisterScriptFunction("bv.obj.ps.SetMaskObj; PartSysSetMaskObj", SetMaskObj);
    RegisterScriptFunction("bv.obj.ps.Start; PartSysStart", Start);
    RegisterScriptFunction("bv.obj.ps.Pause; PartSysPause", Pause);
    RegisterScriptFunction("bv.obj.ps.Stop; PartSysStop", Stop);
    RegisterScriptFunction("bv.obj.ps.Restart; PartSysRestart", Restart);
}
