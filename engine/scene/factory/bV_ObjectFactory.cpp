/*
 * Keeps the registry from type name to creator in a map made on first use, so registrations during
 * start-up find it ready. CreateObjectOfType looks a name up and calls its creator; CloneObject
 * builds its copy through that same lookup from the source's type name, then copies properties
 * and, when asked, clones children recursively.
 */
#include "scene/factory/bV_ObjectFactory.h"

#include <map>

#include "scene/object/bV_Object.h"

namespace
{
std::map<std::string, bV_ObjectCreator>& Creators()
{
    static std::map<std::string, bV_ObjectCreator> mCreators;
    return mCreators;
}
} // namespace

void RegisterObjectType(const std::string& sTypeName, bV_ObjectCreator creator)
{
    Creators()[sTypeName] = std::move(creator);
}

bV_Object* CreateObjectOfType(const std::string& sTypeName)
{
    auto it = Creators().find(sTypeName);
    // A name registered with an empty creator also yields null.
    if (it == Creators().end() || !it->second)
        return nullptr;
    return it->second();
}

bV_Object* CloneObject(const std::string& sSuffix, bV_Object* pSource, bool bWithChildren)
{
    if (!pSource)
        return nullptr;
    bV_Object* pClone = CreateObjectOfType(pSource->GetTypeName());
    if (!pClone)
        return nullptr;
    pClone->SetName(pSource->GetName() + sSuffix);
    bV_DataTable properties;
    pSource->GetProperties(properties, false);
    // The clone keeps its own name.
    properties.SetString("name", pClone->GetName());
    pClone->SetProperties(properties);
    if (!bWithChildren)
        return pClone;
    // The count is asked anew each turn, as the source's own list is what counts.
    for (int i = 0; i < pSource->CountChildren(false); ++i)
        if (bV_Object* pChildClone = CloneObject(sSuffix, pSource->GetChild(i), true))
            pClone->AddChild(pChildClone);
    return pClone;
}
