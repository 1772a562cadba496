#include "scene/script/bV_ObjectArgs.h"

#include "scene/object/bV_ObjectRegistry.h"

bV_Object* ObjectArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat)
{
    std::string sName;
    return in.Text(uIndex, sWhat, sName) ? FindObjectByName(sName) : nullptr;
}
