#include "scene/factory/bV_ObjectFactory.h"

#include <map>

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
    if (it == Creators().end() || !it->second)
        return nullptr;
    return it->second();
}

