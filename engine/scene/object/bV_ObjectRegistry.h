#pragma once

#include <string>

class bV_Object;

// The engine-wide map from object name to object, through which scripts address
// objects. It never owns: an object clears its own entry when it is deleted or
// renamed, so an entry is either null or a live object of that name. With two
// objects of one name the entry holds the one named or attached last.

// The object registered under the name; null when there is none.
bV_Object* FindObjectByName(const std::string& sName);
// Points the entry of sName at pObject (null clears it).
void SetObjectRegistryEntry(const std::string& sName, bV_Object* pObject);
