#include "scene/object/bV_ObjectRegistry.h"

#include <map>

namespace
{
std::map<std::string, bV_Object*>& Entries()
{
    static std::map<std::string, bV_Object*> s_mEntries;
    return s_mEntries;
}
} // namespace

bV_Object* FindObjectByName(const std::string& sName)
{
    const auto it = Entries().find(sName);
    return it == Entries().end() ? nullptr : it->second;
}

void SetObjectRegistryEntry(const std::string& sName, bV_Object* pObject)
{
    Entries()[sName] = pObject;
}
