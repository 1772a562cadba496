/*
 * Builds bG_Level from module files that SetUp writes into the work folder, hangs it under the
 * scene origin and drives it with frames of 0.1 s, mediator messages and input events. The statics
 * for first load and for showing the loading overlay are set in SetUp and reset in TearDown. Tests
 * that need saves or the cheater's keys register a profile manager. Requests such as
 * Request_Level_IsLoading and Request_Level_TryApplyObj answer by filling the table that Ask sends
 * and returns. Later tests delete the level from scripts to check what survives, then take
 * screenshots through a renderer that records its calls.
 */
#include "level/bG_Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/files/bV_DataProviderSave.h"
#include "messages/bG_GameMessages.h"
#include "profiles/bG_ProfileManager.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/DrawRecorder.h"
#include "support/GameServices.h"

namespace
{
const char* const kConfig = R"json({"save_settings": {"folder": "Harbour"}})json";
// Frames of 1/10 s: a fade of 0.4 s takes four of them.
const bV_FrameInfo kFrame(0.1f, 0.1f, 0.0f);

// Keeps every message of its list that arrives, with a copy of its payload.
class Inbox : public bV_Listener
{
public:
    // Subscribes to each listed message. The destructor unsubscribes only when a mediator still
    // exists, so an Inbox can be destroyed after the mediator is gone.
    explicit Inbox(std::vector<const bV_MessageId*> vIds)
    {
        for (const bV_MessageId* pId : vIds)
            bV_Mediator::GetMediator()->Subscribe(*pId, this);
    }
    ~Inbox() override
    {
        if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
            pMediator->UnsubscribeAll(this);
    }
    // Records every message with the payload's key, or -1 when there is no payload or no key, then
    // calls the optional hook while the sender is still inside Send.
    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override
    {
        m_vNames.push_back(pId->GetName());
        int iKey = -1;
        if (pPayload)
            pPayload->GetInt("key", iKey);
        m_vKeys.push_back(iKey);
        if (m_onMessage)
            m_onMessage(pId);
    }

    std::vector<std::string> m_vNames;
    std::vector<int> m_vKeys;
    std::function<void(const bV_MessageId*)> m_onMessage;
};

class LevelTest : public ::testing::Test
{
protected:
    // Sets up ordinary loads: not the first one, and the overlay allowed. The overlay's Init sets
    // overlay_ready and the level's Start sets hill_started, so tests can see when each ran.
    void SetUp() override
    {
        bG_Level::SetFirstLoad(false);
        bG_Level::SetCanShowLoading(true);
        Engine().ApplyDisplayMode({false, 1024, 768, ""});
        m_services.Files().WriteWorkFile("assets/shared/interface/int_loading.xml",
                                         "<module name=\"int_loading\"><objs><obj name=\"overlay_wrapper\">"
                                         "<obj name=\"int_loading\"/></obj></objs></module>");
        m_services.Files().WriteWorkFile("assets/shared/interface/int_loading.lua",
                                         "-- name=int_loading\nfunction public.Init() overlay_ready = true end\n");
        m_services.Files().WriteWorkFile("assets/levels/hill/mod_hill.xml",
                                         "<module name=\"mod_hill\"><objs><obj name=\"hill_wrapper\">"
                                         "<obj name=\"hill_items\"/></obj></objs></module>");
        m_services.Files().WriteWorkFile("assets/levels/hill/mod_hill.lua",
                                         "-- name=mod_hill\nfunction public.Start() hill_started = true end\n");
    }
    // Clears the registered manager before destroying it, so nothing is left holding a freed
    // manager, then sets first load on and the overlay off.
    void TearDown() override
    {
        // m_pLevel is null when a test deleted the level itself, and then this delete does
        // nothing.
        delete m_pLevel;
        SetProfileManager(nullptr);
        m_pProfiles.reset();
        bG_Level::SetFirstLoad(true);
        bG_Level::SetCanShowLoading(false);
    }

    TestEngine& Engine() { return m_services.Engine(); }
    bG_Level& Build()
    {
        // The second argument is the Lua code that the level queues and runs on its first update.
        m_pLevel = new bG_Level("assets/levels/hill/mod_hill", "mod_hill.Start()");
        m_services.Scene().Scene().AddToOrigin(m_pLevel);
        return *m_pLevel;
    }
    void Frames(int iCount)
    {
        for (int i = 0; i < iCount; ++i)
            Engine().Update(kFrame);
    }
    // Sends a copy of the payload, or an empty table, and returns that copy; answers written into
    // it never touch the caller's table.
    std::unique_ptr<bV_DataTable> Ask(const bV_MessageId& id, bV_DataTable* pPayload = nullptr)
    {
        auto pAnswer = std::make_unique<bV_DataTable>();
        if (pPayload)
            pAnswer.reset(new bV_DataTable(*pPayload));
        bV_Mediator::GetMediator()->Send(id, pAnswer.get());
        return pAnswer;
    }
    int AskLoading()
    {
        // -1 is kept when nobody answers with a loading value.
        int iLoading = -1;
        Ask(Request_Level_IsLoading)->GetInt("loading", iLoading);
        return iLoading;
    }
    bV_Object* Storage() { return m_services.Scene().Scene().GetStorage(); }

