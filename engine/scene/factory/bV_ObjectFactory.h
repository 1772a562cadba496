#pragma once

#include <functional>
#include <string>

class bV_Object;

// The engine-wide map from object type name to the function that creates a new
// object of that type. The engine registers its own types at start-up; the game
// adds its own.
using bV_ObjectCreator = std::function<bV_Object*()>;

// Stores the creator under the name, replacing an earlier one.
void RegisterObjectType(const std::string& sTypeName, bV_ObjectCreator creator);
// A new object of the type, or null when no creator is registered under the name.
bV_Object* CreateObjectOfType(const std::string& sTypeName);
