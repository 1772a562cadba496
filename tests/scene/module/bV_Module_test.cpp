/*
 * Checks how modules load through bV_Module, LoadModule and LoadModuleInstance, with XML and Lua
 * files written into an AssetSandbox. A module's XML holds one top object. The factory builds its
 * children and parks them in scene storage, and the top object itself is deleted. The module's Lua
 * file fills a public table that becomes a global named by the module, or is handed back for an
 * instance. The cases cover prefixes, the name line, missing or broken files, and scripts that
 * touch the top object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/factory/bV_ObjectFactory.h"
#include "scene/module/bV_Module.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/AssetSandbox.h"
#include "support/ScriptedScene.h"

namespace
{
class ModuleTest : public ::testing::Test
{
protected:
    // Only "obj" is registered, so tags like mystery build nothing.
    ModuleTest() { RegisterObjectType("obj", [] { return new bV_Object(); }); }

    std::vector<std::string> StoredNames()
    {
        std::vector<std::string> vNames;
        bV_Object* pStorage = m_scripts.Scene().GetStorage();
        for (int i = 0; i < pStorage->CountChildren(false); ++i)
            vNames.push_back(pStorage->GetChild(i)->GetName());
        return vNames;
    }
    // Assigns the expression to the global probe and reads it back. A null value gives "nil", so a
    // missing global and a nil field look alike.
    std::string Global(const std::string& sExpression)
    {
        m_scripts.Run("probe = " + sExpression);
        const std::unique_ptr<bV_Data> pValue(m_scripts.Hub().GetGlobal("probe"));
        return pValue->GetType() == Data_Null ? "nil" : pValue->ToString();
    }

    AssetSandbox m_assets;
    ScriptedScene m_scripts;
};

// One wrapper, room_wrapper, holding a table with cup inside, an unknown mystery tag, and a thing
// tag made an obj by __type; a second root follows.
const char* const kRoom = R"(<?xml version="1.0"?>
<module name="room">
  <objs>
    <obj name="room_wrapper">
      <obj name="table" pos_x="40" pos_y="50.5" pos_z="2" input="0">
        <obj _name="cup" name="cup_by_name" visible="0"/>
      </obj>
      <mystery name="unknown_type"><obj name="inside_unknown"/></mystery>
      <thing __type="obj" name="chair" event_mdown="room.sat = bv_params.sender"/>
    </obj>
    <obj name="second_root_is_ignored"/>
  </objs>
</module>)";
} // namespace

TEST_F(ModuleTest, TheWrappersChildrenAreParkedAndTheScriptBecomesAGlobalTable)
{
    m_assets.WriteAsset("assets/rooms/room.xml", kRoom);
    m_assets.WriteAsset("assets/rooms/room.lua", "function public.Count() return 3 end\nprivate.hidden = 1");
    LoadModule("assets/rooms/room");

    // table has pos_z 2 and is expected after chair.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"chair", "table"})) << "by pos_z, unknown types skipped";
    EXPECT_EQ(FindObjectByName("room_wrapper"), nullptr) << "the wrapper is deleted";
    EXPECT_EQ(FindObjectByName("unknown_type"), nullptr);
    EXPECT_EQ(FindObjectByName("inside_unknown"), nullptr) << "nor are the children of an unknown type built";
    EXPECT_EQ(FindObjectByName("second_root_is_ignored"), nullptr);

    bV_Object* pTable = FindObjectByName("table");
    ASSERT_NE(pTable, nullptr);
    EXPECT_FLOAT_EQ(pTable->GetPosY(), 50.5f);
    EXPECT_FLOAT_EQ(pTable->GetPosZ(), 2.0f);
    EXPECT_FALSE(pTable->IsInput());
    EXPECT_FALSE(pTable->IsGraphicsLoaded()) << "parked objects have no graphics";
    // cup stays a child of table instead of being parked.
    bV_Object* pCup = pTable->GetChild(0);
    ASSERT_NE(pCup, nullptr);
    EXPECT_EQ(pCup->GetName(), "cup_by_name") << "\"name\" is a property, applied after \"_name\"";
    EXPECT_FALSE(pCup->IsVisible());

    EXPECT_EQ(Global("room.Count()"), "3");
    EXPECT_EQ(Global("room.hidden"), "nil");
    // The chair's mdown handler, compiled from its attribute text, is run with chair as sender.
    m_scripts.Hub().CallFunction(FindObjectByName("chair")->GetEventHandler(kEventMouseDown), "chair", false);
    EXPECT_EQ(Global("room.sat"), "chair") << "handlers are Lua code chunks";
}

TEST_F(ModuleTest, AnInstanceGetsItsPrefixAndHandsItsTableBack)
{
    m_assets.WriteAsset("assets/door.xml", R"(<module><objs><obj>
        <obj _name="door"><obj _name="knob"/></obj>
        <obj name="frame"/>
      </obj></objs></module>)");
    m_assets.WriteAsset("assets/door.lua", "public.kind = 'door'");

    bV_DataScriptFunction table;
    // true attaches the objects; "a_" is expected only on names given by _name.
    LoadModuleInstance(table, "assets/door", true, "a_");
    // frame has a name attribute, so it keeps its name; knob, nested under door, is prefixed too.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"a_door", "frame"}));
    EXPECT_NE(FindObjectByName("a_knob"), nullptr);
    m_scripts.Hub().SetGlobal(table, "door_a");
    EXPECT_EQ(Global("door_a.kind"), "door");
    EXPECT_EQ(Global("assets"), "nil") << "an instance sets no global";

    bV_DataScriptFunction second;
    LoadModuleInstance(second, "assets/door", false, "b_");
    // Storage still holds only the first instance's two objects, yet a table is returned.
    EXPECT_EQ(FindObjectByName("b_door"), nullptr) << "not attached: the objects went with the wrapper";
    EXPECT_EQ(StoredNames().size(), 2u);
    EXPECT_FALSE(second.IsEmpty());
}

TEST_F(ModuleTest, TheNameLineNamesTheModuleAndIsRemoved)
{
    struct Case
    {
        const char* script;
        const char* global; // where public.v = 1 lands
        bool lineKept;
    };
    // A name is the word after "name=" up to whitespace and needs a line break after it to be
    // removed. An empty value, or a name after code, leaves the XML name.
    const Case cases[] = {
        {"-- name=level1\npublic.v = 1", "level1", false},
        {"--name=  level2\r\npublic.v = 1", "level2", false},
        {"--   name=level3 trailing words\npublic.v = 1", "level3", false},
        // Without a line break the text stays (it is a comment).
        {"-- name=level4", "level4", true},
        {"-- name=\npublic.v = 1", "named_by_xml", true},
        {"public.v = 1 -- name=level5", "named_by_xml", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        m_assets.WriteAsset("assets/levels/l.xml", R"(<module name="named_by_xml"><objs/></module>)");
        m_assets.WriteAsset("assets/levels/l.lua", c.script);
        // Constructing bV_Module reads the name and the script; LoadModule then runs them.
        const bV_Module module("assets/levels/l");
        EXPECT_EQ(module.GetName(), c.global);
        // The script text comes back unchanged only when the name line was kept.
        EXPECT_EQ(module.GetLuaCode() == c.script, c.lineKept);
        LoadModule("assets/levels/l");
        if (!c.lineKept)
        {
            EXPECT_EQ(Global(std::string(c.global) + ".v"), "1");
        }
    }
}

TEST_F(ModuleTest, WithoutARootObjectTheScriptStillLoads)
{
    struct Case
    {
        const char* name;
        const char* xml; // null: no file
    };
    const Case cases[] = {
        {"no XML file", nullptr},
        {"no objects", "<module name='m'/>"},
        {"an empty object list", "<module name='m'><objs/></module>"},
        {"a root of unknown type", "<module name='m'><objs><crate><obj name='lost'/></crate></objs></module>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All XML cases share the with_xml path and each rewrites the file; without_xml never gets
        // one.
        const std::string sPath = std::string("assets/bare/") + (c.xml ? "with_xml" : "without_xml");
        if (c.xml)
            m_assets.WriteAsset(sPath + ".xml", c.xml);
        m_assets.WriteAsset(sPath + ".lua", "-- name=bare\npublic.loaded = 'yes'");
        // Clears the global so each case proves its own load.
        m_scripts.Run("bare = nil");
        LoadModule(sPath);
        EXPECT_EQ(Global("bare.loaded"), "yes");
        EXPECT_TRUE(StoredNames().empty());
    }
    EXPECT_TRUE(m_assets.LogContains("Error: file not found assets/bare/without_xml.xml."));
}

TEST_F(ModuleTest, BrokenModuleFilesAreLoggedAndLoadNothing)
{
    m_assets.WriteAsset("assets/broken.xml", "<module name='broken'><objs><obj name='half'></objs>");
    m_assets.WriteAsset("assets/broken.lua", "-- name=broken\npublic.loaded = true");
    m_assets.WriteAsset("assets/notmodule.xml", "<level name='notmodule'/>");
    m_assets.WriteAsset("assets/notmodule.lua", "-- name=notmodule\npublic.loaded = true");

    const bV_Module broken("assets/broken");
    // A file that fails to parse leaves the name dummymodule, an empty script and no root.
    EXPECT_EQ(broken.GetName(), "dummymodule");
    EXPECT_EQ(broken.GetLuaCode(), "");
    EXPECT_EQ(broken.GetRoot(), nullptr);
    EXPECT_TRUE(m_assets.LogContains("[bV][Module] Error while parsing assets/broken file"));

    // A root other than module is logged as invalid; the empty script still runs under
    // dummymodule.
    LoadModule("assets/notmodule");
    EXPECT_TRUE(m_assets.LogContains("[bV][Module] Error: assets/notmodule file not valid module file"));
    EXPECT_EQ(Global("notmodule"), "nil");
    EXPECT_EQ(Global("type(dummymodule)"), "table") << "the empty script still runs";
    EXPECT_TRUE(StoredNames().empty());

    // A module named by its path is no Lua name: its script does not compile, its
    // objects still load.
    m_assets.WriteAsset("assets/by_path.xml", "<module><objs><obj><obj name='kept'/></obj></objs></module>");
    m_assets.WriteAsset("assets/by_path.lua", "public.x = 1");
    // With no name attribute the module is named by its path, which is no Lua name.
    LoadModule("assets/by_path");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(m_assets.LogContains("Error: module assets/by_path try to compile - lua error:"));
}

// A module whose top object holds the scene itself: loading keeps only what is inside
// it, so a script that names the top object to attach it (or to do anything else with
// it) finds nothing, and the scene stays in storage, neither drawn nor updated. The
// script is told why, once per name and function, and an object of that name made
// later is found as any other.
TEST_F(ModuleTest, NamingAModulesTopObjectLogsThatOnlyItsChildrenWereLoaded)
{
    // cove_scene is the top object; Start tries to attach it by name.
    m_assets.WriteAsset("assets/cove.xml", "<module name='cove'><objs><obj name='cove_scene'>"
                                           "<obj name='sand'/><obj name='tide'/></obj></objs></module>");
    m_assets.WriteAsset("assets/cove.lua", "function public.Start() bv.obj.Attach('cove_scene', 'bv_origin') end");
    LoadModule("assets/cove");
    m_scripts.Run("cove.Start()");
    // Called twice, yet the message is expected once for this name and function.
    m_scripts.Run("cove.Start()");

    EXPECT_EQ(m_scripts.Scene().GetOrigin()->CountChildren(false), 0);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"sand", "tide"}));
    EXPECT_EQ(m_assets.LogCount("Error: bv.obj.Attach: 'cove_scene' was the top object of the module cove, which "
                                "only wraps the module's objects: loading parked its children in bv_storage and "
                                "deleted it; attach the children, or wrap the scene in one more object"),
              1);

    // A different function on the same name logs its own message once.
    m_scripts.Run("bv.obj.Get('cove_scene')");
    EXPECT_EQ(m_assets.LogCount("Error: bv.obj.Get: 'cove_scene' was the top object of the module cove"), 1);

    // With the log cleared, a new object named cove_scene must attach without any top-object
    // message.
    m_assets.ClearLog();
    m_scripts.Run("bv.obj.Create('cove_scene', 'obj')");
    m_scripts.Run("bv.obj.Attach('cove_scene', 'bv_origin')");
    EXPECT_EQ(m_scripts.Scene().GetOrigin()->CountChildren(false), 1);
    EXPECT_FALSE(m_assets.LogContains("top object")) << "an object of the name exists now";
}

// The wrapper is registered by its name while the module's script runs, so the script
// can delete it (by that name, or meaning a live object of the same name): the loader
// sees that it is gone instead of deleting it again, and the rest loads as usual.
TEST_F(ModuleTest, AScriptMayDeleteTheWrapperWhileItRuns)
{
    struct Case
    {
        const char* name;
        const char* wrapper;
        const char* script;
        bool bNewObject; // the script parks a new object of the wrapper's name
    };
    const Case cases[] = {
        {"deleted by its name", "box_wrapper", "bv.obj.Delete('box_wrapper')", false},
        {"named like a live object", "lamp", "bv.obj.Delete('lamp')", false},
        {"deleted and its name reused", "box_wrapper",
         "bv.obj.Delete('box_wrapper'); bv.obj.Create('box_wrapper', 'obj')", true},
    };
    enum Loader
    {
        Load,
        InstanceAttached,
        InstanceNotAttached,
    };
    for (const Case& c : cases)
        for (Loader loader : {Load, InstanceAttached, InstanceNotAttached})
        {
            SCOPED_TRACE(std::string(c.name) + ", loader " + std::to_string(loader));
            // Each round adds a live object named lamp to the origin; it must survive when the
            // wrapper shares its name.
            auto* pLamp = new bV_Object("lamp");
            m_scripts.Scene().GetOrigin()->AddChild(pLamp);
            m_assets.WriteAsset("assets/box.xml", std::string("<module name='box'><objs><obj name='") + c.wrapper +
                                                      "'><obj name='lid'/></obj></objs></module>");
            m_assets.WriteAsset("assets/box.lua", std::string(c.script) + "\npublic.done = 'yes'");
            // Clears the global box so each round proves the script ran.
            m_scripts.Run("box = nil");
            bV_DataScriptFunction table;
            if (loader == Load)
                LoadModule("assets/box");
            else
                LoadModuleInstance(table, "assets/box", loader == InstanceAttached, "");
            // Instances set no global, so the returned table is published as box by hand.
            if (loader != Load)
                m_scripts.Hub().SetGlobal(table, "box");

            EXPECT_EQ(Global("box.done"), "yes") << "the script ran on";
            EXPECT_EQ(m_scripts.Scene().GetOrigin()->GetChild(0), pLamp) << "the live object stays";
            std::vector<std::string> vStored;
            // Attached loads park lid; an object the script creates is expected in storage too.
            if (loader != InstanceNotAttached)
                vStored.push_back("lid");
            if (c.bNewObject)
                vStored.push_back("box_wrapper");
            EXPECT_EQ(StoredNames(), vStored);
            // Origin and storage are both emptied so the next round starts with neither holding
            // anything.
            m_scripts.Scene().GetOrigin()->DeleteChildren();
            m_scripts.Scene().GetStorage()->DeleteChildren();
        }
}
