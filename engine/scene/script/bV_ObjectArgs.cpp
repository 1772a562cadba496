/*
 * Resolves an object argument through the name registry.
 */
#include "scene/script/bV_ObjectArgs.h"

#include "scene/module/bV_Module.h"
#include "scene/object/bV_ObjectRegistry.h"

bV_Object* ObjectArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat)
{
    std::string sName;
    if (!in.Text(uIndex, sWhat, sName))
        return nullptr;
    bV_Object* pObject = FindObjectByName(sName);
    // A missing object is passed on to ExplainDeletedTopObject, which explains only deleted top
    // objects.
    if (!pObject)
        ExplainDeletedTopObject(in.GetFunctionName(), sName);
    return pObject;
}
