#include "scene/script/bV_ObjectArgs.h"

#include "core/log/bV_Log.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"

bV_Object* ObjectArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat)
{
    std::string sName;
    return in.Text(uIndex, sWhat, sName) ? FindObjectByName(sName) : nullptr;
}

void LogWrongObjectType(const bV_ScriptArgs& in, const bV_Object& object, const char* sType)
{
    Log("Error: %s: %s is an object of type %s, not %s", in.GetFunctionName(), object.GetName().c_str(),
        object.GetTypeName().c_str(), sType);
}
