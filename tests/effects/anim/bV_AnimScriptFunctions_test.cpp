#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/anim/AnimTestScene.h"

namespace
{
// A game's own animation type: the bv.obj.anim. functions leave it alone.
class GameAnimation : public bV_Animation
{
public:
    using bV_Animation::bV_Animation;
    std::string GetTypeName() const override { return "anim_gm"; }
};

class AnimScriptFunctionsTest : public ::testing::Test
{
protected:
    AnimScriptFunctionsTest()
    {
        m_scene.Write("assets/anims/lamp.xml", R"(<animation type="frame" frame_texture="atlas">
            <function name="glow" frametime="40" loop="1"><frame idx="1"/><frame idx="2"/></function>
            <function name="once" frametime="40" loop="0"><frame idx="3"/><frame idx="0"/></function></animation>)");
        m_pLamp = m_scene.Add("lamp", "assets/anims/lamp");
    }

    int Frame(bV_Object* pObject) { return AnimTestScene::IntProperty(pObject, "frame"); }
    bool Playing(bV_Object* pObject) { return AnimTestScene::IntProperty(pObject, "playing") == 1; }

    AnimTestScene m_scene;
    bV_Animation* m_pLamp = nullptr;
};
} // namespace

TEST_F(AnimScriptFunctionsTest, ScriptsPlayStopAndPauseAnimationsByName)
{
    // The trigger as Lua text.
    m_scene.m_scripts.Run("bv.obj.anim.Play('lamp', 'once', \"events[#events + 1] = 'text:' .. bv_params.sender\")");
    EXPECT_EQ(Frame(m_pLamp), 3);
    m_scene.Step(0.05f);
    m_scene.Step(0.05f);
    EXPECT_EQ(m_scene.m_scripts.Flush(), std::vector<std::string>{"text:lamp"});

    // The trigger as a function, through the flat name.
    m_scene.m_scripts.Run("AnimPlay('lamp', 'once', function(p) events[#events + 1] = 'fn:' .. p.sender end)");
    m_scene.Step(0.05f);
    m_scene.Step(0.05f);
    EXPECT_EQ(m_scene.m_scripts.Flush(), std::vector<std::string>{"fn:lamp"});

    // Pause holds for a value above 0; 0 plays on from where it stood.
    m_scene.m_scripts.Run("bv.obj.anim.Play('lamp', 'glow')");
    m_scene.m_scripts.Run("bv.obj.anim.Pause('lamp', 2)");
    m_scene.Step(0.05f);
    EXPECT_EQ(Frame(m_pLamp), 1);
    m_scene.m_scripts.Run("AnimPause('lamp', 0)");
    m_scene.Step(0.05f);
    EXPECT_EQ(Frame(m_pLamp), 2);
    m_scene.m_scripts.Run("AnimPause('lamp', 1)");
    EXPECT_FALSE(Playing(m_pLamp));
    m_scene.m_scripts.Run("bv.obj.anim.Pause('lamp', -1)");
    EXPECT_TRUE(Playing(m_pLamp));

    m_scene.m_scripts.Run("AnimStop('lamp')");
    EXPECT_FALSE(Playing(m_pLamp));
    EXPECT_EQ(Frame(m_pLamp), 0);
    m_scene.m_scripts.Run("bv.obj.anim.Play('lamp', 'glow'); bv.obj.anim.Stop('lamp')");
    EXPECT_EQ(Frame(m_pLamp), 0);
    EXPECT_TRUE(m_scene.m_scripts.Flush().empty());
}

TEST_F(AnimScriptFunctionsTest, OnlyObjectsOfTypeAnimArePlayed)
{
    auto* pGame = new GameAnimation("game_lamp");
    bV_DataTable table;
    table.SetString("res", "assets/anims/lamp");
    pGame->SetProperties(table);
    m_scene.m_scripts.Scene().AddToOrigin(pGame);
    ASSERT_NE(pGame->GetImpl(), nullptr);
    m_scene.m_scripts.Scene().AddToOrigin(new bV_Object("crate"));

    m_scene.m_scripts.Run("for _, name in ipairs({'game_lamp', 'crate', 'nobody'}) do"
                          "  bv.obj.anim.Play(name, 'glow'); AnimPause(name, 1); AnimStop(name);"
                          "  AnimAttachChildToObj(name, 'a', 'b')"
                          " end; bv.obj.anim.Play(); bv.obj.anim.Pause('lamp')");
    EXPECT_FALSE(Playing(pGame));
    EXPECT_EQ(Frame(pGame), 0);
    EXPECT_FALSE(Playing(m_pLamp));

    m_scene.m_scripts.Run("bv.obj.anim.Play('lamp', 'glow')");
    EXPECT_TRUE(Playing(m_pLamp));
    EXPECT_EQ(Frame(m_pLamp), 1);
}

// On an animation that plays, an argument after the object that is missing or of the
// wrong kind is logged with the function's name and the call does nothing. A Flash
// timeline needs no function name, so none is no fault.
TEST_F(AnimScriptFunctionsTest, AMissingOrWrongArgumentIsLoggedWithTheFunctionsName)
{
    const struct
    {
        const char* sCall;
        const char* sLog;
    } aCases[] = {
        {"bv.obj.anim.Play('lamp', {})",
         "Error: bv.obj.anim.Play: argument 2 (animation function) is a Data_Table, not a text"},
        {"bv.obj.anim.Pause('lamp')", "Error: bv.obj.anim.Pause: argument 2 (value) is missing"},
        {"AnimPause('lamp', {1})", "Error: bv.obj.anim.Pause: argument 2 (value) is a Data_Array, not a number"},
        {"bv.obj.anim.AttachChildToObj('lamp')",
         "Error: bv.obj.anim.AttachChildToObj: argument 2 (child name) is missing"},
        {"bv.obj.anim.AttachChildToObj('lamp', 'a', print)",
         "Error: bv.obj.anim.AttachChildToObj: argument 3 (object id) is a Data_ScriptFunction, not a text"},
    };
    m_scene.m_scripts.Run("bv.obj.anim.Play('lamp', 'glow')");
    for (const auto& c : aCases)
    {
        m_scene.m_textures.Assets().ClearLog();
        m_scene.m_scripts.Run(c.sCall);
        EXPECT_TRUE(m_scene.m_textures.Assets().LogContains(c.sLog)) << c.sCall;
        EXPECT_TRUE(Playing(m_pLamp)) << c.sCall;
        EXPECT_EQ(Frame(m_pLamp), 1) << c.sCall;
    }
    m_scene.m_textures.Assets().ClearLog();
    m_scene.m_scripts.Run("bv.obj.anim.Play('lamp')");
    EXPECT_EQ(m_scene.m_textures.Assets().LogCount("Error: "), 0);
}
