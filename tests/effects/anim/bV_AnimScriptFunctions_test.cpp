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

// On an animation that plays, a call without the value or the child name it needs is
// logged with the function's name and does nothing. A Flash timeline needs no
// function name, so none is no fault.
TEST_F(AnimScriptFunctionsTest, AMissingArgumentIsLoggedWithTheFunctionsName)
{
    const struct
    {
        const char* sCall;
        const char* sLog;
    } aCases[] = {
        {"bv.obj.anim.Pause('lamp')", "Error: bv.obj.anim.Pause: argument 2 (value) is missing"},
        {"bv.obj.anim.AttachChildToObj('lamp')",
         "Error: bv.obj.anim.AttachChildToObj: argument 2 (child name) is missing"},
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

// Any value given is read through the value conversions, a nil (also one held in a
// variable), a table and a function as 0: above 0 pauses, anything else resumes.
// Without a value the call does nothing.
TEST_F(AnimScriptFunctionsTest, PauseReadsAnyValueGivenAsANumber)
{
    const struct
    {
        const char* sCall;
        bool bPausedBefore;
        bool bPlaying;
    } aCases[] = {
        {"bv.obj.anim.Pause('lamp')", true, false},
        {"bv.obj.anim.Pause('lamp')", false, true},
        {"bv.obj.anim.Pause('lamp', nil)", true, true},
        {"local value; AnimPause('lamp', value)", true, true},
        {"bv.obj.anim.Pause('lamp', 0)", true, true},
        {"bv.obj.anim.Pause('lamp', 1)", false, false},
        {"bv.obj.anim.Pause('lamp', 2)", false, false},
        {"bv.obj.anim.Pause('lamp', '2')", false, false},
        {"bv.obj.anim.Pause('lamp', {})", true, true},
        {"AnimPause('lamp', {1})", true, true},
        {"AnimPause('lamp', print)", true, true},
    };
    for (const auto& c : aCases)
    {
        m_scene.m_scripts.Run("bv.obj.anim.Play('lamp', 'glow')");
        m_pLamp->GetImpl()->Pause(c.bPausedBefore);
        m_scene.m_scripts.Run(c.sCall);
        EXPECT_EQ(Playing(m_pLamp), c.bPlaying) << c.sCall;
    }
}

// The function name is read as text: none, a nil, a table and a function are the name
// "", which plays (a Flash timeline needs no name) and keeps the end trigger.
TEST_F(AnimScriptFunctionsTest, PlayReadsAnyFunctionNameAsText)
{
    const struct
    {
        const char* sCall;
        const char* sFunction;
        bool bTrigger;
    } aCases[] = {
        {"bv.obj.anim.Play('lamp')", "", false},
        {"bv.obj.anim.Play('lamp', nil, 'x = 1')", "", true},
        {"local name; AnimPlay('lamp', name, 'x = 1')", "", true},
        {"bv.obj.anim.Play('lamp', 0, 'x = 1')", "0", true},
        {"bv.obj.anim.Play('lamp', 1, 'x = 1')", "1", true},
        {"bv.obj.anim.Play('lamp', 2, 'x = 1')", "2", true},
        {"bv.obj.anim.Play('lamp', {}, 'x = 1')", "", true},
        {"AnimPlay('lamp', print, function() end)", "", true},
        {"AnimPlay('lamp', 'glow', nil)", "glow", false},
    };
    for (const auto& c : aCases)
    {
        m_pLamp->GetImpl()->Play("once", bV_DataScriptFunction());
        m_pLamp->GetImpl()->Stop();
        m_scene.m_scripts.Run(c.sCall);
        EXPECT_TRUE(Playing(m_pLamp)) << c.sCall;
        EXPECT_EQ(m_pLamp->GetImpl()->GetAnimFunc(), c.sFunction) << c.sCall;
        EXPECT_EQ(!m_pLamp->GetImpl()->GetEndTrigger().IsEmpty(), c.bTrigger) << c.sCall;
    }
}

// The object id is read as text, and "" is an id like any other: none, a nil, a table
// and a function bind the child to the image of id "".
TEST_F(AnimScriptFunctionsTest, AttachChildToObjReadsAnyObjectIdAsText)
{
    m_scene.Write("assets/anims/marks.xml", R"(<animation version="1" fps="24" loop="1" loop_frame="0">
  <objects>
    <object res="atlas" type="frametexture" w="8" h="8" id=""/>
    <object res="atlas" type="frametexture" w="8" h="8" id="0"/>
    <object res="atlas" type="frametexture" w="8" h="8" id="1"/>
    <object res="atlas" type="frametexture" w="8" h="8" id="2"/>
  </objects>
  <frames><frame><object id="0" pos_x="100"/><object id="1" pos_x="200"/><object id="2" pos_x="300"/>
    <object id="3" pos_x="400"/></frame></frames>
</animation>)");
    bV_Animation* pMarks = m_scene.Add("marks", "assets/anims/marks");
    const struct
    {
        const char* sArguments;
        float fX;
    } aCases[] = {
        {"", 100.0f},        {", nil", 100.0f}, {", 0", 200.0f},     {", 1", 300.0f},
        {", 2", 400.0f},     {", {}", 100.0f},  {", print", 100.0f}, {", 'no such id'", 0.0f},
    };
    m_scene.m_scripts.Run("bv.obj.anim.Play('marks')");
    for (const auto& c : aCases)
    {
        auto* pChild = new bV_Object("child");
        pMarks->AddChild(pChild);
        m_scene.m_scripts.Run(std::string("bv.obj.anim.AttachChildToObj('marks', 'child'") + c.sArguments + ")");
        m_scene.Step(0.05f);
        EXPECT_FLOAT_EQ(pChild->GetPosX(), c.fX) << c.sArguments;
        delete pChild;
    }
}