    // The profiles of the player; they outlive the level, which saves into them.
    bG_ProfileManager& Profiles()
    {
        // Each call replaces and registers a new manager.
        m_pProfiles = std::make_unique<bG_ProfileManager>();
        SetProfileManager(m_pProfiles.get());
        return *m_pProfiles;
    }

    GameServices m_services{kConfig};
    std::unique_ptr<bG_ProfileManager> m_pProfiles;
    bG_Level* m_pLevel = nullptr;
};

TEST_F(LevelTest, ALevelIsBuiltWithItsPartsItsModuleParkedAndItsStartCodeQueued)
{
    m_services.Lua("1");
    // Data set before the build must be gone after it.
    m_services.Scene().Run("bg_global = {left = 'over'}");
    bG_Level& level = Build();
    EXPECT_EQ(level.GetName(), "bg_level");
    ASSERT_NE(level.GetZoomView(), nullptr);
    EXPECT_EQ(level.GetZoomView()->GetName(), "bg_level_internal");
    EXPECT_EQ(level.GetZoomView()->GetParent(), &level);
    EXPECT_EQ(level.GetInterface()->GetParent(), &level);
    EXPECT_FLOAT_EQ(level.GetInterface()->GetPosZ(), 2.0f);
    EXPECT_EQ(FindObjectByName("bg_cheat_highlight"), level.GetHighlight());
    EXPECT_EQ(level.GetLoadingOverlay(), FindObjectByName("int_loading"));
    EXPECT_EQ(m_services.Lua("overlay_ready"), "true") << "the overlay's Init runs at once";
    EXPECT_EQ(m_services.Lua("next(bg_global)"), "nil") << "the game's data start empty";
    // The module's objects wait in the storage root while the level loads, not under the level.
    EXPECT_EQ(FindObjectByName("hill_items")->GetParent(), Storage());
    // Dragging and zooming stay off until scripts switch them on.
    bV_DataTable view;
    level.GetZoomView()->GetProperties(view, false);
    // Preset to true, so the check also fails when candrag is missing.
    bool bCanDrag = true;
    EXPECT_TRUE(view.GetBool("candrag", bCanDrag) && !bCanDrag);
    // Start is queued by the build and runs only in the first update.
    EXPECT_EQ(m_services.Lua("hill_started"), "nil");
    Frames(1);
    EXPECT_EQ(m_services.Lua("hill_started"), "true");
}

// The states, frame by frame: the overlay uncovers the level over 0.4 s of update
// time, goes back to the storage root while the level runs, and covers it again
// before a switch.
TEST_F(LevelTest, TheLoadingOverlayFadesOutThenInThroughTheStates)
{
    bG_Level& level = Build();
    bV_Object* pOverlay = level.GetLoadingOverlay();
    ASSERT_NE(pOverlay, nullptr);
    // A newly built level is in LoadingShown with the overlay at Z 10 over it; input is off and
    // loading answers 1.
    EXPECT_EQ(level.GetLoadingState(), bG_Level::LoadingShown);
    EXPECT_EQ(pOverlay->GetParent(), &level);
    EXPECT_FLOAT_EQ(pOverlay->GetPosZ(), 10.0f);
    EXPECT_FALSE(level.IsInput());
    EXPECT_EQ(AskLoading(), 1);

    struct Step
    {
        int iState;
        float fAlpha;
        bool bVisible;
    };
    // Frame 1 only moves from LoadingShown into the fade-out, still at alpha 1. Frames 2 to 4 drop
    // the alpha by 0.25 each, 0.1 s of a 0.4 s fade. Frame 5 reaches 0, hides the overlay and
    // enters state 2, running.
    const Step kUncover[] = {{1, 1.0f, true}, {1, 0.75f, true}, {1, 0.5f, true}, {1, 0.25f, true}, {2, 0.0f, false}};
    for (const Step& step : kUncover)
    {
        Frames(1);
        SCOPED_TRACE(step.iState);
        EXPECT_EQ(level.GetLoadingState(), step.iState);
        EXPECT_NEAR(pOverlay->GetRenderState().alpha, step.fAlpha, 1e-5f);
        EXPECT_EQ(pOverlay->IsVisible(), step.bVisible);
    }
    // Once the level runs, the overlay is parked in the storage root, input is on, loading answers
    // 0 and the first-load flag is cleared.
    EXPECT_EQ(pOverlay->GetParent(), Storage());
    EXPECT_TRUE(level.IsInput());
    EXPECT_EQ(AskLoading(), 0);
    EXPECT_FALSE(bG_Level::IsFirstLoad());

    // ShowLoading hangs the overlay back under the level at alpha 0, so it stays hidden until the
    // first frame raises it; input goes off at once.
    level.ShowLoading();
    EXPECT_EQ(level.GetLoadingState(), bG_Level::LoadingFadeIn);
    EXPECT_EQ(pOverlay->GetParent(), &level);
    EXPECT_FALSE(pOverlay->IsVisible()) << "shown and at once hidden by the zero alpha";
    EXPECT_FALSE(level.IsInput());
    // Four frames of +0.25 cover the level. At alpha 1 the state becomes 4 and the level is ready
    // to switch, while loading still answers 0.
    const Step kCover[] = {{3, 0.25f, true}, {3, 0.5f, true}, {3, 0.75f, true}, {4, 1.0f, true}};
    for (const Step& step : kCover)
    {
        Frames(1);
        EXPECT_EQ(level.GetLoadingState(), step.iState);
        EXPECT_NEAR(pOverlay->GetRenderState().alpha, step.fAlpha, 1e-5f);
        EXPECT_EQ(pOverlay->IsVisible(), step.bVisible);
    }
    EXPECT_TRUE(level.IsReadyToSwitch());
    EXPECT_EQ(AskLoading(), 0);
}

TEST_F(LevelTest, TheFirstLevelLoadsBehindATransparentOverlayAndNoneIsSeenUntilAllowed)
{
    // On the first load the overlay stays at alpha 0 through the whole uncover, so nothing covers
    // the first level. The flag clears when the level starts running, after the fifth frame.
    bG_Level::SetFirstLoad(true);
    bG_Level& level = Build();
    bV_Object* pOverlay = level.GetLoadingOverlay();
    for (int i = 0; i < 4; ++i)
    {
        Frames(1);
        EXPECT_EQ(pOverlay->GetRenderState().alpha, 0.0f);
    }
    Frames(1);
    EXPECT_FALSE(bG_Level::IsFirstLoad());

    // Scripts forbid the overlay: it stays hidden while it covers the level.
    bV_DataTable forbid;
    // The prohibition is static and outlives the level; while it holds, the overlay covers with a
    // rising alpha but stays invisible.
    forbid.SetBool("visible", false);
    Ask(Command_Level_CanShowLoading, &forbid);
    EXPECT_FALSE(bG_Level::CanShowLoading());
    level.ShowLoading();
    Frames(2);
    EXPECT_FALSE(pOverlay->IsVisible());
    // Ask with no payload sends an empty table, which allows the overlay again; the next frame
    // shows it.
    Ask(Command_Level_CanShowLoading);
    EXPECT_TRUE(bG_Level::CanShowLoading()) << "an empty table allows it";
    Frames(1);
    EXPECT_TRUE(pOverlay->IsVisible());
}

TEST_F(LevelTest, WithoutAnOverlayModuleTheStatesRunTheSame)
{
    // Removing the shared folder takes away the overlay module, so the level has no overlay, yet
    // the same five frames still reach LevelRunning.
    std::filesystem::remove_all(std::filesystem::path(m_services.Files().GetWorkFolder()) / "assets/shared");
    bG_Level& level = Build();
    EXPECT_EQ(level.GetLoadingOverlay(), nullptr);
    Frames(5);
    EXPECT_EQ(level.GetLoadingState(), bG_Level::LevelRunning);
}

TEST_F(LevelTest, PauseStopsOnlyTheContentAndASwitchWhileLoadingCoversAtOnce)
{
    bG_Level& level = Build();
    // Pause 1 stops only the zoom view that holds the content; 0 and 2 leave it active. The level
    // itself, which runs the states, stays active throughout.
    for (const int iPause : {1, 0, 1, 2})
    {
        bV_DataTable pause;
        pause.SetInt("pause", iPause);
        Ask(Command_Level_Pause, &pause);
        EXPECT_EQ(level.GetZoomView()->IsActive(), iPause != 1) << iPause;
        EXPECT_TRUE(level.IsActive());
    }
    // Two frames leave the level still uncovering, and ShowLoading then jumps straight to
    // LoadingFadeIn.
    Frames(2);
    level.ShowLoading();
    EXPECT_EQ(level.GetLoadingState(), bG_Level::LoadingFadeIn);
    EXPECT_FALSE(level.IsLoading()) << "a covering level is no longer loading: leaving it saves";
}

TEST_F(LevelTest, TryApplyObjAnswersWhetherAnObjectWasDroppedOntoATargetInItsParent)
{
    bG_Level& level = Build();
    auto* pPanel = new bV_Object("panel");
    auto* pSlot = new bV_Object("slot");
    auto* pKey = new bV_Object("key");
    auto* pFar = new bV_Object("far_key");
    for (bV_Object* pObject : {pSlot, pKey, pFar})
    {
        // Each input rect spans from -10 to +10 around its object's position. The slot at (100,
        // 100) and the key at (105, 105) overlap, while far_key's rect begins 180 units past the
        // slot's.
        pObject->SetInputRect(bV_Rect{-10.0f, -10.0f, 20.0f, 20.0f});
        bV_DataTable on;
        on.SetBool("inputrect_init", true);
        pObject->SetProperties(on);
    }
    pSlot->SetPosXY(100.0f, 100.0f);
    pKey->SetPosXY(105.0f, 105.0f);
    pFar->SetPosXY(300.0f, 100.0f);
    // Only the slot hangs under the panel; key and far_key are siblings of the panel in the zoom
    // view.
    pPanel->AddChild(pSlot);
    level.GetZoomView()->AddChild(pPanel);
    level.GetZoomView()->AddChild(pKey);
    level.GetZoomView()->AddChild(pFar);

    struct Case
    {
        const char* sWhat;
        const char* sObject;
        const char* sTarget;
        const char* sParent;
        int iWhileLoading;
        int iRunning;
    };
    // A drop counts only when the object exists, overlaps the target, and the target hangs under
    // the named parent. While the level loads, every request is still answered, always with 0.
    const Case kCases[] = {
        {"overlapping, target in the parent", "key", "slot", "panel", 0, 1},
        {"apart", "far_key", "slot", "panel", 0, 0},
        {"target outside the parent", "key", "slot", "far_key", 0, 0},
        {"no such object", "ghost", "slot", "panel", 0, 0},
        {"no such parent", "key", "slot", "ghost", 0, 0},
    };
    for (const bool bRunning : {false, true})
    {
        // Five frames bring the level to running, after which only the first case answers 1.
        if (bRunning)
            Frames(5);
        for (const Case& c : kCases)
        {
            bV_DataTable request;
            request.SetString("obj_name", c.sObject);
            request.SetString("toobj_name", c.sTarget);
            request.SetString("parentobj_name", c.sParent);
            int iResult = -1;
            EXPECT_TRUE(Ask(Request_Level_TryApplyObj, &request)->GetInt("result", iResult));
            EXPECT_EQ(iResult, bRunning ? c.iRunning : c.iWhileLoading) << c.sWhat << (bRunning ? "" : ", loading");
        }
    }
}

TEST_F(LevelTest, KeysOfTheCheaterReachScriptsAndTabTogglesTheHighlight)
{
    // Keys are passed on only while the profile named Cheater is selected; while Ann is selected a
    // press sends nothing.
    bG_ProfileManager& profiles = Profiles();
    profiles.Add("Ann");
    profiles.Add("Cheater");
    const Inbox inbox({&Event_Cheater_KeyPressed, &Event_Level_CheatKeyPressed});
    bG_Level& level = Build();
    Frames(5);
    // A press is a key down followed by a key up; each press records only one pair of messages, so
    // the key up sends none.
    const auto press = [this](int iKey) {
        bV_InputEvent key;
        key.type = bV_InputEvent::KeyDown;
        key.key = iKey;
        Engine().Input(key);
        bV_InputEvent up = key;
        up.type = bV_InputEvent::KeyUp;
        Engine().Input(up);
    };

    profiles.Select("Ann");
    press(9);
    EXPECT_TRUE(inbox.m_vNames.empty());

    profiles.Select("Cheater");
    press(9);
    // Each key sends the scripts' event first, then the level's own one, both carrying the key.
    // The highlight follows the level's one: key 9 turns it on and off, and key 65 leaves it
    // alone.
    EXPECT_EQ(inbox.m_vNames, (std::vector<std::string>{"Event_Cheater_KeyPressed", "Event_Level_CheatKeyPressed"}));
    EXPECT_EQ(inbox.m_vKeys, (std::vector<int>{9, 9}));
    EXPECT_TRUE(level.GetHighlight()->IsOn());
    press(65);
    EXPECT_TRUE(level.GetHighlight()->IsOn()) << "only Tab toggles it";
    press(9);
    EXPECT_FALSE(level.GetHighlight()->IsOn());

    // An inactive level passes keys only to the scripts' own event.
    level.SetActive(false);
    const size_t uBefore = inbox.m_vNames.size();
    // OnInput is called directly with key 9. An inactive level still sends the scripts' event but
    // not its own, so the highlight is left untouched.
    level.OnInput(bV_InputEvent{bV_InputEvent::KeyDown, 9, 0, 0.0f, 0.0f, false}, nullptr, bV_RenderState());
    ASSERT_EQ(inbox.m_vNames.size(), uBefore + 1);
    EXPECT_EQ(inbox.m_vNames.back(), "Event_Cheater_KeyPressed");
}

// The level's module and the overlay's Init run while the level is built: what they
// try on the level itself is refused with a logged error, and the level comes out whole.
// Once built, it is the scripts' like any object.
TEST_F(LevelTest, ScriptsRunWhileTheLevelIsBuiltCanNeitherDeleteMoveNorRenameIt)
{
    // Each call targets the level itself: delete, detach, reattach under a module object, rename,
    // and an animation of its name.
    const char* const aCalls[] = {
        "bv.obj.Delete('bg_level')",
        "bv.obj.Detach('bg_level')",
        "bv.obj.Attach('bg_level', 'hill_items')",
        "bv.obj.Set('bg_level', {name = 'bg_level_old'})",
        "bv.obj.Animate('bg_level', 'name', 0, 0, nil, {0, 0, 7, 1, 0, 8})",
    };
    // Each call runs once in the module's body and once in the overlay's Init; both run during the
    // build.
    for (const bool bInOverlayInit : {false, true})
        for (const char* sCall : aCalls)
        {
            SCOPED_TRACE(std::string(sCall) + (bInOverlayInit ? " in the overlay's Init" : " in the module"));
            // One of the two scripts carries the call and the other is left empty.
            const std::string sInit = bInOverlayInit ? sCall : "";
            const std::string sBody = bInOverlayInit ? "" : sCall;
            m_services.Files().WriteWorkFile("assets/shared/interface/int_loading.lua",
                                             "-- name=int_loading\nfunction public.Init() " + sInit + " end\n");
            m_services.Files().WriteWorkFile("assets/levels/hill/mod_hill.lua",
                                             "-- name=mod_hill\n" + sBody + "\nfunction public.Start() end\n");
            const size_t uLogLines = m_services.LogLines().size();
            bG_Level& level = Build();
            // After the build the level is found by its name, still under the origin with its zoom
            // view and interface. A refusal naming it as a scene root was logged since the count
            // taken before.
            EXPECT_EQ(FindObjectByName("bg_level"), &level);
            EXPECT_EQ(level.GetParent(), m_services.Scene().Scene().GetOrigin());
            ASSERT_NE(level.GetZoomView(), nullptr);
            EXPECT_EQ(level.GetZoomView()->GetParent(), &level);
            EXPECT_EQ(level.GetInterface()->GetParent(), &level);
            const std::vector<std::string> vLog = m_services.LogLines();
            bool bRefused = false;
            for (size_t i = uLogLines; i < vLog.size(); ++i)
                bRefused |= vLog[i].find("the scene root bg_level can not be") != std::string::npos;
            EXPECT_TRUE(bRefused);
            // The guard lasts only for the build; afterwards the level is unprotected.
            EXPECT_FALSE(level.IsProtected());
            // Deleting the level and emptying the storage root clears the parked module objects,
            // so the next build does not find a second hill_items.
            delete m_pLevel;
            m_pLevel = nullptr;
            Storage()->DeleteChildren();
        }
}

// A script listener of the cheater's keys may delete the level that sends them: the
// level's input handling stops there.
TEST_F(LevelTest, ACheatKeyListenerMayDeleteTheLevel)
{
    bG_ProfileManager& profiles = Profiles();
    profiles.Add("Cheater");
    profiles.Select("Cheater");
    const Inbox inbox({&Event_Cheater_KeyPressed, &Event_Level_CheatKeyPressed});
    // The listener deletes the level from inside the level's own key handling.
    m_services.Scene().Run("bv.msg.Subscribe('Event_Cheater_KeyPressed', function() bv.obj.Delete('bg_level') end)");
    // bV_ObjectPtr becomes null when its object is deleted, which is how the deletion is observed.
    const bV_ObjectPtr<bG_Level> pLevel(&Build());
    Frames(5);
    bV_InputEvent key;
    key.type = bV_InputEvent::KeyDown;
    key.key = 65;
    Engine().Input(key);
    // Only the scripts' event arrived: once its listener had deleted the level, the level's own
    // event was not sent.
    EXPECT_FALSE(pLevel) << "deleted by the listener";
    // Takes the null from the pointer, so TearDown does not delete the level a second time.
    m_pLevel = pLevel.Get();
    EXPECT_EQ(inbox.m_vNames, (std::vector<std::string>{"Event_Cheater_KeyPressed"}));
    // One more frame runs with the level gone from the scene.
    Frames(1);
}

// Leaving a level that ran saves "bg_global" as it is: a level whose scripts never
// loaded the profile's game data stores them empty, over what was saved before.
TEST_F(LevelTest, LeavingARunningLevelSavesTheGameDataEvenWhenNoScriptLoadedThem)
{
    bG_ProfileManager& profiles = Profiles();
    profiles.Add("Ann");
    profiles.Select("Ann");
    // The save holds the harbour data before any level is built.
    m_services.Scene().Run("bg_global = {visited = 'harbour'}");
    profiles.SaveProfile();
    ASSERT_NE(m_services.ReadSave("p_000000.json").find("harbour"), std::string::npos);

    Build();
    // After two frames the level is still loading; deleting it then leaves the saved harbour data
    // untouched.
    Frames(2);
    delete m_pLevel;
    m_pLevel = nullptr;
    EXPECT_NE(m_services.ReadSave("p_000000.json").find("harbour"), std::string::npos) << "left while loading";

    Build();
    // After five frames the level runs, and deleting it saves bg_global as the build left it,
    // empty, with a log line saying so. The comparison skips the save file's first 16 characters.
    Frames(5);
    delete m_pLevel;
    m_pLevel = nullptr;
    EXPECT_EQ(m_services.ReadSave("p_000000.json").substr(16), R"({"profile":{"game_data":{}}})");
    bool bLogged = false;
    for (const std::string& sLine : m_services.LogLines())
        bLogged |= sLine == "bG_Level: the game data saved are empty (no script of the level loaded the profile's)";
    EXPECT_TRUE(bLogged);
}

// A script may hang the running level under an object that it put under the parked
// loading overlay, and delete that object: the level goes with it, once, its game data
// saved once. The overlay, whose subtree was being deleted, is not deleted with the
// level: it waits in the storage root, which the next switch or the game's end empties.
// A level deleted itself leaves its overlay first and takes it along.
TEST_F(LevelTest, ALevelDeletedWithAnObjectUnderItsParkedOverlayGoesOnceAndLeavesTheOverlayParked)
{
    struct Row
    {
        const char* sWhat;
        const char* sScript;
        const char* sGone; // an object that the script's delete takes along
        bool bOverlayParked;
    };
    // In each row the level ends up below the object that is deleted, directly or deeper, and
    // sGone names an object that the delete takes along. In the last row the level itself is
    // deleted, and its overlay goes with it.
    const Row kRows[] = {
        {"the object one level under the overlay",
         "bv.obj.Attach('x', 'int_loading') bv.obj.Attach('bg_level', 'x') bv.obj.Delete('x')", "x", true},
        {"the object two levels under the overlay",
         "bv.obj.Attach('y', 'int_loading') bv.obj.Attach('x', 'y') bv.obj.Attach('bg_level', 'x') bv.obj.Delete('x')",
         "x", true},
        {"the level two levels under the object",
         "bv.obj.Attach('x', 'int_loading') bv.obj.Attach('y', 'x') bv.obj.Attach('bg_level', 'y') bv.obj.Delete('x')",
         "y", true},
        {"the game's interface",
         "bv.obj.Attach('bg_interface', 'int_loading') bv.obj.Attach('bg_level', 'bg_interface') "
         "bv.obj.Delete('bg_interface')",
         "bg_interface", true},
        {"the level itself, under the overlay", "bv.obj.Attach('bg_level', 'int_loading') bv.obj.Delete('bg_level')",
         "bg_level", false},
    };
    const std::string kEmptySaved =
        "bG_Level: the game data saved are empty (no script of the level loaded the profile's)";
    // Each save of the emptied data logs this line once, so counting the line counts the saves.
    const auto countSaves = [&] {
        const std::vector<std::string> vLog = m_services.LogLines();
        return std::count(vLog.begin(), vLog.end(), kEmptySaved);
    };
    bG_ProfileManager& profiles = Profiles();
    profiles.Add("Ann");
    profiles.Select("Ann");
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.sWhat);
        // Each row starts from saved harbour data, so the row's single save can be seen to write
        // them empty.
        m_services.Scene().Run("bg_global = {visited = 'harbour'}");
        profiles.SaveProfile();
        const bV_ObjectPtr<bG_Level> pLevel(&Build());
        Frames(5);
        ASSERT_EQ(pLevel->GetLoadingState(), bG_Level::LevelRunning);
        // Goes null when the overlay is deleted; it is tracked apart from the level, which may or
        // may not take the overlay along.
        const bV_ObjectRef overlay(pLevel->GetLoadingOverlay());
        const auto uSavesBefore = countSaves();

