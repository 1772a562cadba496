/*
 * Checks bV_Animation, the scene object that picks a player (a bV_AnimImpl) from its res file and
 * hands drawing, picking and tagged-part placement to it. ProbePlayer writes each call it gets
 * into a list owned by the fixture, so a test compares the calls in order. Marker children carry
 * an anim_tag, which binds them to the player, and count how often they are drawn. The cases cover
 * which file picks which player, how bindings follow children as they come, go and change tags,
 * drawing and picking of bound children, part matrices through nested animations, loading from a
 * module file and playing outside any scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/serialize/TagStreamWriter.h"
#include "effects/anim/AnimTestScene.h"
#include "effects/anim/bV_AnimImpl_Complex.h"
#include "effects/anim/bV_AnimImpl_Flash.h"
#include "effects/anim/bV_AnimImpl_Frame.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/module/bV_Module.h"
#include "scene/object/bV_ObjectRegistry.h"

namespace
{
// A player that notes the calls the animation object makes on it, picks what a test
// tells it to and places tagged parts where a test tells it to.
class ProbePlayer : public bV_AnimImpl
{
public:
    // Holds a reference to the fixture's call list rather than a copy, so each probe writes to the
    // same list.
    explicit ProbePlayer(std::vector<std::string>& vCalls) : m_vCalls(vCalls) {}

    // Loading does nothing, because a probe is set with SetImpl and not read from a file.
    bool LoadBinary(bV_ByteReader&) override { return false; }
    void LoadXml(const tinyxml2::XMLDocument&) override {}
    void LoadGraphic() override { m_vCalls.push_back("load graphic"); }
    void UnloadGraphic() override { m_vCalls.push_back("unload graphic"); }
    void Update(const bV_FrameInfo&) override {}
    // Draw only notes the call, so a child bound to the probe is not drawn and its count stays 0.
    void Draw(bV_Render*, const bV_RenderState&) override { m_vCalls.push_back("draw"); }
    // Returns m_pPick when a test has set it; otherwise it passes on what the object had picked.
    bV_Object* Pick(const bV_InputEvent&, bV_Object* pPicked, const bV_RenderState&) override
    {
        m_vCalls.push_back("pick");
        return m_pPick ? m_pPick : pPicked;
    }
    void AttachTaggedObject(const std::string& sTag, bV_Object* pObject) override
    {
        m_vCalls.push_back("attach " + sTag + " " + pObject->GetName());
    }
    void DetachTaggedObject(const std::string& sTag) override { m_vCalls.push_back("detach " + sTag); }
    // Returns the matrix stored for the tag; an unknown tag gives false and leaves mOut untouched.
    bool GetTaggedObjectMatrix(const std::string& sTag, bV_Mat4& mOut) override
    {
        const auto it = m_mParts.find(sTag);
        if (it == m_mParts.end())
            return false;
        mOut = it->second;
        return true;
    }

    // Set by a test to make Pick return this object.
    bV_Object* m_pPick = nullptr;
    // Maps each tag to the matrix of a part, as placed by this player.
    std::map<std::string, bV_Mat4> m_mParts;

private:
    std::vector<std::string>& m_vCalls;
};

// An object that counts how often it is drawn, with a 20 x 20 input rect on its origin.
class Marker : public bV_Object
{
public:
    // An empty tag binds nothing. The input rect runs from -10 to 10 on each axis, which puts
    // PressAt(0, 0) inside it.
    explicit Marker(const std::string& sName, const std::string& sTag = "") : bV_Object(sName)
    {
        bV_DataTable table;
        table.SetString("anim_tag", sTag);
        table.SetBool("inputrect_init", true);
        table.SetFloat("inputrect_x", -10.0f);
        table.SetFloat("inputrect_y", -10.0f);
        table.SetFloat("inputrect_w", 20.0f);
        table.SetFloat("inputrect_h", 20.0f);
        SetProperties(table);
    }
    // onDraw runs during the draw pass, so a test can change the tree in the middle of it.
    void DrawSelf(bV_Render*, const bV_RenderState&) override
    {
        ++m_iDrawn;
        if (onDraw)
            onDraw();
    }

    int m_iDrawn = 0;
    std::function<void()> onDraw;
};

// Goes through SetProperties, the same path a loaded object takes, so the animation rebinds as it
// would for one.
void SetTag(bV_Object* pObject, const std::string& sTag)
{
    bV_DataTable table;
    table.SetString("anim_tag", sTag);
    pObject->SetProperties(table);
}

// A pointer press at the given point, used for Pick.
bV_InputEvent PressAt(float fX, float fY)
{
    bV_InputEvent event;
    event.type = bV_InputEvent::PointerDown;
    event.key = bV_InputEvent::kPointerKey;
    event.x = fX;
    event.y = fY;
    return event;
}

// Translation only; the offset lands in m[12] and m[13], which the matrix test reads.
bV_Mat4 MoveBy(float fX, float fY)
{
    bV_Mat4 m;
    m.Translate(fX, fY);
    return m;
}

class AnimationObjectTest : public ::testing::Test
{
protected:
    AnimationObjectTest()
    {
        // Registers the "obj" and "anim" type names with the factory, which the module file's
        // <obj> and <anim> elements need.
        RegisterObjectType("obj", [] { return new bV_Object(); });
        RegisterObjectType("anim", [] { return new bV_Animation(); });
        // glow steps 1, 2 every 40 ms, once shows frame 3 a single time, and DoAnim steps 0, 2
        // every 100 ms; all of them use the atlas texture.
        m_scene.Write("assets/anims/lamp.xml", R"(<animation type="frame" frame_texture="atlas">
            <function name="glow" frametime="40" loop="1"><frame idx="1"/><frame idx="2"/></function>
            <function name="once" frametime="40" loop="0"><frame idx="3"/></function>
            <function name="DoAnim" frametime="100" loop="1"><frame idx="0"/><frame idx="2"/></function>
            </animation>)");
    }

    // An animation under the drawn root played by a probe.
    bV_Animation* AddProbed(const std::string& sName, bV_Object* pParent = nullptr)
    {
        auto* pAnimation = new bV_Animation(sName);
        (pParent ? pParent : m_scene.m_scripts.Scene().GetOrigin())->AddChild(pAnimation);
        auto pProbe = std::make_unique<ProbePlayer>(m_vCalls);
        // m_pProbe points only at the latest probe, so a test that adds two keeps the first one
        // itself.
        m_pProbe = pProbe.get();
        pAnimation->SetImpl(std::move(pProbe));
        // SetImpl can already note calls, since a new player is handed the existing bindings. The
        // list is emptied so it shows only what follows.
        m_vCalls.clear();
        return pAnimation;
    }
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> vCalls;
        // Swapping hands over the calls and empties the list in one step.
        vCalls.swap(m_vCalls);
        return vCalls;
    }
    static std::map<std::string, std::string> Bindings(const bV_Animation* pAnimation)
    {
        std::map<std::string, std::string> mBindings;
        // std::map orders by tag, so a comparison does not depend on child order; each tag appears
        // once, with the child it is bound to.
        for (const auto& [sTag, pChild] : pAnimation->GetTaggedChildren())
            mBindings[sTag] = pChild->GetName();
        return mBindings;
    }

    // Before the scene: the players note calls until the scene is gone.
    std::vector<std::string> m_vCalls;
    AnimTestScene m_scene;
    ProbePlayer* m_pProbe = nullptr;
};

using Calls = std::vector<std::string>;
using Bound = std::map<std::string, std::string>;
} // namespace

TEST_F(AnimationObjectTest, TheFileOfTheResChoosesThePlayer)
{
    // Two binary .anm headers, one of type "complex" and one of type "rnd".
    const std::vector<uint8_t> vComplexAnm = TagStreamWriter().Header(1, "complex").End().Bytes();
    const std::vector<uint8_t> vOtherAnm = TagStreamWriter().Header(1, "rnd").End().Bytes();
    const std::string sFrameXml = R"(<animation type="frame" frame_texture="atlas"/>)";
    m_scene.Write("assets/anims/flash.xml", R"(<animation version="2" fps="30" loop="1"/>)");
    m_scene.Write("assets/anims/nofps.xml", R"(<animation version="2" loop="1"/>)");
    m_scene.Write("assets/anims/video.xml", R"(<animation type="video" version="2" fps="30"/>)");
    m_scene.Write("assets/anims/cutout.xml", R"(<animation type="complex"><objs/><funcs/></animation>)");
    m_scene.Write("assets/anims/module.xml", R"(<module type="frame" frame_texture="atlas"/>)");
    m_scene.Write("assets/anims/broken.xml", R"(<animation type="frame")");
    m_scene.m_textures.Assets().WriteAsset("assets/anims/binary.anm", vComplexAnm);
    m_scene.Write("assets/anims/binary.xml", sFrameXml);
    m_scene.m_textures.Assets().WriteAsset("assets/anims/other.anm", vOtherAnm);
    m_scene.Write("assets/anims/other.xml", sFrameXml);

    enum Player
    {
        None,
        Frame,
        Complex,
        Flash
    };
    struct Case
    {
        const char* sRes;
        Player ePlayer;
    };
    // A ".anm" decides even when the ".xml" beside it would load.
    const Case aCases[] = {
        {"lamp", Frame},  {"flash", Flash}, {"nofps", None},     {"video", None}, {"cutout", Complex},
        {"module", None}, {"broken", None}, {"binary", Complex}, {"other", None}, {"missing", None},
    };
    // lamp has type="frame"; flash has a version and fps but no type; nofps lacks the fps; video
    // names another type and module another root; broken is bad XML. binary and other each have an
    // .anm beside a frame .xml, and only "complex" there gives a player; missing has no file at
    // all.
    for (const Case& c : aCases)
    {
        m_scene.m_textures.Assets().ClearLog();
        bV_Animation* pAnimation = m_scene.Add(c.sRes, std::string("assets/anims/") + c.sRes, {{"playing", "1"}});
        bV_AnimImpl* pImpl = pAnimation->GetImpl();
        EXPECT_EQ(dynamic_cast<bV_AnimImpl_Frame*>(pImpl) != nullptr, c.ePlayer == Frame) << c.sRes;
        EXPECT_EQ(dynamic_cast<bV_AnimImpl_Complex*>(pImpl) != nullptr, c.ePlayer == Complex) << c.sRes;
        EXPECT_EQ(dynamic_cast<bV_AnimImpl_Flash*>(pImpl) != nullptr, c.ePlayer == Flash) << c.sRes;
        EXPECT_EQ(pImpl == nullptr, c.ePlayer == None) << c.sRes;
        // Only the missing res logs that its file was not found.
        EXPECT_EQ(m_scene.m_textures.Assets().LogContains("Error: file not found"), c.sRes == std::string("missing"))
            << c.sRes;
    }
    EXPECT_TRUE(m_scene.m_textures.Assets().LogContains("Error: file not found assets/anims/missing.xml."));

    // Without a player: nothing drawn, no texture, no size, Play and the script
    // functions change nothing, and the log line says it does not play.
    bV_Animation* pNone = static_cast<bV_Animation*>(FindObjectByName("video"));
    auto* pChild = new Marker("tagged", "sail");
    pNone->AddChild(pChild);
    pNone->Play("glow", bV_DataScriptFunction());
    // The script functions must also leave an animation without a player unchanged.
    m_scene.m_scripts.Run("bv.obj.anim.Play('video', 'x'); bv.obj.anim.Stop('video'); bv.obj.anim.Pause('video', 1);"
                          "bv.obj.anim.AttachChildToObj('video', 'tagged', 'x')");
    EXPECT_TRUE(pNone->GetTaggedChildren().empty());
    EXPECT_EQ(pNone->GetTexture(), nullptr);
    EXPECT_FLOAT_EQ(pNone->GetDrawRect().w, 0.0f);
    bV_DataTable table;
    pNone->GetProperties(table, false);
    // Without a player, the object reports no "playing" property.
    EXPECT_FALSE(table.HasKey("playing"));
    m_scene.m_textures.Assets().ClearLog();
    pNone->LogInfoTree(false, 0);
    EXPECT_TRUE(m_scene.m_textures.Assets().LogContains("video; type=anim; active=1; v=1;"));
    EXPECT_TRUE(m_scene.m_textures.Assets().LogContains("  - ; playing=0"));
    m_scene.Draw();
    // A tagged child of an animation without a player is not bound, so it is drawn itself.
    EXPECT_EQ(pChild->m_iDrawn, 1) << "a child is drawn as usual";
}

TEST_F(AnimationObjectTest, TaggedChildrenBindAsTheyComeGoAndChangeTheirTags)
{
    bV_Animation* pAnimation = AddProbed("ship");
    auto* pFirst = new Marker("first", "sail");
    auto* pPlain = new Marker("plain");
    auto* pSecond = new Marker("second", "sail");
    auto* pMast = new Marker("mast", "mast");
    for (bV_Object* pChild : {static_cast<bV_Object*>(pFirst), static_cast<bV_Object*>(pPlain),
                              static_cast<bV_Object*>(pSecond), static_cast<bV_Object*>(pMast)})
        pAnimation->AddChild(pChild);
    // The plain child has no tag and gets no call. Both sail children are attached in turn, and
    // the second one, added later, holds the binding.
    EXPECT_EQ(TakeCalls(), (Calls{"attach sail first", "attach sail second", "attach mast mast"}));
    EXPECT_EQ(Bindings(pAnimation), (Bound{{"mast", "mast"}, {"sail", "second"}}));

    // What the base refuses binds nothing, even when it carries a tag.
    SetTag(pAnimation, "hull");
    TakeCalls();
    pAnimation->AddChild(nullptr);
    pAnimation->AddChild(pAnimation);
    pAnimation->AddChild(m_scene.m_scripts.Scene().GetOrigin());
    EXPECT_TRUE(TakeCalls().empty());

    // Removing a child drops only the bindings that point at it.
    pAnimation->RemoveChild(pFirst, false);
    // The first child had lost the sail to the second, so removing it calls nothing on the player.
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(Bindings(pAnimation), (Bound{{"mast", "mast"}, {"sail", "second"}}));
    delete pFirst;

    // A new tag binds all children anew.
    SetTag(pMast, "keel");
    // Changing a tag drops the bindings in tag order, then attaches the children in the order they
    // were added.
    EXPECT_EQ(TakeCalls(), (Calls{"detach mast", "detach sail", "attach sail second", "attach keel mast"}));
    SetTag(pMast, "keel");
    EXPECT_TRUE(TakeCalls().empty()) << "the same tag again changes nothing";
    SetTag(pPlain, "flag");
    EXPECT_EQ(Bindings(pAnimation), (Bound{{"flag", "plain"}, {"keel", "mast"}, {"sail", "second"}}));
    TakeCalls();

    // A deleted child, and one taken elsewhere, unbind.
    delete pSecond;
    EXPECT_EQ(TakeCalls(), (Calls{"detach sail"}));
    // Taking a child out through the script function also detaches it.
    m_scene.m_scripts.Run("bv.obj.Detach('plain')");
    EXPECT_EQ(TakeCalls(), (Calls{"detach flag"}));
    EXPECT_EQ(Bindings(pAnimation), (Bound{{"keel", "mast"}}));

    // Play binds anew; properties do too.
    pAnimation->Play("any", bV_DataScriptFunction());
    EXPECT_EQ(TakeCalls(), (Calls{"detach keel", "attach keel mast"}));
    bV_DataTable table;
    table.SetFloat("pos_x", 3.0f);
    pAnimation->SetProperties(table);
    EXPECT_EQ(TakeCalls(), (Calls{"detach keel", "attach keel mast"}));

    // The player's graphics follow the object's; a new player gets the bindings.
    m_scene.m_scripts.Run("bv.obj.Detach('ship')");
    EXPECT_EQ(TakeCalls(), (Calls{"unload graphic"}));
    // The new player gets only attach calls, one for each binding the object already holds.
    pAnimation->SetImpl(std::make_unique<ProbePlayer>(m_vCalls));
    EXPECT_EQ(TakeCalls(), (Calls{"attach keel mast"}));
}

TEST_F(AnimationObjectTest, BoundChildrenAreDrawnAndPickedOnlyThroughThePlayer)
{
    bV_Animation* pAnimation = AddProbed("ship");
    auto* pBound = new Marker("bound", "sail");
    auto* pHidden = new Marker("hidden", "mast");
    auto* pFree = new Marker("free");
    // The hidden child's own flags are off, yet it still binds through its tag.
    pHidden->SetVisible(false);
    pHidden->SetInput(false);
    pAnimation->AddChild(pFree);
    pAnimation->AddChild(pBound);
    pAnimation->AddChild(pHidden);
    TakeCalls();

    // Only the free child is drawn by the object. Both tagged children are left to the player,
    // which in the probe draws nothing.
    m_scene.Draw();
    EXPECT_EQ(TakeCalls(), (Calls{"draw"}));
    EXPECT_EQ(pFree->m_iDrawn, 1);
    EXPECT_EQ(pBound->m_iDrawn, 0);
    EXPECT_EQ(pHidden->m_iDrawn, 0);
    // Their own flags are kept.
    EXPECT_TRUE(pBound->IsVisible() && pBound->IsInput());
    EXPECT_FALSE(pHidden->IsVisible() || pHidden->IsInput());

    // The bound child lies in front, over the free one: only the player may pick it.
    EXPECT_EQ(pAnimation->Pick(PressAt(0, 0), nullptr, bV_RenderState()), pFree);
    EXPECT_EQ(TakeCalls(), (Calls{"pick"}));
    m_pProbe->m_pPick = pBound;
    // When the player picks the bound child, that child is returned, and picking leaves its input
    // flag on.
    EXPECT_EQ(pAnimation->Pick(PressAt(0, 0), nullptr, bV_RenderState()), pBound);
    EXPECT_TRUE(pBound->IsInput());

    // Unbound, it is drawn and picked as any child again.
    m_pProbe->m_pPick = nullptr;
    // An empty tag unbinds it.
    SetTag(pBound, "");
    m_scene.Draw();
    EXPECT_EQ(pBound->m_iDrawn, 1);
    EXPECT_EQ(pAnimation->Pick(PressAt(0, 0), nullptr, bV_RenderState()), pBound);
}

TEST_F(AnimationObjectTest, ABoundChildThatLeavesDuringTheDrawKeepsItsOwnFlags)
{
    bV_Animation* pAnimation = AddProbed("ship");
    auto* pBound = new Marker("bound", "sail");
    auto* pDoomed = new Marker("doomed", "mast");
    auto* pFree = new Marker("free");
    pAnimation->AddChild(pFree);
    pAnimation->AddChild(pBound);
    pAnimation->AddChild(pDoomed);
    // The free child, drawn first, takes one bound child elsewhere and deletes the other.
    pFree->onDraw = [&] {
        m_scene.m_scripts.Scene().GetOrigin()->AddChild(pBound);
        delete pDoomed;
        pFree->onDraw = nullptr;
    };
    m_scene.Draw();
    // The moved child keeps its visible flag, and the animation is left with no bindings.
    EXPECT_EQ(pBound->GetParent(), m_scene.m_scripts.Scene().GetOrigin());
    EXPECT_TRUE(pBound->IsVisible());
    EXPECT_TRUE(pAnimation->GetTaggedChildren().empty());
    pBound->m_iDrawn = 0;
    m_scene.Draw();
    EXPECT_EQ(pBound->m_iDrawn, 1) << "drawn where it went";
}

TEST_F(AnimationObjectTest, ATaggedPartIsFoundThroughTheAnimationsThatHoldIt)
{
    bV_Animation* pOuter = AddProbed("outer");
    ProbePlayer* pOuterPlayer = m_pProbe;
    pOuter->SetPosXY(100.0f, 0.0f);
    bV_Animation* pInner = AddProbed("inner", pOuter);
    pInner->SetPosXY(5.0f, 5.0f);
    // The inner player places "oar" 1 to the right, and the outer player places "boat" 10 to the
    // right.
    m_pProbe->m_mParts["oar"] = MoveBy(1.0f, 0.0f);
    pOuterPlayer->m_mParts["boat"] = MoveBy(10.0f, 0.0f);

    bV_Mat4 m;
    // A part the player does not place gives false.
    EXPECT_FALSE(pInner->GetTaggedObjectMatrix("rudder", m));
    // Not bound itself: the part under the animation's own world matrix.
    ASSERT_TRUE(pInner->GetTaggedObjectMatrix("oar", m));
    // Unbound: outer (100, 0), then inner (5, 5), then oar (1, 0) gives (106, 5).
    EXPECT_FLOAT_EQ(m.m[12], 106.0f);
    EXPECT_FLOAT_EQ(m.m[13], 5.0f);
    // Bound in the outer animation: the part under where the outer one places it.
    SetTag(pInner, "boat");
    ASSERT_TRUE(pInner->GetTaggedObjectMatrix("oar", m));
    // Bound as "boat": outer (100, 0), then the boat part (10, 0), then oar (1, 0) gives (111, 0);
    // the inner's own (5, 5) is left out.
    EXPECT_FLOAT_EQ(m.m[12], 111.0f);
    EXPECT_FLOAT_EQ(m.m[13], 0.0f);
    // A tag the outer one lacks is logged; the own world matrix stands in.
    m_scene.m_textures.Assets().ClearLog();
    SetTag(pInner, "raft");
    ASSERT_TRUE(pInner->GetTaggedObjectMatrix("oar", m));
    // This is 106, as in the unbound case.
    EXPECT_FLOAT_EQ(m.m[12], 106.0f);
    EXPECT_TRUE(m_scene.m_textures.Assets().LogContains(
        "Error: object having anim tag \"raft\" is not found in complex anim. Name of anim object is \"outer\". "
        "Name of embed object is \"inner\""));
}

TEST_F(AnimationObjectTest, AModuleFilePlaysAnAnimationAndItsEndTriggerRuns)
{
    // The lantern plays "once" from the start, and its end trigger is Lua text that records the
    // sender. wick binds to "flame", while hook has no tag.
    m_scene.Write("assets/levels/mod_anim.xml", R"(<module name="mod_anim"><objs><obj name="wrap">
        <anim name="lantern" res="assets/anims/lamp" animfunc="once" playing="1" pos_x="40"
              endtrig="events[#events + 1] = 'done:' .. bv_params.sender">
          <obj name="wick" anim_tag="flame"/>
          <obj name="hook"/>
        </anim>
      </obj></objs></module>)");
    LoadModule("assets/levels/mod_anim");
    auto* pLantern = dynamic_cast<bV_Animation*>(FindObjectByName("lantern"));
    ASSERT_NE(pLantern, nullptr);
    // Bindings exist as soon as the module loads, before the lantern joins the scene.
    EXPECT_EQ(Bindings(pLantern), (Bound{{"flame", "wick"}}));
    // Joining the scene's origin loads the graphics, which gives the texture.
    m_scene.m_scripts.Run("bv.obj.Attach('lantern', 'bv_origin')");
    EXPECT_NE(pLantern->GetTexture(), nullptr);
    EXPECT_EQ(AnimTestScene::IntProperty(pLantern, "frame"), 3);
    // once has a single 40 ms frame, so 0.05 s ends it and the trigger is queued.
    m_scene.Step(0.05f);
    EXPECT_EQ(m_scene.m_scripts.Flush(), std::vector<std::string>{"done:lantern"});

    m_scene.m_textures.Assets().ClearLog();
    pLantern->LogInfoTree(false, 0);
    // After the end, the player logs itself as not playing.
    EXPECT_TRUE(m_scene.m_textures.Assets().LogContains("  - ; playing=0"));
}

TEST_F(AnimationObjectTest, AnAnimationOutsideTheScenePlaysAsADrawable)
{
    // As the cursor holds its animated images: in no scene, updated and drawn by itself.
    auto pImage = std::make_unique<bV_Animation>();
    pImage->SetRes("assets/anims/lamp");
    // In no scene, the graphics are loaded by hand before Play.
    pImage->LoadGraphicRecursive();
    pImage->Play("DoAnim", bV_DataScriptFunction());
    // From here on, only the bV_Drawable interface is used.
    bV_Drawable* pDrawable = pImage.get();
    bV_RenderState at;
    at.worldMatrix.Translate(30.0f, 40.0f);
    std::vector<int> vFrames;
    for (int i = 0; i < 3; ++i)
    {
        // Each 0.1 s update steps DoAnim one 100 ms frame: from 0 to 2, back to 0 on the loop,
        // then 2.
        pDrawable->Update(bV_FrameInfo(0.1f, 0.1f, 0.0f));
        m_scene.m_render.m_vQuads.clear();
        pDrawable->Draw(&m_scene.m_render, at);
        ASSERT_EQ(m_scene.m_render.m_vQuads.size(), 1u);
        vFrames.push_back(m_scene.m_render.m_vQuads[0].state.frame);
        // The quad is drawn under the render state passed in, at x 30.
        EXPECT_FLOAT_EQ(m_scene.m_render.m_vQuads[0].state.worldMatrix.m[12], 30.0f);
    }
    EXPECT_EQ(vFrames, (std::vector<int>{2, 0, 2}));
}
