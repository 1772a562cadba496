// "bv.obj." script functions that set, place, delete and drag scene objects. Objects are
// named; a name that no live object has makes a call do nothing. The two scene roots
// are never deleted or moved by a script: such a call is refused with a logged error.

#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/script/bV_EngineScriptFunctions.h"

namespace
{
bV_Object* ObjectArg(const bV_DataArray& args, unsigned uIndex)
{
    const bV_Data* pName = args.At(uIndex);
    return pName ? FindObjectByName(pName->ToString()) : nullptr;
}

// The object of the first argument unless it is a scene root, which is refused.
bV_Object* MovableObjectArg(const bV_DataArray& args, const char* sFunction, const char* sWhat)
{
    bV_Object* pObject = ObjectArg(args, 0);
    bV_SceneManager* pManager = bV_SceneManager::Get();
    if (!pObject || !pManager || !pManager->IsRoot(pObject))
        return pObject;
    Log("Error: %s: the scene root %s can not be %s", sFunction, pObject->GetName().c_str(), sWhat);
    return nullptr;
}

// A second argument that is no table sets nothing.
void Set(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    bV_Object* pObject = ObjectArg(args, 0);
    const bV_Data* pProperties = args.At(1);
    const bV_DataTable* pTable = pProperties ? pProperties->AsTable() : nullptr;
    if (pObject && pTable)
        pObject->SetProperties(*pTable);
}

void Attach(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    bV_Object* pObject = MovableObjectArg(args, "bv.obj.Attach", "attached elsewhere");
    bV_Object* pParent = ObjectArg(args, 1);
    if (pObject && pParent)
        pParent->AddChild(pObject);
}

void Detach(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    bV_Object* pObject = MovableObjectArg(args, "bv.obj.Detach", "detached");
    if (pObject && bV_SceneManager::Get())
        bV_SceneManager::Get()->GetStorage()->AddChild(pObject);
}

void Delete(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    delete MovableObjectArg(args, "bv.obj.Delete", "deleted");
}

void StartDrag(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    bV_Object* pObject = ObjectArg(args, 0);
    if (pObject && bV_SceneManager::Get())
        bV_SceneManager::Get()->StartDrag(pObject);
}

void StopDrag(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_SceneManager* pManager = bV_SceneManager::Get())
        pManager->Drop();
}

void DoNotDrop(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_SceneManager* pManager = bV_SceneManager::Get())
        pManager->DoNotDrop();
}
} // namespace

void RegisterObjectScriptFunctions()
{
    RegisterScriptFunction("bv.obj.Set; ObjSet", Set);
    RegisterScriptFunction("bv.obj.Attach; ObjAttach", Attach);
    RegisterScriptFunction("bv.obj.Detach; ObjDetach", Detach);
    RegisterScriptFunction("bv.obj.Delete; ObjDelete", Delete);
    RegisterScriptFunction("bv.obj.StartDrag; ObjStartDrag", StartDrag);
    RegisterScriptFunction("bv.obj.StopDrag; ObjStopDrag", StopDrag);
    RegisterScriptFunction("bv.obj.DoNotDrop; ObjDoNotDrop", DoNotDrop);
}
