// bv.mod. from Lua: modules loaded by scripts, as globals or as instances.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/factory/bV_ObjectFactory.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/AssetSandbox.h"
#include "support/ScriptedScene.h"

namespace
{
// Every test starts from the same door module: a wrapper holding panel and knob, named by _name,
// and a script that counts its runs in the global opened.
class ModuleScriptFunctionsTest : public ::testing::Test
{
protected:
    ModuleScriptFunctionsTest()
    {
        RegisterObjectType("obj", [] { return new bV_Object(); });
        m_assets.WriteAsset("assets/parts/door.xml", R"(<?xml version="1.0"?>
<module name="door"><objs><obj name="wrap"><obj _name="panel"/><obj _name="knob"/></obj></objs></module>)");
        m_assets.WriteAsset("assets/parts/door.lua",
                            "opened = (opened or 0) + 1\nfunction public.Kind() return 'door' end");
    }
    // Evaluates a Lua expression and gives its text form.
    std::string Text(const std::string& sExpression) { return m_scripts.Eval(sExpression)->ToString(); }
    // Names of the storage object's direct children, in order.
    std::vector<std::string> StoredNames()
    {
        std::vector<std::string> vNames;
        bV_Object* pStorage = m_scripts.Scene().GetStorage();
        for (int i = 0; i < pStorage->CountChildren(false); ++i)
            vNames.push_back(pStorage->GetChild(i)->GetName());
        return vNames;
    }

    AssetSandbox m_assets;
    ScriptedScene m_scripts;
};
} // namespace

TEST_F(ModuleScriptFunctionsTest, LoadParksTheObjectsAndPublishesTheModuleTable)
{
    // The wrapper's children are parked in storage, and the script's public table becomes the
    // global door.
    m_scripts.Run("bv.mod.Load('assets/parts/door')");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"panel", "knob"}));
    EXPECT_EQ(Text("door.Kind()"), "door");
    // ModLoad takes the same path; a missing module is logged.
    m_scripts.Run("ModLoad('assets/parts/none')");
    EXPECT_TRUE(m_assets.LogContains("Error: file not found assets/parts/none.xml."));
}

TEST_F(ModuleScriptFunctionsTest, LoadInstanceReturnsThePublicTableAndPrefixesTheObjects)
{
    m_scripts.Run("first = bv.mod.LoadInstance('assets/parts/door', true, 'a_')");
    EXPECT_EQ(Text("first.Kind()"), "door");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"a_panel", "a_knob"}));
    EXPECT_EQ(Text("tostring(door)"), "nil") << "an instance sets no global of its name";

    // Only a true flag attaches; any text, number or flag is a prefix, anything else none.
    m_scripts.Run("second = bv.mod.LoadInstance('assets/parts/door', 1, 7);"
                  "bv.mod.LoadInstance('assets/parts/door', true, 2.5);"
                  "bv.mod.LoadInstance('assets/parts/door', true, {})");
    EXPECT_EQ(Text("second.Kind()"), "door");
    // The flag 1 is a number, not true, so nothing is attached and 7panel is gone with the module.
    EXPECT_EQ(FindObjectByName("7panel"), nullptr) << "not attached: deleted with the module";
    // The number 2.5 becomes the text prefix "2.5"; the call with {} adds no prefix.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"a_panel", "a_knob", "2.5panel", "2.5knob", "panel", "knob"}));
    // Four runs of the script, one per load, each adding 1.
    EXPECT_EQ(Text("opened"), "4");
    // A script that does not compile gives no table.
    m_assets.WriteAsset("assets/parts/broken.lua", "function public.Kind( return end");
    // A script that fails to compile gives a nil table, though the XML is the same.
    EXPECT_EQ(Text("tostring(bv.mod.LoadInstance('assets/parts/broken'))"), "nil");
}
