// "bv.obj." script functions that read and change objects: their properties, their
// property animations, their overlap and their graphics.

#include <string>
#include <vector>

#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/script/bV_EngineScriptFunctions.h"
#include "scene/script/bV_ObjectArgs.h"
#include "scene/tween/bV_AnimParam.h"

namespace
{
// A call that would rename a protected object (its program finds it by that name) is
// refused whole, with a logged error.
bool RefusesRenamingProtected(const bV_ScriptArgs& in, const bV_Object& rObject, bool bRenames)
{
    if (!bRenames || !rObject.IsProtected())
        return false;
    Log("Error: %s: the scene root %s can not be renamed", in.GetFunctionName(), rObject.GetName().c_str());
    return true;
}

void SetUnlessRenamingProtected(const bV_ScriptArgs& in, bV_Object& rObject, const bV_DataTable& properties)
{
    const bV_Data* pName = properties.Get("name");
    if (!RefusesRenamingProtected(in, rObject, pName && pName->ToString() != rObject.GetName()))
        rObject.SetProperties(properties);
}

void Set(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.Set");
    bV_Object* pObject = ObjectArg(in, 0);
    const bV_DataTable* pProperties = pObject ? in.Table(1, "properties") : nullptr;
    if (pProperties)
        SetUnlessRenamingProtected(in, *pObject, *pProperties);
}

// One list entry: {object name, properties}.
void SetPair(const bV_ScriptArgs& in, unsigned uEntry, const bV_Data& entry)
{
    const bV_DataArray* pPair = entry.AsArray();
    const bV_Data* pName = pPair ? pPair->At(0) : nullptr;
    const bV_DataTable* pProperties = pPair && pPair->At(1) ? pPair->At(1)->AsTable() : nullptr;
    if (!pName || !IsScalarData(*pName) || !pProperties)
    {
        Log("Error: %s: entry %u is no pair of an object name and a table", in.GetFunctionName(), uEntry + 1);
        return;
    }
    if (bV_Object* pObject = FindObjectByName(pName->ToString()))
        SetUnlessRenamingProtected(in, *pObject, *pProperties);
}

void MultiSet(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.MultiSet");
    if (!in.Optional(0))
    {
        Log("Error: empty table in ObjMultiSet");
        return;
    }
    const bV_DataArray* pList = nullptr;
    if (!in.List(0, "pairs", pList) || !pList)
        return;
    for (unsigned i = 0; i < pList->Count(); ++i)
        SetPair(in, i, *pList->At(i));
}

void Get(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_ScriptArgs in(args, "bv.obj.Get");
    if (bV_Object* pObject = ObjectArg(in, 0))
        pObject->GetProperties(*results.PushNewTable(), true);
}

void Intersect(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_ScriptArgs in(args, "bv.obj.Intersect");
    bV_Object* pFirst = ObjectArg(in, 0);
    bV_Object* pSecond = ObjectArg(in, 1);
    results.PushBool(pFirst && pSecond && pFirst->Intersects(pSecond));
}

// An animated parameter: by its name, where any name but the table's is a custom
// property, or by its number.
struct AnimTarget
{
    int iParam = kAnimParamCustom;
    std::string sCustomName;
};

bool AnimTargetArg(const bV_ScriptArgs& in, unsigned uIndex, AnimTarget& rOut)
{
    static const struct
    {
        const char* sName;
        int iParam;
    } s_params[] = {
        {"alp", kAnimParamAlpha},        {"pos_xy", kAnimParamPosXY},     {"pos_x", kAnimParamPosX},
        {"pos_y", kAnimParamPosY},       {"ang", kAnimParamAngle},        {"scale_xy", kAnimParamScaleXY},
        {"scale_x", kAnimParamScaleX},   {"scale_y", kAnimParamScaleY},   {"color_r", kAnimParamColorR},
        {"color_g", kAnimParamColorG},   {"color_b", kAnimParamColorB},   {"color_rgb", kAnimParamColorRGB},
    };
    const bV_Data* pParam = in.Required(uIndex, "param");
    if (!pParam)
        return false;
    if (pParam->GetType() == Data_String)
    {
        rOut.sCustomName = pParam->ToString();
        for (const auto& entry : s_params)
            if (rOut.sCustomName == entry.sName)
            {
                rOut.iParam = entry.iParam;
                rOut.sCustomName.clear();
            }
        return true;
    }
    rOut.iParam = pParam->ToInt();
    if (rOut.iParam >= kAnimParamPosX && rOut.iParam <= kAnimParamCustom)
        return true;
    Log("Error: %s: %d is no animated parameter", in.GetFunctionName(), rOut.iParam);
    return false;
}

bool FlagArg(const bV_ScriptArgs& in, unsigned uIndex)
{
    const bV_Data* pFlag = in.Optional(uIndex);
    return pFlag && pFlag->ToInt() != 0;
}

// Arguments: object, param, loop, additive, callback, keys (time, marker, values ...
// per key). A left-out loop or additive is off, a left-out callback none.
void Animate(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.Animate");
    bV_Object* pObject = ObjectArg(in, 0);
    AnimTarget target;
    const bV_DataArray* pKeyList = nullptr;
    if (!pObject || !AnimTargetArg(in, 1, target) || !in.List(5, "keys", pKeyList))
        return;
    if (RefusesRenamingProtected(in, *pObject, target.iParam == kAnimParamCustom && target.sCustomName == "name"))
        return;
    std::vector<float> vKeys;
    if (pKeyList)
    {
        vKeys.reserve(pKeyList->Count());
        for (const auto& pKey : *pKeyList)
            vKeys.push_back(pKey->ToFloat());
    }
    const int iCount = static_cast<int>(vKeys.size());
    const bV_DataScriptFunction callback = in.Function(4);
    if (target.iParam == kAnimParamCustom)
        pObject->AnimateCustom(target.sCustomName, FlagArg(in, 2), callback, vKeys.data(), iCount);
    else
        pObject->Animate(target.iParam, FlagArg(in, 2), FlagArg(in, 3), callback, vKeys.data(), iCount);
}

void StopAnimate(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.StopAnimate");
    bV_Object* pObject = ObjectArg(in, 0);
    AnimTarget target;
    if (pObject && AnimTargetArg(in, 1, target))
        pObject->StopAnimate(target.iParam, target.sCustomName);
}

// Also for an object parked in storage: a script may want its graphics ready before
// it shows the object.
void LoadGraphic(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.LoadGraphic");
    if (bV_Object* pObject = ObjectArg(in, 0))
    {
        pObject->SetGraphicsLock(false);
        pObject->LoadGraphicRecursive();
    }
}

// With the lock (true, or a number above 0), the object and its subtree stay unloaded
// wherever they are attached until bv.obj.LoadGraphic.
void UnloadGraphic(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "bv.obj.UnloadGraphic");
    bV_Object* pObject = ObjectArg(in, 0);
    if (!pObject)
        return;
    pObject->UnloadGraphicRecursive();
    const bV_Data* pLock = in.Optional(1);
    const bool bLock = pLock && ((pLock->GetType() == Data_Bool && pLock->ToBool()) ||
                                 (pLock->GetType() == Data_Int && pLock->ToInt() > 0));
    if (bLock)
        pObject->SetGraphicsLock(true);
}
} // namespace

void RegisterEngineObjectPropertyScriptFunctions()
{
    RegisterScriptFunction("bv.obj.Set; ObjSet", Set);
    RegisterScriptFunction("bv.obj.MultiSet; ObjMultiSet", MultiSet);
    RegisterScriptFunction("bv.obj.Get; ObjGet", Get);
    RegisterScriptFunction("bv.obj.Intersect; ObjIntersect", Intersect);
    RegisterScriptFunction("bv.obj.Animate; ObjAnimate", Animate);
    RegisterScriptFunction("bv.obj.StopAnimate; ObjStopAnimate", StopAnimate);
    RegisterScriptFunction("bv.obj.LoadGraphic", LoadGraphic);
    RegisterScriptFunction("bv.obj.UnloadGraphic", UnloadGraphic);
}
