/*
 * Builds a module's object tree from path + ".xml", reads its Lua code from path + ".lua", and
 * hands both to the scene and the script hub. The bV_Module constructor loads at once. The first
 * element under "objs" becomes the root and is built recursively through the object factory. A "--
 * name=" first line in the script overrides the module's name. LoadModule and LoadModuleInstance
 * build a temporary module, move the root's children into storage (LoadModule always,
 * LoadModuleInstance only with bAttach), and load the code. The root's name is remembered, so
 * ExplainDeletedTopObject can log why a script cannot find that root.
 */
#include "scene/module/bV_Module.h"

#include <tinyxml2.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "core/files/bV_FileManager.h"
#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/object/bV_Object.h"

namespace
{
// The whole file through the file manager's providers; a missing file is logged there.
bool ReadText(const std::string& sPath, std::string& sOut)
{
    bV_FileManager* pFiles = GetFileManager();
    std::vector<uint8_t> vBytes;
    if (!pFiles || pFiles->Read(sPath, vBytes, bV_StoragePlain) != bV_FileRead)
        return false;
    sOut.assign(vBytes.begin(), vBytes.end());
    return true;
}

bool IsBlank(char c)
{
    // Only spaces and tabs count; a line break ends the name word instead.
    return c == ' ' || c == '\t';
}

size_t SkipBlanks(const std::string& sText, size_t uAt)
{
    while (uAt < sText.size() && IsBlank(sText[uAt]))
        ++uAt;
    return uAt;
}

// The word of a "-- name=<word>" line at the very start of the script; blanks may
// stand between "--" and "name=" and before the word.
bool ReadNameLine(const std::string& sCode, std::string& sName)
{
    if (sCode.compare(0, 2, "--") != 0)
        return false;
    size_t uAt = SkipBlanks(sCode, 2);
    // uAt is at most the code's size, where compare does not throw, so a script that ends after
    // the blanks simply fails the match.
    if (sCode.compare(uAt, 5, "name=") != 0)
        return false;
    const size_t uStart = SkipBlanks(sCode, uAt + 5);
    uAt = uStart;
    // For "--  name= intro  \n", uStart lands on the 'i' and the loop stops at the blank after it,
    // so the name is "intro".
    while (uAt < sCode.size() && !IsBlank(sCode[uAt]) && sCode[uAt] != '\n' && sCode[uAt] != '\r')
        ++uAt;
    // An empty word, as in a bare "-- name=", is not a name.
    if (uAt == uStart)
        return false;
    sName = sCode.substr(uStart, uAt - uStart);
    return true;
}

const char* AttributeOr(const tinyxml2::XMLElement* pElement, const char* sName, const char* sFallback)
{
    const char* sValue = pElement->Attribute(sName);
    return sValue ? sValue : sFallback;
}

// The top objects that loading deleted, by name: the module's name, and the script
// functions already told.
struct DeletedTopObject
{
    std::string sModule;
    std::set<std::string> vTold;
};

std::map<std::string, DeletedTopObject>& DeletedTopObjects()
{
    // A single map for the whole program, filled by ParkChildren and read by
    // ExplainDeletedTopObject. A root parked again under the same name replaces its entry and
    // resets its told set.
    static std::map<std::string, DeletedTopObject> s_deleted;
    return s_deleted;
}

// Moves the root's children, in order, under the storage root; the root itself goes
// with the module.
void ParkChildren(const bV_Module& module)
{
    bV_SceneManager* pManager = bV_SceneManager::Get();
    bV_Object* pRoot = module.GetRoot();
    if (!pRoot || !pManager)
        return;
    // Child 0 is taken on each pass, because each AddChild takes the child out of pRoot; the order
    // is kept.
    while (bV_Object* pChild = pRoot->GetChild(0))
        pManager->GetStorage()->AddChild(pChild);
    DeletedTopObjects()[pRoot->GetName()] = DeletedTopObject{module.GetName(), {}};
}
} // namespace

bV_Module::bV_Module(const std::string& sPath, const std::string& sInstancePrefix)
    : m_sPath(sPath), m_sInstancePrefix(sInstancePrefix)
{
    Load();
}

bV_Module::~bV_Module()
{
    delete m_pRoot.Get();
}