        // x and y are made fresh in each row; the previous row's were deleted by its script or by
        // emptying the storage root.
        m_services.Scene().Run("bv.obj.Create('x', 'obj') bv.obj.Create('y', 'obj')");
        m_services.Scene().Run(row.sScript);
        EXPECT_FALSE(pLevel) << "the level went with the object";
        m_pLevel = pLevel.Get();
        EXPECT_EQ(FindObjectByName(row.sGone), nullptr);
        EXPECT_EQ(m_services.ReadSave("p_000000.json").substr(16), R"({"profile":{"game_data":{}}})");
        EXPECT_EQ(countSaves(), uSavesBefore + 1) << "the game data are saved once";
        if (row.bOverlayParked)
        {
            ASSERT_TRUE(overlay) << "the overlay waits for the storage root to be emptied";
            EXPECT_EQ(overlay.Get()->GetParent(), Storage());
        }
        else
            EXPECT_FALSE(overlay);

        // What the application does before the next level, and at the game's end.
        Storage()->DeleteChildren();
        // One frame after the storage root is emptied, the overlay is gone and no second save has
        // come from the level.
        Frames(1);
        EXPECT_FALSE(overlay);
        EXPECT_EQ(countSaves(), uSavesBefore + 1);
    }
}

TEST_F(LevelTest, ScreenshotsAreNamedByTheGameAndTheLocalTime)
{
    // tm_mon counts from 0 and tm_year from 1900, so month 2 prints as 03 and year 125 as 2025.
    // Spaces in the game's name are dropped from both the folder and the file name.
    std::tm time{};
    time.tm_year = 2025 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 3;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    EXPECT_EQ(bG_Level::ScreenshotPath("My Game", time), "screens_MyGame_2025_03_03/MyGame_14_05_09.jpg");
    // Leading, trailing and doubled spaces are all dropped, and zero seconds print as 00.
    time.tm_year = 1999 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 31;
    time.tm_hour = 23;
    time.tm_min = 59;
    time.tm_sec = 0;
    EXPECT_EQ(bG_Level::ScreenshotPath(" A  B ", time), "screens_AB_1999_12_31/AB_23_59_00.jpg");
}

