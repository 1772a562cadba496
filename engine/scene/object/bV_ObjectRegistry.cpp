#include "scene/object/bV_ObjectRegistry.h"

#include <unordered_map>

namespace
{
// Hashed: every object made, named or deleted asks it, and scenes hold tens of thousands.
std::unordered_map<std::string, bV_Object*>& Entries()
{
    static std::unordered_map<std::string, bV_Object*> s_mEntries;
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
    if (pObject)
        Entries()[sName] = pObject;
    else
        Entries().erase(sName);
}
