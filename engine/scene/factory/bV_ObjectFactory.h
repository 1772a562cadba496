#pragma once

#include <functional>
#include <string>

class bV_Object;

// The engine-wide map from object type name to the function that creates a new
// object of that type. The engine registers its own types at start-up; the game
// adds its own. An object's GetTypeName is the name its creator is registered under.
using bV_ObjectCreator = std::function<bV_Object*()>;

// Stores the creator under the name, replacing an earlier one.
void RegisterObjectType(const std::string& sTypeName, bV_ObjectCreator creator);
// A new object of the type, or null when no creator is registered under the name.
bV_Object* CreateObjectOfType(const std::string& sTypeName);

// A new object of the source's type named source name + suffix, with the source's
// properties (not its user data; handlers are shared). With bWithChildren the
// children are cloned too, with the same suffix; a child whose type has no creator is
// skipped. The clone is attached nowhere. Null for a null source or an unknown type.
bV_Object* CloneObject(const std::string& sSuffix, bV_Object* pSource, bool bWithChildren);