// A renderer that hands back a picture of the size asked for, and remembers how the
// scene was drawn into it. Like the device's, its render target is lost when it is
// released (a display mode change resets the device) while the picture is drawn.
class PictureRender : public DrawRecorder
{
public:
    // Starts a picture: records its size and that it is being drawn, and clears any earlier loss.
    void BeginRenderToTexture(int iWidth, int iHeight) override
    {
        m_iWidth = iWidth;
        m_iHeight = iHeight;
        m_bDrawingPicture = true;
        m_bPictureLost = false;
    }
    std::shared_ptr<bV_Texture> EndRenderToTexture() override
    {
        m_bDrawingPicture = false;
        return DrawRecorder::EndRenderToTexture();
    }
    // A release while a picture is being drawn marks that picture lost; a release at any other
    // time clears the mark.
    void Release() override
    {
        m_bPictureLost = m_bDrawingPicture;
        DrawRecorder::Release();
    }
    // Fails when asked to or when the picture was lost; otherwise fills width times height pixels
    // of 4 bytes each with one constant byte.
    bool ReadPixels(const std::shared_ptr<bV_Texture>&, std::vector<uint8_t>& rPixels, int& rWidth,
                    int& rHeight) override
    {
        if (m_bFail || m_bPictureLost)
            return false;
        rPixels.assign(static_cast<size_t>(m_iWidth * m_iHeight * 4), 0x80);
        rWidth = m_iWidth;
        rHeight = m_iHeight;
        return true;
    }
    int m_iWidth = 0;
    int m_iHeight = 0;
    bool m_bFail = false;
    bool m_bDrawingPicture = false;
    bool m_bPictureLost = false;
};

