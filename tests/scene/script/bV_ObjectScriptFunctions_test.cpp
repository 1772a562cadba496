#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/LogCapture.h"
#include "support/ScriptedScene.h"

namespace
{
class ObjectScriptFunctionsTest : public ::testing::Test
{
protected:
    bV_Object* Origin() { return m_scripts.Scene().GetOrigin(); }
    bV_Object* Storage() { return m_scripts.Scene().GetStorage(); }

    LogCapture m_log;
    ScriptedScene m_scripts;
};
} // namespace

TEST_F(ObjectScriptFunctionsTest, ScriptsAttachDetachAndDeleteObjectsByName)
{
    auto* pShelf = new bV_Object("shelf");
    Origin()->AddChild(pShelf);
    Storage()->AddChild(new bV_Object("jar"));
    m_scripts.Run("bv.obj.Attach('jar', 'shelf')");
    EXPECT_EQ(FindObjectByName("jar")->GetParent(), pShelf);
    EXPECT_TRUE(FindObjectByName("jar")->IsGraphicsLoaded()) << "attached under the drawn scene";

    m_scripts.Run("ObjDetach('jar')");
    EXPECT_EQ(FindObjectByName("jar")->GetParent(), Storage());
    EXPECT_FALSE(FindObjectByName("jar")->IsGraphicsLoaded());

    m_scripts.Run("bv.obj.Attach('jar', 'no such shelf'); bv.obj.Delete('no such jar'); bv.obj.Delete()");
    EXPECT_EQ(FindObjectByName("jar")->GetParent(), Storage());
    m_scripts.Run("ObjDelete('shelf')");
    EXPECT_EQ(FindObjectByName("shelf"), nullptr);
    EXPECT_EQ(Origin()->CountChildren(true), 0);
}

TEST_F(ObjectScriptFunctionsTest, TheSceneRootsAreNeitherDeletedNorMovedByScripts)
{
    Origin()->AddChild(new bV_Object("lamp"));
    const std::string sCalls[] = {
        "bv.obj.Delete('bv_origin')",         "bv.obj.Delete('bv_storage')",
        "bv.obj.Detach('bv_origin')",         "bv.obj.Detach('bv_storage')",
        "bv.obj.Attach('bv_origin', 'lamp')", "bv.obj.Attach('bv_storage', 'bv_origin')",
    };
    for (const std::string& sCall : sCalls)
    {
        m_log.Clear();
        m_scripts.Run(sCall);
        EXPECT_EQ(FindObjectByName("bv_origin"), Origin()) << sCall;
        EXPECT_EQ(FindObjectByName("bv_storage"), Storage()) << sCall;
        EXPECT_EQ(Origin()->GetParent(), nullptr) << sCall;
        EXPECT_EQ(Storage()->GetParent(), nullptr) << sCall;
        EXPECT_EQ(m_log.Lines().size(), 1u) << sCall;
        EXPECT_NE(m_log.Text().find("Error: bv.obj."), std::string::npos) << m_log.Text();
        EXPECT_NE(m_log.Text().find("the scene root bv_"), std::string::npos) << m_log.Text();
    }
    EXPECT_EQ(Origin()->CountChildren(false), 1);
}

TEST_F(ObjectScriptFunctionsTest, TraceWritesItsTextAsOneLogLine)
{
    m_scripts.Run("bv.dbg.Trace('100% sure: %s %d'); DbgTrace(42)");
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{"100% sure: %s %d", "42"}));
}

TEST_F(ObjectScriptFunctionsTest, SetAppliesATableOfPropertiesToTheNamedObject)
{
    auto* pJar = new bV_Object("jar");
    Origin()->AddChild(pJar);
    m_scripts.Run("bv.obj.Set('jar', {pos_x = 12, visible = false}); ObjSet('jar', {pos_y = 7})");
    EXPECT_FLOAT_EQ(pJar->GetPosX(), 12.0f);
    EXPECT_FLOAT_EQ(pJar->GetPosY(), 7.0f);
    EXPECT_FALSE(pJar->IsVisible());

    // No such object, or no table: nothing is set.
    m_scripts.Run("bv.obj.Set('no such jar', {pos_x = 1}); bv.obj.Set('jar', 'pos_x = 1'); bv.obj.Set('jar')");
    EXPECT_FLOAT_EQ(pJar->GetPosX(), 12.0f);
}
