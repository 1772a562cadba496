#pragma once

#include <string>

#include "core/values/bV_Data.h"
#include "scene/object/bV_ObjectRef.h"

class bV_Object;

namespace tinyxml2
{
class XMLElement;
}

// One module as it is read: the object tree of <path>.xml, built through the object
// factory, and the script of <path>.lua. The module element's "name" attribute names
// it (else its path); a script that begins with a "-- name=" line overrides both.
// Every object name gets the instance prefix in front.
class bV_Module
{
public:
    // Reads the module at once.
    explicit bV_Module(const std::string& sPath, const std::string& sInstancePrefix = std::string());
    ~bV_Module();

    bV_Module(const bV_Module&) = delete;
    bV_Module& operator=(const bV_Module&) = delete;

    // False when the XML is broken or no module file; then neither objects nor script
    // are read. A missing XML still reads the script.
    bool Load();
    // The object of the element and its subtree; null when the factory has no creator
    // for its type (its children are then not built either).
    bV_Object* BuildObject(const tinyxml2::XMLElement* pElement);

    const std::string& GetName() const { return m_sName; }
    const std::string& GetLuaCode() const { return m_sLuaCode; }
    // The object built from the module's object element; null when there is none or
    // once something else deleted it. The module deletes it with itself.
    bV_Object* GetRoot() const { return m_pRoot.Get(); }

private:
    void ReadScript();

    std::string m_sName = "dummymodule";
    std::string m_sPath;
    // Owned, but registered by its name while the module's script runs, which may
    // delete it: held so that the module learns it.
    bV_ObjectRef m_pRoot;
    std::string m_sLuaCode;
    std::string m_sInstancePrefix;
};

// Loads a module into the scene: its objects are parked under "bv_storage" (the
// module's root object only wraps them and is deleted) and its script runs with the
// module's public table as the global of the module's name.
void LoadModule(const std::string& sPath);
// As LoadModule, but every object name gets the prefix, the objects are parked only
// when bAttach is set (otherwise deleted) and the public table is handed back in
// rOut instead of set as a global.
void LoadModuleInstance(bV_DataScriptFunction& rOut, const std::string& sPath, bool bAttach,
                        const std::string& sInstancePrefix);

// A script naming a module's top object (attaching the scene it seems to hold) finds
// nothing, since loading deleted it: when no live object has sName but a module's top
// object had, logs that, once for each script function, with what to do instead.
void ExplainDeletedTopObject(const char* sFunction, const std::string& sName);