// What the application answers about its root: a root scaled by 2 and moved.
class RootAnswers : public bV_Listener
{
public:
    RootAnswers()
    {
        bV_Mediator::GetMediator()->Subscribe(Request_Application_GetWidht, this);
        bV_Mediator::GetMediator()->Subscribe(Request_Application_GetMatrix, this);
    }
    ~RootAnswers() override { bV_Mediator::GetMediator()->UnsubscribeAll(this); }
    // Answers the width question with 1024 and any other question with 16 values: 2 on the first
    // two diagonal entries, and 50 and 20 in elements 12 and 13, the translation slots that Seen
    // reads in the transporter tests.
    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override
    {
        if (pId == &Request_Application_GetWidht)
            pPayload->SetFloat("width", 1024.0f);
        else
        {
            bV_DataArray* pMatrix = pPayload->NewArray("matrix");
            for (const float fValue : {2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 50.0f,
                                       20.0f, 0.0f, 1.0f})
                pMatrix->PushFloat(fValue);
        }
    }
};

TEST_F(LevelTest, AScreenshotIsWrittenToTheSaveFolderBeforeItIsAnnounced)
{
    // The root answers must be subscribed before the screenshot asks for them.
    const RootAnswers root;
    Engine().SetGameName("Harbour Tales");
    bG_Level& level = Build();
    const std::filesystem::path saveFolder = bV_DataProviderSave::GetSaveFolder();
    std::vector<std::filesystem::path> vSeen;
    Inbox inbox({&Event_Level_ScreenshotSaved});
    // The hook runs inside the event's Send, so it lists the .jpg files present at that moment;
    // finding one shows the file was written before the announcement.
    inbox.m_onMessage = [&](const bV_MessageId*) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(saveFolder))
            if (entry.path().extension() == ".jpg")
                vSeen.push_back(entry.path());
    };

    PictureRender render;
    // A failed read writes no file and sends no event.
    render.m_bFail = true;
    level.SaveScreenshot(&render);
    EXPECT_TRUE(inbox.m_vNames.empty()) << "no picture, no file, no event";

    render.m_bFail = false;
    // The clock may pass a second boundary during the save, so any second between before and after
    // gives an acceptable name.
    const std::time_t before = std::time(nullptr);
    level.SaveScreenshot(&render);
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(render.m_iWidth, 1024);
    EXPECT_EQ(render.m_iHeight, 768);
    ASSERT_EQ(inbox.m_vNames.size(), 1u);
    ASSERT_EQ(vSeen.size(), 1u) << "the file was there when the event came";
    std::vector<std::string> vExpected;
    for (std::time_t t = before; t <= after; ++t)
    {
        std::tm local{};
        localtime_r(&t, &local);
        vExpected.push_back((saveFolder / bG_Level::ScreenshotPath("Harbour Tales", local)).string());
    }
    EXPECT_NE(std::find(vExpected.begin(), vExpected.end(), vSeen[0].string()), vExpected.end()) << vSeen[0];
    // The file name starts with the game's name without its space.
    EXPECT_EQ(vSeen[0].filename().string().rfind("HarbourTales_", 0), 0u);
}

