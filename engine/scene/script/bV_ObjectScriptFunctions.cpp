// "bv.obj." script functions that make, place, delete, clone and drag scene objects.
// Objects are named; a name that no live object has makes a call do nothing. The scene
// roots and the other protected objects are never deleted or moved by a script: such a
// call is refused with a logged error.

#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/resources/bV_ResHub.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/object/bV_Object.h"
#include "scene/script/bV_EngineScriptFunctions.h"
#include "scene/script/bV_ObjectArgs.h"

namespace
{
bV_Object* Storage()
{
    bV_SceneManager* pManager = bV_SceneManager::Get();
    return pManager ? pManager->GetStorage() : nullptr;
}

// The object of the first argument unless it is protected, which is refused.
bV_Object* MovableObjectArg(const bV_ScriptArgs& in, const char* sWhat)
{
    bV_Object* pObject = ObjectArg(in, 0);
    if (!pObject || !pObject->IsProtected())
        return pObject;
    Log("Error: %s: the scene root %s can not be %s", in.GetFunctionName(), pObject->GetName().c_str(), sWhat);
    return nullptr;
}

void Attach(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.Attach");
    bV_Object* pObject = MovableObjectArg(in, "attached elsewhere");
    bV_Object* pParent = pObject ? ObjectArg(in, 1, "parent") : nullptr;
    if (pParent)
        pParent->AddChild(pObject);
}

void Detach(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.Detach");
    bV_Object* pObject = MovableObjectArg(in, "detached");
    if (pObject && Storage())
        Storage()->AddChild(pObject);
}

void Delete(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.Delete");
    delete MovableObjectArg(in, "deleted");
}

void DoNotDrop(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_SceneManager* pManager = bV_SceneManager::Get())
        pManager->DoNotDrop();
}

void StopDrag(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_SceneManager* pManager = bV_SceneManager::Get())
        pManager->Drop();
}

void StartDrag(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.StartDrag");
    bV_Object* pObject = ObjectArg(in, 0);
    if (pObject && bV_SceneManager::Get())
        bV_SceneManager::Get()->StartDrag(pObject);
}

// The new object is parked in storage until a script attaches it.
void Create(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.Create");
    std::string sName;
    std::string sType;
    if (!in.Text(0, "name", sName) || !in.Text(1, "type name", sType) || !Storage())
        return;
    bV_Object* pObject = CreateObjectOfType(sType);
    if (!pObject)
    {
        Log("Error: bv.obj.Create: there is no object type %s", sType.c_str());
        return;
    }
    pObject->SetName(sName);
    Storage()->AddChild(pObject);
}

// The object need not exist: the wait is kept under its name.
void WaitForMouseUp(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.WaitForMouseUp");
    std::string sName;
    if (in.Text(0, "object name", sName) && in.Required(1, "callback") && bV_SceneManager::Get())
        bV_SceneManager::Get()->WaitForMouseUp(sName, in.Function(1));
}

// A table comes back even for a missing object: then it is empty.
void GetRelations(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_ScriptArgs in(args, "bv.obj.GetRelations");
    bV_DataTable* pRelations = results.PushNewTable();
    bV_Object* pObject = ObjectArg(in, 0);
    if (!pObject)
        return;
    bV_Object* pParent = pObject->GetParent();
    pRelations->SetString("parent", pParent ? pParent->GetName() : std::string("null"));
    bV_DataArray* pChildren = pRelations->NewArray("childs");
    for (int i = 0; i < pObject->CountChildren(false); ++i)
        pChildren->PushString(pObject->GetChild(i)->GetName());
}

// A clone without a parent to go to is parked in storage, which owns it: left
// unattached, nothing would ever delete it.
void Clone(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.Clone");
    bV_Object* pSource = ObjectArg(in, 0, "source");
    if (!pSource)
        return;
    const bV_Data* pSuffix = in.Optional(1);
    const bV_Data* pChildren = in.Optional(2);
    bV_Object* pClone =
        CloneObject(pSuffix ? pSuffix->ToString() : std::string(), pSource, pChildren && pChildren->ToInt() == 1);
    if (!pClone)
        return;
    bV_Object* pParent = in.Optional(3) ? ObjectArg(in, 3, "parent") : nullptr;
    if (!pParent)
        pParent = Storage();
    if (pParent)
        pParent->AddChild(pClone);
    else
        delete pClone;
}

void ClearUsedRes(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (bV_ResHub* pResHub = GetResHub())
        pResHub->CollectUnused(false);
}
} // namespace

void RegisterEngineObjectScriptFunctions()
{
    RegisterEngineObjectPropertyScriptFunctions();
    RegisterScriptFunction("bv.obj.Attach; ObjAttach", Attach);
    RegisterScriptFunction("bv.obj.Detach; ObjDetach", Detach);
    RegisterScriptFunction("bv.obj.Delete; ObjDelete", Delete);
    RegisterScriptFunction("bv.obj.DoNotDrop; ObjDoNotDrop", DoNotDrop);
    RegisterScriptFunction("bv.obj.StopDrag; ObjStopDrag", StopDrag);
    RegisterScriptFunction("bv.obj.StartDrag; ObjStartDrag", StartDrag);
    RegisterScriptFunction("bv.obj.Create; ObjCreate", Create);
    RegisterScriptFunction("bv.obj.WaitForMouseUp; ObjWaitForMouseUp", WaitForMouseUp);
    RegisterScriptFunction("bv.obj.GetRelations; ObjGetRelations", GetRelations);
    RegisterScriptFunction("bv.obj.Clone; ObjClone", Clone);
    RegisterScriptFunction("bv.reshub.ClearUsedRes", ClearUsedRes);
}