bool bV_Module::Load()
{
    std::string sXml;
    // A missing .xml is not a failure: the tree stays empty, the script is still read and Load
    // returns true. Only malformed XML or a missing "module" element returns false, and then the
    // script is not read.
    if (ReadText(m_sPath + ".xml", sXml))
    {
        tinyxml2::XMLDocument document;
        if (document.Parse(sXml.data(), sXml.size()) != tinyxml2::XML_SUCCESS)
        {
            Log("[bV][Module] Error while parsing %s file", m_sPath.c_str());
            return false;
        }
        const tinyxml2::XMLElement* pModule = document.FirstChildElement("module");
        if (!pModule)
        {
            Log("[bV][Module] Error: %s file not valid module file", m_sPath.c_str());
            return false;
        }
        // Without a name attribute the path serves as the name, until a name line in the script
        // overrides it.
        m_sName = AttributeOr(pModule, "name", m_sPath.c_str());
        const tinyxml2::XMLElement* pObjects = pModule->FirstChildElement("objs");
        // Only the first element under "objs" is built. With none, the earlier root is kept.
        if (const tinyxml2::XMLElement* pFirst = pObjects ? pObjects->FirstChildElement() : nullptr)
        {
            delete m_pRoot.Get();
            m_pRoot = BuildObject(pFirst);
        }
    }
    ReadScript();
    return true;
}

void bV_Module::ReadScript()
{
    if (!ReadText(m_sPath + ".lua", m_sLuaCode))
        return;
    std::string sName;
    if (!ReadNameLine(m_sLuaCode, sName))
        return;
    m_sName = sName;
    // The name line is cut from the code handed to the hub; a script that is nothing but the name
    // line, with no newline, keeps it.
    const size_t uBreak = m_sLuaCode.find('\n');
    if (uBreak != std::string::npos)
        m_sLuaCode.erase(0, uBreak + 1);
}

bV_Object* bV_Module::BuildObject(const tinyxml2::XMLElement* pElement)
{
    // "__type" wins over the element's tag, so an element with __type="grid" becomes a grid.
    const std::string sType = AttributeOr(pElement, "__type", pElement->Name());
    bV_Object* pObject = CreateObjectOfType(sType);
    // An unknown type drops the element together with its whole subtree; the parent simply gets no
    // child for it.
    if (!pObject)
        return nullptr;
    // With prefix "a_" and name "door" the object is named "a_door". "_name" wins over "name", and
    // "dummy" is used when both are missing.
    pObject->SetName(m_sInstancePrefix + AttributeOr(pElement, "_name", AttributeOr(pElement, "name", "dummy")));
    bV_DataTable properties;
    // Every attribute, including "__type" and the name attributes, is passed to the object as a
    // string property.
    for (const tinyxml2::XMLAttribute* pAttribute = pElement->FirstAttribute(); pAttribute;
         pAttribute = pAttribute->Next())
        properties.SetString(pAttribute->Name(), pAttribute->Value());
    pObject->SetProperties(properties);
    for (const tinyxml2::XMLElement* pChild = pElement->FirstChildElement(); pChild;
         pChild = pChild->NextSiblingElement())
        if (bV_Object* pChildObject = BuildObject(pChild))
            pObject->AddChild(pChildObject);
    return pObject;
}

void LoadModule(const std::string& sPath)
{
    // The module lives only for this call, so its root goes with it once the children are parked.
    const bV_Module module(sPath);
    ParkChildren(module);
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        pHub->LoadLuaModule(module.GetLuaCode(), module.GetName());
}

void LoadModuleInstance(bV_DataScriptFunction& rOut, const std::string& sPath, bool bAttach,
                        const std::string& sInstancePrefix)
{
    const bV_Module module(sPath, sInstancePrefix);
    // Without bAttach nothing is parked, and the built objects stay under the root that goes with
    // the module.
    if (bAttach)
        ParkChildren(module);
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        rOut = pHub->LoadLuaModuleToTable(module.GetLuaCode(), module.GetName());
}

void ExplainDeletedTopObject(const char* sFunction, const std::string& sName)
{
    const auto it = DeletedTopObjects().find(sName);
    // insert reports false when this function was already told about the name, so each function
    // logs at most once per parked root. Names that were never parked stay silent.
    if (it == DeletedTopObjects().end() || !it->second.vTold.insert(sFunction).second)
        return;
    Log("Error: %s: '%s' was the top object of the module %s, which only wraps the module's objects: loading parked "
        "its children in bv_storage and deleted it; attach the children, or wrap the scene in one more object",
        sFunction, sName.c_str(), it->second.sModule.c_str());
}