// A script listening to the level's questions may toggle full screen, which resets the
// device: the picture is still taken and announced.
TEST_F(LevelTest, AScreenshotIsAnnouncedWhenAListenerOfItsQuestionsTogglesFullScreen)
{
    const RootAnswers root;
    bG_Level& level = Build();
    PictureRender render;
    // For each question, the listener resets the renderer as a full-screen switch would: it
    // releases it and initialises it at another size.
    for (const bV_MessageId* pQuestion : {&Request_Application_GetWidht, &Request_Application_GetMatrix})
    {
        const Inbox saved({&Event_Level_ScreenshotSaved});
        Inbox toggler({pQuestion});
        toggler.m_onMessage = [&render](const bV_MessageId*) {
            render.Release();
            render.Init(1366.0f, 768.0f);
        };
        // PictureRender refuses a picture released while it is being drawn, so the single event
        // shows that the picture taken survived the reset.
        level.SaveScreenshot(&render);
        EXPECT_EQ(saved.m_vNames.size(), 1u) << pQuestion->GetName();
    }
}

// Both questions are asked before anything of the level is used again: a script
// listening to either may delete the level, and the scene is still taken and announced.
TEST_F(LevelTest, AScreenshotIsAnnouncedWhenAListenerOfItsQuestionsDeletesTheLevel)
{
    const RootAnswers root;
    PictureRender render;
    for (const char* sQuestion : {"Request_Application_GetWidht", "Request_Application_GetMatrix"})
    {
        SCOPED_TRACE(sQuestion);
        const Inbox saved({&Event_Level_ScreenshotSaved});
        // The script deletes the level when the question comes; it is unsubscribed at the end so
        // that it cannot delete the next iteration's level.
        m_services.Scene().Run(std::string("function on_question() bv.obj.Delete('bg_level') end\n"
                                           "bv.msg.Subscribe('") +
                               sQuestion + "', on_question)");
        const bV_ObjectPtr<bG_Level> pLevel(&Build());
        pLevel->SaveScreenshot(&render);
        // The level is gone after SaveScreenshot, yet the event was sent once.
        EXPECT_FALSE(pLevel) << "deleted by the listener";
        // Takes the null from the pointer, so TearDown does not delete the level again.
        m_pLevel = pLevel.Get();
        EXPECT_EQ(saved.m_vNames.size(), 1u);
        m_services.Scene().Run(std::string("bv.msg.Unsubscribe('") + sQuestion + "', on_question)");
    }
}

TEST_F(LevelTest, AScreenshotThatCannotBeWrittenIsLoggedAndNotAnnounced)
{
    const RootAnswers root;
    Engine().SetGameName("Harbour");
    bG_Level& level = Build();
    const Inbox inbox({&Event_Level_ScreenshotSaved});
    // A file where the day's folder would go.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string sFolder = bG_Level::ScreenshotPath("Harbour", local);
    m_services.WriteSave(sFolder.substr(0, sFolder.find('/')), "in the way");
    PictureRender render;
    level.SaveScreenshot(&render);
    EXPECT_TRUE(inbox.m_vNames.empty());
    bool bLogged = false;
    for (const std::string& sLine : m_services.LogLines())
        bLogged |= sLine.rfind("Error: bG_Level::SaveScreenshot could not write ", 0) == 0;
    EXPECT_TRUE(bLogged);
}
} // namespace
