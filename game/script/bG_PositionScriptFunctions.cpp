// Positions in the game's layout (the 1024 x 768 or 1366 x 768 space the game's
// root lays out), whatever the window's size and placement: of an object, and of
// the pointer. Answers are lists {x, y}.

#include "core/log/bV_Log.h"
#include "effects/anim/bV_Animation.h"
#include "platform/cursor/bV_Cursor.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRef.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "script/bG_ScriptArgs.h"
#include "script/bG_ScriptNatives.h"

namespace
{
// The translation of mWorld seen from the space whose world matrix is mSpace.
void PushPosition(bV_DataArray& results, const bV_Mat4& mWorld, const bV_Mat4& mSpace)
{
    const bV_Mat4 mLocal = mWorld * mSpace.Inverse();
    bV_DataArray* pPosition = results.PushNewArray();
    pPosition->PushFloat(mLocal.m[12]);
    pPosition->PushFloat(mLocal.m[13]);
}

// The space positions are given in: the game's root without a reference (or with an
// empty one), else the reference object's, or the window's when no object has that name.
bV_Mat4 ReferenceMatrix(const std::string& sReference)
{
    if (sReference.empty())
        return AskApplicationMatrix();
    bV_Object* pReference = FindObjectByName(sReference);
    return pReference ? pReference->GetWorldMatrix() : bV_Mat4();
}

bV_Animation* FindEnclosingAnimation(bV_Object* pObject)
{
    for (bV_Object* pParent = pObject->GetParent(); pParent; pParent = pParent->GetParent())
        if (pParent->GetTypeName() == "anim")
            return dynamic_cast<bV_Animation*>(pParent);
    return nullptr;
}

// Where a tagged object is drawn: an animation that binds it places it by its own
// tracks. False when no animation answers for the tag (logged).
bool TaggedObjectMatrix(bV_Object* pObject, bV_Mat4& mOut)
{
    const std::string sTag = pObject->GetAnimTag();
    bV_Animation* pAnimation = FindEnclosingAnimation(pObject);
    if (!pAnimation)
    {
        Log("Warning: object having anim tag \"%s\" hasn't parent object complex anim. Name of embed object is \"%s\"",
            sTag.c_str(), pObject->GetName().c_str());
        return false;
    }
    mOut = bV_Mat4();
    if (pAnimation->GetTaggedObjectMatrix(sTag, mOut))
        return true;
    Log("Error: object having anim tag \"%s\" is not found in complex anim. Name of anim object is \"%s\". Name of "
        "embed object is \"%s\"",
        sTag.c_str(), pAnimation->GetName().c_str(), pObject->GetName().c_str());
    return false;
}
} // namespace

namespace bG_Script
{
// (name, optional reference object): an empty table when no object has the name.
// A script listener of the root's matrix question may delete the object: it is held
// by reference across the question, and one gone by then answers as a missing one.
void GetObjPosByObj(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_ScriptArgs in(args, "GetObjPosByObj");
    const std::string sName = TextArg(in, 0, "object");
    const std::string sReference = OptionalTextArg(in, 1, "reference", std::string());
    const bV_ObjectRef object(sName.empty() ? nullptr : FindObjectByName(sName));
    const bV_Mat4 mSpace = object ? ReferenceMatrix(sReference) : bV_Mat4();
    bV_Object* pObject = object.Get();
    if (!pObject)
    {
        results.PushNewTable();
        return;
    }
    bV_Mat4 mTagged;
    if (!pObject->GetAnimTag().empty() && TaggedObjectMatrix(pObject, mTagged))
    {
        Log("GetObjPosByObj .....");
        PushPosition(results, mTagged, mSpace);
        return;
    }
    PushPosition(results, pObject->GetWorldMatrix(), mSpace);
}

// The pointer, from window pixels into the game's layout.
void GetGameCursorPos(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& results)
{
    bV_Mat4 mPointer;
    if (const bV_Cursor* pCursor = bV_Cursor::Get())
    {
        mPointer.m[12] = pCursor->GetPosition().x;
        mPointer.m[13] = pCursor->GetPosition().y;
    }
    PushPosition(results, mPointer, AskApplicationMatrix());
}
} // namespace bG_Script
