// "bv.obj.ps." script functions. They act only on objects whose type name is exactly
// "partsys" (types derived by the game answer other names and are left alone) and do
// nothing on a system without implementation. Flags count only as the value 1.

#include "effects/particles/bV_ParticleScriptFunctions.h"

#include "core/script/bV_ScriptHub.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "scene/object/bV_ObjectRegistry.h"

namespace
{
bV_Object* ObjectArg(const bV_DataArray& args, unsigned uIndex)
{
    const bV_Data* pName = args.At(uIndex);
    return pName ? FindObjectByName(pName->ToString()) : nullptr;
}

bV_PartSysImpl* SystemArg(const bV_DataArray& args)
{
    bV_Object* pObject = ObjectArg(args, 0);
    if (!pObject || pObject->GetTypeName() != "partsys")
        return nullptr;
    auto* pSystem = dynamic_cast<bV_ParticleSystem*>(pObject);
    return pSystem ? pSystem->GetImpl() : nullptr;
}

bool IsOne(const bV_DataArray& args, unsigned uIndex)
{
    const bV_Data* pValue = args.At(uIndex);
    return pValue && pValue->ToInt() == 1;
}

void SetMaskObj(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    bV_PartSysImpl* pImpl = SystemArg(args);
    bV_Object* pMask = ObjectArg(args, 1);
    if (pImpl && pMask)
        pImpl->SetMaskObject(pMask);
}

void Start(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_PartSysImpl* pImpl = SystemArg(args))
        pImpl->Start();
}

void Pause(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_PartSysImpl* pImpl = SystemArg(args))
        pImpl->SetPause(IsOne(args, 1));
}

void Stop(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_PartSysImpl* pImpl = SystemArg(args))
        pImpl->Stop(IsOne(args, 1));
}

void Restart(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_PartSysImpl* pImpl = SystemArg(args))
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
