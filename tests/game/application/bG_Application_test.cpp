#include "application/bG_Application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "level/bG_Level.h"
#include "messages/bG_GameMessages.h"
#include "platform/resources/bV_ResHub.h"
#include "profiles/bG_ProfileManager.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRef.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "settings/bG_Settings.h"
#include "support/GameServices.h"
#include "support/MessageBoxCapture.h"

namespace
{
const char* const kConfig = R"json({
  "save_settings": {"folder": "Harbour"},
  "start_point": {"module": "assets/levels/a/mod_a", "func": "mod_a.Start()"},
  "default_settings": {"fullscreen": false}
})json";

// Three small levels. Each traces when its script is loaded and when its start
// code runs, which marks the profile's game data as having visited the level.
void WriteLevel(FileSandbox& files, const std::string& sLetter)
{
    const std::string sName = "mod_" + sLetter;
    const std::string sPath = "assets/levels/" + sLetter + "/" + sName;
    files.WriteWorkFile(sPath + ".xml", "<module name=\"" + sName + "\"><objs><obj name=\"" + sLetter +
                                            "_wrapper\"><obj name=\"" + sLetter + "_parked\"/></obj></objs></module>");
    files.WriteWorkFile(sPath + ".lua", "-- name=" + sName + "\n" + "bv.dbg.Trace('" + sName +
                                            ": loaded, PlaySfx is a ' .. type(PlaySfx))\n" +
                                            "function public.Start()\n" + "    bv.dbg.Trace('" + sName +
                                            ": started')\n" + "    bg_global.visited = '" + sLetter + "'\nend\n");
}

// Logs every message of its list as it arrives, so that the log shows when each
// was sent among the application's own lines, and keeps a copy of each payload.
class MessageLog : public bV_Listener
{
public:
    explicit MessageLog(std::vector<const bV_MessageId*> vIds) : m_vIds(std::move(vIds))
    {
        for (const bV_MessageId* pId : m_vIds)
            bV_Mediator::GetMediator()->Subscribe(*pId, this);
    }
    ~MessageLog() override
    {
        if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
            pMediator->UnsubscribeAll(this);
    }
    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override
    {
        Log("message %s", pId->GetName().c_str());
        m_vReceived.push_back(pId->GetName());
        m_vPayloads.emplace_back(pPayload ? new bV_DataTable(*pPayload) : nullptr);
    }
    int Count(const bV_MessageId& id) const
    {
        return static_cast<int>(std::count(m_vReceived.begin(), m_vReceived.end(), id.GetName()));
    }
    // The payload of the last message of the id; null when none came.
    const bV_DataTable* Last(const bV_MessageId& id) const
    {
        for (size_t i = m_vReceived.size(); i-- > 0;)
            if (m_vReceived[i] == id.GetName())
                return m_vPayloads[i].get();
        return nullptr;
    }

private:
    std::vector<const bV_MessageId*> m_vIds;
    std::vector<std::string> m_vReceived;
    std::vector<std::unique_ptr<bV_DataTable>> m_vPayloads;
};

// Frames of 1/8 s: a level uncovers or covers itself within four.
const bV_FrameInfo kFrame(0.125f, 0.125f, 0.0f);

class GameApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* sLetter : {"a", "b", "c"})
            WriteLevel(m_services.Files(), sLetter);
        // Every level loads the game's loading overlay; this one says nothing.
        m_services.Files().WriteWorkFile("assets/shared/interface/int_loading.xml",
                                         "<module name=\"int_loading\"><objs><obj name=\"overlay_wrapper\">"
                                         "<obj name=\"int_loading\"/></obj></objs></module>");
        m_services.Files().WriteWorkFile("assets/shared/interface/int_loading.lua",
                                         "-- name=int_loading\nfunction public.Init() end\n");
        m_services.Files().WriteWorkFile(
            "assets/strings/strings.xml",
            "<strings><table name=\"main\"><row><id>window_title</id><text>Harbour of Lanterns</text></row>"
            "</table></strings>");
        m_services.Strings().Load("assets/strings/strings");
        m_services.Files().WriteWorkFile("assets/config.json", "{}");
        Engine().SetDesktopSize(1920.0f, 1080.0f);
    }
    void TearDown() override
    {
        if (m_bStarted)
            Engine().Shutdown();
        m_pApp.reset();
    }

    TestEngine& Engine() { return m_services.Engine(); }
    bG_Application& App()
    {
        if (!m_pApp)
            m_pApp = std::make_unique<bG_Application>();
        return *m_pApp;
    }
    void Start()
    {
        ASSERT_TRUE(Engine().Start(&App()));
        m_bStarted = true;
    }
    void Shutdown()
    {
        Engine().Shutdown();
        m_bStarted = false;
    }
    void Frames(int iCount, const bV_FrameInfo& frame = kFrame)
    {
        for (int i = 0; i < iCount; ++i)
            Engine().Update(frame);
    }
    // Frames until the running level has uncovered itself.
    void FramesUntilRunning()
    {
        for (int i = 0; i < 20 && !(App().GetLevel() && App().GetLevel()->GetLoadingState() == bG_Level::LevelRunning);
             ++i)
            Frames(1);
        ASSERT_EQ(App().GetLevel()->GetLoadingState(), bG_Level::LevelRunning);
    }
    // The game started with the player Ann chosen and its first level running.
    void StartWithAnnPlaying()
    {
        Start();
        bG_ProfileManager* pProfiles = GetProfileManager();
        pProfiles->Add("Ann");
        pProfiles->Select("Ann");
        FramesUntilRunning();
    }
    void SendSwitch(const std::string& sLetter)
    {
        bV_DataTable request;
        request.SetString("module", "assets/levels/" + sLetter + "/mod_" + sLetter);
        request.SetString("func", "mod_" + sLetter + ".Start()");
        bV_Mediator::GetMediator()->Send(Command_Application_SwitchLevel, &request);
    }
    bool LogHas(const std::string& sText) const { return m_services.LogHas(sText); }
    // Asks a request with an empty table and hands back what was written into it.
    std::unique_ptr<bV_DataTable> Ask(const bV_MessageId& id)
    {
        auto pPayload = std::make_unique<bV_DataTable>();
        bV_Mediator::GetMediator()->Send(id, pPayload.get());
        return pPayload;
    }

    GameServices m_services{kConfig};
    std::unique_ptr<bG_Application> m_pApp;
    bool m_bStarted = false;
};

// The road from the application's construction to its first level and back, as
// the log records it: each line begins with the text given, in this order.
TEST_F(GameApplicationTest, StartsUpRunsItsFirstLevelAndShutsDownInTheGamesOrder)
{
    const MessageLog messages({&Event_Application_Closing});
    App();
    EXPECT_EQ(App().CheckStart(), bV_StartCheck::Allowed);
    Start();
    Frames(1);
    Shutdown();
    m_pApp.reset();

    const std::vector<std::string> vExpected = {
        // Built by the program's entry point, before the engine starts.
        "bG_Application::OnInit sSaveFolder = Harbour",
        "bG_Settings::Load: no usable save/settings.json, written with the current values",
        // The engine's start: the display mode, then the application's own start.
        "bG_Application::GetDisplayMode fullscreen = 0, width = 1366, height = 768, widescreen = 1",
        "bG_Application::AfterInit m_bPause = 0",
        "bG_ProfileManager::Load: 0 profile(s), current = -1",
        "GetApplicationInfo: Display mode:  1366x  768, fullscreen =  0, widescreen = 1",
        "GetApplicationInfo: AppInfo:",
        "UpdateApplicationParams: CropRect: -171.000000  0.000000, width =  1366.000000",
        "bG_Application::StartFromConfig sModuleName = assets/levels/a/mod_a, sTrigerName = mod_a.Start()",
        // The first frame builds the level: its script is loaded with the game's
        // script functions in place, and its start code runs in the frame's flush.
        "mod_a: loaded, PlaySfx is a function",
        "bG_Application::StartNewLevel m_bPause = 0, sModuleName = assets/levels/a/mod_a, sTrigerName = mod_a.Start()",
        "mod_a: started",
        "bG_Application::BeforeShutdown",
        "message Event_Application_Closing",
    };
    const std::vector<std::string> vLines = m_services.LogLines();
    ASSERT_EQ(vLines.size(), vExpected.size()) << ::testing::PrintToString(vLines);
    for (size_t i = 0; i < vExpected.size(); ++i)
        EXPECT_EQ(vLines[i].rfind(vExpected[i], 0), 0u) << "line " << i << ": " << vLines[i];
    EXPECT_EQ(Engine().GetGameName(), "Harbour") << "the save folder is the configured one";
    EXPECT_TRUE(m_services.SaveExists("settings.json"));
    EXPECT_EQ(GetSettings(), nullptr);
    EXPECT_EQ(GetProfileManager(), nullptr);
}

// The settings are read before the engine starts, the list of players once it has:
// the start tells of every file of theirs that cannot be read in one box, once both are
// read, though no level ever loads a player's game.
TEST_F(GameApplicationTest, TheStartTellsOfTheUnreadSettingsAndListInOneBox)
{
    Engine().SetGameName("Harbour"); // the configured folder, as the application names it
    const std::string sFolder = m_services.SaveFolder();
    for (const char* sName : {"settings.json", "profile_list.json"})
        std::filesystem::create_directories(sFolder + "/" + sName);
    MessageBoxCapture boxes;
    Start();
    Frames(1);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << ::testing::PrintToString(boxes.GetBoxes());
    for (const char* sName : {"settings.json", "profile_list.json"})
        EXPECT_NE(boxes.GetBoxes()[0].find(sFolder + "/" + sName + ": Is a directory\n"), std::string::npos)
            << boxes.GetBoxes()[0];
    Shutdown();
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
}

// Full screen asked for by the settings but not to be had: the game runs in its
// window, laid out for it, and the settings keep the player's choice for the next
// start. Full screen is tried again when the window regains the focus and on
// Alt+Enter; those attempts failing keep the choice too, and only the player's own
// change of it is stored.
TEST_F(GameApplicationTest, AFullScreenThatCannotBeHadStartsTheGameInItsWindowAndKeepsTheChoice)
{
    App(); // names the save folder
    m_services.WriteSave("settings.json", R"({"fullscreen": true})");
    m_pApp.reset();
    Engine().FailFullscreen(true);
    Start();
    EXPECT_FALSE(Engine().IsFullscreen());
    EXPECT_EQ(Engine().GetWidth(), 1366);
    EXPECT_FLOAT_EQ(App().GetRoot()->GetScaleX(), 1.0f) << "placed for the window";
    EXPECT_FLOAT_EQ(App().GetRoot()->GetPosX(), 171.0f);
    EXPECT_TRUE(LogHas("Full screen could not be had: the window is 1366 x 768."))
        << ::testing::PrintToString(m_services.LogLines());
    EXPECT_TRUE(GetSettings()->GetFullscreen());

    Frames(1);
    Engine().OnDeactivate();
    Engine().OnActivate();
    EXPECT_FALSE(Engine().ToggleDisplayMode(true));
    EXPECT_FALSE(Engine().IsFullscreen());
    EXPECT_FLOAT_EQ(App().GetRoot()->GetScaleX(), 1.0f);
    EXPECT_TRUE(GetSettings()->GetFullscreen());
    Engine().OnDeactivate(); // saves the settings
    EXPECT_NE(m_services.ReadSave("settings.json").find("\"fullscreen\" : true"), std::string::npos)
        << m_services.ReadSave("settings.json");

    // The player picks the window in the game's options.
    Engine().OnActivate();
    EXPECT_TRUE(GetSettings()->SetFullscreen(false, false));
    EXPECT_FALSE(GetSettings()->GetFullscreen());
    Shutdown();
    EXPECT_NE(m_services.ReadSave("settings.json").find("\"fullscreen\" : false"), std::string::npos)
        << m_services.ReadSave("settings.json");
}

TEST_F(GameApplicationTest, TheRootIsPlacedForTheModeAndTheFirstLevelStartsInTheFirstFrame)
{
    Start();
    bV_Object* pRoot = App().GetRoot();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(FindObjectByName("bg_application"), pRoot);
    EXPECT_EQ(pRoot->GetParent(), m_services.Scene().Scene().GetOrigin());
    // A 1366 x 768 window on a 1920 x 1080 desktop shows the widescreen layout unscaled.
    EXPECT_FLOAT_EQ(pRoot->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(pRoot->GetPosX(), 171.0f);
    EXPECT_EQ(pRoot->GetCropRect().w, 1366.0f);
    EXPECT_EQ(App().GetLevel(), nullptr);
    EXPECT_TRUE(App().HasPendingSwitch());

    Frames(1);
    ASSERT_NE(App().GetLevel(), nullptr);
    EXPECT_EQ(App().GetLevel()->GetParent(), pRoot);
    EXPECT_FALSE(App().HasPendingSwitch());
    EXPECT_EQ(m_services.Lua("bg_global.visited"), "a") << "the start code ran in the same frame";
    EXPECT_NE(FindObjectByName("a_parked"), nullptr);
}

TEST_F(GameApplicationTest, TheRunTimerCountsFrameTimeUpToHalfASecond)
{
    Start();
    Frames(3);
    EXPECT_FLOAT_EQ(App().GetRunTime(), 0.375f);
    Frames(10);
    EXPECT_FLOAT_EQ(App().GetRunTime(), 0.5f);
    Frames(1, bV_FrameInfo(0.05f, 0.05f, 0.0f));
    EXPECT_FLOAT_EQ(App().GetRunTime(), 0.5f);
}

// Two switches asked in one frame: the level covers itself once, and then only the
// level asked last is built. Leaving a level that ran saves its game data; the next
// level starts with empty ones.
TEST_F(GameApplicationTest, ASwitchWaitsForTheLevelToCoverItselfAndTheLastRequestWins)
{
    StartWithAnnPlaying();
    const bG_Level* pFirst = App().GetLevel();
    // Turns null when the first level is deleted; its address may be reused at once.
    const bV_ObjectRef first(App().GetLevel());
    ASSERT_NE(FindObjectByName("a_parked"), nullptr);

    m_services.Sounds().m_vStopAllFades.clear();
    SendSwitch("b");
    SendSwitch("c");
    EXPECT_EQ(pFirst->GetLoadingState(), bG_Level::LoadingFadeIn);
    EXPECT_FALSE(pFirst->IsInput());
    // 0.4 s of frames cover the level; the switch follows in the next frame.
    Frames(3);
    EXPECT_EQ(App().GetLevel(), pFirst);
    EXPECT_FALSE(LogHas("sModuleName = assets/levels/c/mod_c"));
    Frames(2);
    ASSERT_FALSE(first) << "the first level is gone";
    ASSERT_NE(App().GetLevel(), nullptr);
    EXPECT_TRUE(LogHas("bG_Application::StartNewLevel m_bPause = 0, sModuleName = assets/levels/c/mod_c, "
                       "sTrigerName = mod_c.Start()"));
    EXPECT_TRUE(LogHas("mod_c: started"));
    EXPECT_FALSE(LogHas("mod_b")) << "the first request was replaced";
    EXPECT_EQ(FindObjectByName("a_parked"), nullptr) << "the old level's parked objects went with it";
    EXPECT_EQ(m_services.Sounds().m_vStopAllFades, std::vector<float>({2.0f})) << "its sounds fade out";
    EXPECT_EQ(m_services.ReadSave("p_000000.json").substr(16), R"({"profile":{"game_data":{"visited":"a"}}})");
    EXPECT_EQ(m_services.Lua("bg_global.visited"), "c");
}

// What a script's message send does: the switch request of a level's script.
void AskSwitch(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    bV_DataTable request;
    request.SetString("module", args.At(0)->ToString());
    request.SetString("func", args.At(1)->ToString());
    bV_Mediator::GetMediator()->Send(Command_Application_SwitchLevel, &request);
}

// A level whose script asks for the next level while it is being loaded: the
// request is kept, and the new level covers itself at once for it.
TEST_F(GameApplicationTest, ASwitchAskedWhileTheNextLevelLoadsIsTakenOnceThatLevelIsCovered)
{
    RegisterScriptFunction("AskSwitch", AskSwitch);
    m_services.Files().WriteWorkFile("assets/levels/d/mod_d.xml", "<module name=\"mod_d\"/>");
    m_services.Files().WriteWorkFile("assets/levels/d/mod_d.lua",
                                     "-- name=mod_d\nAskSwitch('assets/levels/c/mod_c', 'mod_c.Start()')\n");
    Start();
    FramesUntilRunning();
    SendSwitch("d");
    Frames(5);
    ASSERT_TRUE(LogHas("sModuleName = assets/levels/d/mod_d"));
    EXPECT_TRUE(App().HasPendingSwitch());
    EXPECT_EQ(App().GetLevel()->GetLoadingState(), bG_Level::LoadingFadeIn);
    Frames(5);
    EXPECT_TRUE(LogHas("mod_c: started"));
    EXPECT_FALSE(App().HasPendingSwitch());
}

TEST_F(GameApplicationTest, ALevelLeftWhileItLoadsSavesNothingAndABadRequestIsDropped)
{
    Start();
    GetProfileManager()->Add("Ann");
    GetProfileManager()->Select("Ann");
    Frames(1);
    ASSERT_TRUE(App().GetLevel()->IsLoading());

    bV_DataTable noModule;
    noModule.SetString("func", "mod_b.Start()");
    bV_Mediator::GetMediator()->Send(Command_Application_SwitchLevel, &noModule);
    bV_Mediator::GetMediator()->Send(Command_Application_SwitchLevel, nullptr);
    EXPECT_FALSE(App().HasPendingSwitch());
    EXPECT_TRUE(LogHas("Error: Command_Application_SwitchLevel names no module; the level stays"));
    EXPECT_TRUE(App().GetLevel()->IsLoading());

    // Asked while it still loads, the level covers itself straight away.
    SendSwitch("b");
    EXPECT_EQ(App().GetLevel()->GetLoadingState(), bG_Level::LoadingFadeIn);
    Frames(5);
    EXPECT_TRUE(LogHas("mod_b: started"));
    EXPECT_TRUE(m_services.SaveExists("p_000000.json")) << "a covered level has run: leaving it saves";

    // Closing the game while the new level loads leaves the saved game as it was.
    const std::string sSaved = m_services.ReadSave("p_000000.json");
    ASSERT_TRUE(App().GetLevel()->IsLoading());
    Shutdown();
    EXPECT_EQ(m_services.ReadSave("p_000000.json"), sSaved);
}

// A player made and chosen while the first level still loads (the level saves nothing
// when it goes unrun) is in the list once the game has ended; an unchanged list is
// not written.
TEST_F(GameApplicationTest, APlayerMadeWhileTheFirstLevelLoadsIsKeptWhenTheGameCloses)
{
    Start();
    Frames(1);
    ASSERT_TRUE(App().GetLevel()->IsLoading());
    GetProfileManager()->Add("Ann");
    GetProfileManager()->Select("Ann");
    Shutdown();
    EXPECT_EQ(m_services.ReadSave("profile_list.json"),
              R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"}]})");
    EXPECT_FALSE(m_services.SaveExists("p_000000.json")) << "the level never ran: it has no game data";

    m_pApp.reset();
    m_services.WriteSave("profile_list.json",
                         std::string(R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"}]})") + "\n");
    Start();
    Frames(1);
    GetProfileManager()->Select("Ann");
    Shutdown();
    EXPECT_EQ(m_services.ReadSave("profile_list.json").back(), '\n') << "nothing changed: the file is as it was";
}

TEST_F(GameApplicationTest, LosingTheFocusSavesTheSettingsAndPausesRegainingItResumes)
{
    const MessageLog messages({&Command_Pause_Show, &Command_Pause_Hide});
    Start();
    FramesUntilRunning();
    GetSettings()->SetVolume("sfx", 0.25f);

    Engine().OnDeactivate();
    EXPECT_TRUE(App().IsPaused());
    EXPECT_EQ(messages.Count(Command_Pause_Show), 1);
    EXPECT_FALSE(App().GetRoot()->IsActive());
    EXPECT_FALSE(App().GetRoot()->IsInput());
    EXPECT_NE(m_services.ReadSave("settings.json").find("\"sfx_volume\" : 0.25"), std::string::npos);

    // A paused game does not update: a switch asked now waits with the level.
    SendSwitch("b");
    Frames(10);
    EXPECT_EQ(App().GetLevel()->GetLoadingState(), bG_Level::LoadingFadeIn);

    // Losing it again changes nothing and says nothing.
    Engine().OnDeactivate();
    EXPECT_EQ(messages.Count(Command_Pause_Show), 1);
    EXPECT_TRUE(LogHas("bG_Application::SetPause m_bPause = 1, bValue = 1"));

    Engine().OnActivate();
    EXPECT_FALSE(App().IsPaused());
    EXPECT_EQ(messages.Count(Command_Pause_Hide), 1);
    EXPECT_TRUE(App().GetRoot()->IsActive());
    EXPECT_TRUE(App().GetRoot()->IsInput());
    Frames(5);
    EXPECT_TRUE(LogHas("mod_b: started"));
}

// Focus changes while the window opens belong to the opening: a game paused then
// stays paused until the focus changes again.
TEST_F(GameApplicationTest, TheFocusComingBackInTheFirstTenthOfASecondDoesNotResume)
{
    const MessageLog messages({&Command_Pause_Show, &Command_Pause_Hide});
    Start();
    Frames(1, bV_FrameInfo(0.05f, 0.05f, 0.0f));
    Engine().OnDeactivate();
    Engine().OnActivate();
    EXPECT_TRUE(App().IsPaused());
    EXPECT_EQ(messages.Count(Command_Pause_Hide), 0);

    Frames(1, bV_FrameInfo(0.05f, 0.05f, 0.0f));
    Engine().OnDeactivate();
    Engine().OnActivate();
    EXPECT_FALSE(App().IsPaused());
    EXPECT_EQ(messages.Count(Command_Pause_Show), 1);
    EXPECT_EQ(messages.Count(Command_Pause_Hide), 1);
}

// The window came back with another size (the desktop changed meanwhile): the
// display mode is set again.
TEST_F(GameApplicationTest, RegainingTheFocusRestoresTheDisplayModeWhenTheSizeChanged)
{
    const MessageLog messages({&Event_Application_ToggleFullScreen});
    Start();
    Frames(1);
    Engine().ApplyDisplayMode({false, 800, 600, ""});
    Engine().OnDeactivate();
    Engine().OnActivate();
    EXPECT_EQ(Engine().GetWidth(), 1366);
    EXPECT_EQ(Engine().GetHeight(), 768);
    EXPECT_EQ(messages.Count(Event_Application_ToggleFullScreen), 1);

    // At the right size nothing is set again.
    Engine().OnDeactivate();
    Engine().OnActivate();
    EXPECT_EQ(messages.Count(Event_Application_ToggleFullScreen), 1);
}

TEST_F(GameApplicationTest, ADisplayModeChangeReplacesTheRootAndTellsWhichFlagChanged)
{
    const MessageLog messages({&Event_Application_ToggleFullScreen, &Command_Interface_UpdateTextures});
    Start();
    bG_Settings* pSettings = GetSettings();

    // Alt+Enter into full screen.
    ASSERT_TRUE(Engine().ToggleDisplayMode(true));
    EXPECT_EQ(Engine().GetWidth(), 1920);
    EXPECT_FLOAT_EQ(App().GetRoot()->GetScaleY(), 1080.0f / 768.0f);
    const bV_DataTable* pToggle = messages.Last(Event_Application_ToggleFullScreen);
    ASSERT_NE(pToggle, nullptr);
    bool bFullscreen = false, bWidescreen = true;
    EXPECT_TRUE(pToggle->GetBool("togglefullscreen", bFullscreen) && bFullscreen);
    EXPECT_TRUE(pToggle->GetBool("togglewidescreen", bWidescreen) && !bWidescreen);
    EXPECT_EQ(messages.Count(Command_Interface_UpdateTextures), 1);
    EXPECT_TRUE(pSettings->GetFullscreen());

    // The player turns the widescreen layout off from the game's options.
    EXPECT_TRUE(pSettings->SetWidescreen(false, false));
    EXPECT_FALSE(App().IsWidescreen());
    EXPECT_FALSE(pSettings->GetWidescreen());
    EXPECT_EQ(App().GetRoot()->GetCropRect().w, 1024.0f);
    pToggle = messages.Last(Event_Application_ToggleFullScreen);
    EXPECT_TRUE(pToggle->GetBool("togglefullscreen", bFullscreen) && !bFullscreen);
    EXPECT_TRUE(pToggle->GetBool("togglewidescreen", bWidescreen) && bWidescreen);

    // And back into a window; asking for the value there is already changes nothing.
    EXPECT_TRUE(pSettings->SetFullscreen(false, false));
    EXPECT_EQ(Engine().GetWidth(), 1024);
    EXPECT_FALSE(pSettings->GetFullscreen());
    EXPECT_TRUE(pSettings->SetFullscreen(false, false));
    EXPECT_TRUE(pSettings->SetWidescreen(false, false));
    EXPECT_EQ(messages.Count(Event_Application_ToggleFullScreen), 3);
}

// A script that answers every display change with another (here three times, so that
// a game that nests them still ends) has its change wait for the one it is told of:
// one change a frame, the script never told inside itself, the last change standing.
TEST_F(GameApplicationTest, AScriptTogglingWhenToldOfAToggleWaitsForItOneToggleAFrame)
{
    const MessageLog messages({&Event_Application_ToggleFullScreen});
    Start();
    Frames(1);
    m_services.Scene().Run("depth, deepest, asks, answers = 0, 0, 0, {}\n"
                           "bv.msg.Subscribe('Event_Application_ToggleFullScreen', function()\n"
                           "    depth = depth + 1\n"
                           "    if depth > deepest then deepest = depth end\n"
                           "    if asks < 3 then\n"
                           "        asks = asks + 1\n"
                           "        answers[asks] = tostring(SetFullScreen(not GetFullScreen()))\n"
                           "    end\n"
                           "    depth = depth - 1\n"
                           "end)");
    ASSERT_TRUE(GetSettings()->SetFullscreen(true, false));
    std::vector<int> vToggles{messages.Count(Event_Application_ToggleFullScreen)};
    std::vector<int> vWidths{Engine().GetWidth()};
    for (int i = 0; i < 4; ++i)
    {
        Frames(1);
        vToggles.push_back(messages.Count(Event_Application_ToggleFullScreen));
        vWidths.push_back(Engine().GetWidth());
    }
    EXPECT_EQ(vToggles, (std::vector<int>{1, 2, 3, 4, 4}));
    EXPECT_EQ(vWidths, (std::vector<int>{1920, 1366, 1920, 1366, 1366}));
    EXPECT_EQ(m_services.Lua("deepest"), "1");
    EXPECT_EQ(m_services.Lua("table.concat(answers, ' ')"), "true true true");
    EXPECT_FALSE(Engine().IsFullscreen());
    EXPECT_FALSE(GetSettings()->GetFullscreen());
}

TEST_F(GameApplicationTest, AWindowWishedOnALowDesktopIsForcedToFullScreen)
{
    struct Case
    {
        float fDesktopWidth;
        float fDesktopHeight;
        bool bForced;
    };
    for (const Case& c : {Case{1920.0f, 1080.0f, false}, Case{1280.0f, 720.0f, true}})
    {
        SCOPED_TRACE(c.fDesktopHeight);
        Engine().SetDesktopSize(c.fDesktopWidth, c.fDesktopHeight);
        m_pApp.reset();
        const bV_DisplayMode mode = App().GetDisplayMode();
        EXPECT_EQ(mode.fullscreen, c.bForced);
        EXPECT_EQ(GetSettings()->GetFullscreen(), c.bForced) << "the settings learn what was granted";
        bool bResult = !c.bForced;
        EXPECT_TRUE(Ask(Request_Application_IsForceFullscreen)->GetBool("result", bResult));
        EXPECT_EQ(bResult, c.bForced);
    }
}

TEST_F(GameApplicationTest, TheTitleIsTheEditionsOwnOrTheGamesWithTheEditionsName)
{
    EXPECT_EQ(App().GetDisplayMode().title, "Harbour of Lanterns Collector's Edition");
    m_services.Files().WriteWorkFile(
        "assets/strings/edition.xml",
        "<strings><table name=\"main\"><row><id>window_title_ce</id><text>Harbour: Lantern Night</text></row>"
        "</table></strings>");
    m_services.Strings().Load("assets/strings/edition");
    EXPECT_EQ(App().GetDisplayMode().title, "Harbour: Lantern Night");
}

TEST_F(GameApplicationTest, RequestsForTheRootAndTheLevelAreAnsweredOnlyWhenTheyExist)
{
    // Before the engine starts there is no root, and no level.
    EXPECT_EQ(Ask(Request_Application_GetMatrix)->Count(), 0u);
    EXPECT_EQ(Ask(Request_Application_GetWidht)->Count(), 0u);
    Start();
    EXPECT_EQ(Ask(Request_Application_Scale)->Count(), 0u);

    bV_Object* pRoot = App().GetRoot();
    pRoot->SetPosXY(0.0f, 0.0f);
    pRoot->SetScale(1.0f, 1.0f);
    std::unique_ptr<bV_DataTable> pAnswer = Ask(Request_Application_GetMatrix);
    const bV_Data* pMatrix = pAnswer->Get("matrix");
    ASSERT_TRUE(pMatrix && pMatrix->AsArray());
    ASSERT_EQ(pMatrix->AsArray()->Count(), 16u);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(pMatrix->At(i)->ToFloat(), i % 5 == 0 ? 1.0f : 0.0f) << i;
    // Row by row: the translation is the last row's start.
    pRoot->SetPosXY(10.0f, 20.0f);
    pRoot->SetScale(2.0f, 3.0f);
    pAnswer = Ask(Request_Application_GetMatrix);
    const bV_DataArray& matrix = *pAnswer->Get("matrix")->AsArray();
    EXPECT_EQ(matrix.At(0)->ToFloat(), 2.0f);
    EXPECT_EQ(matrix.At(5)->ToFloat(), 3.0f);
    EXPECT_EQ(matrix.At(12)->ToFloat(), 10.0f);
    EXPECT_EQ(matrix.At(13)->ToFloat(), 20.0f);

    Frames(1);
    float fScaleX = 0.0f, fScaleY = 0.0f;
    pAnswer = Ask(Request_Application_Scale);
    EXPECT_TRUE(pAnswer->GetFloat("scale_x", fScaleX) && pAnswer->GetFloat("scale_y", fScaleY));
    EXPECT_FLOAT_EQ(fScaleX, 1.0f);
    EXPECT_FLOAT_EQ(fScaleY, 1.0f);
}

TEST_F(GameApplicationTest, TheVisibleWidthIsTheLayoutsUnlessTheWindowIsNarrower)
{
    Start();
    struct Case
    {
        bool bWidescreen;
        int iWindowWidth;
        float fRootScale;
        float fWidth;
    };
    const Case kCases[] = {
        {true, 1024, 1.0f, 1024.0f}, {true, 1367, 1.0f, 1366.0f}, {true, 1368, 1.0f, 1366.0f},
        {true, 1364, 1.0f, 1366.0f}, // within two pixels
        {true, 1000, 0.5f, 1366.0f}, {true, 600, 0.5f, 1200.0f},   {false, 1024, 1.0f, 1024.0f},
        {false, 800, 1.0f, 800.0f},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << c.bWidescreen << " " << c.iWindowWidth << " " << c.fRootScale);
        GetSettings()->SetWidescreen(c.bWidescreen, true);
        Engine().ApplyDisplayMode({false, c.iWindowWidth, 768, ""});
        App().GetRoot()->SetScale(c.fRootScale, c.fRootScale);
        float fWidth = 0.0f;
        EXPECT_TRUE(Ask(Request_Application_GetWidht)->GetFloat("width", fWidth));
        EXPECT_FLOAT_EQ(fWidth, c.fWidth);
    }
}

// A script may delete the game's root or its level by name: the application notices
// and goes on with the next level under a root of its own.
TEST_F(GameApplicationTest, ALevelOrRootDeletedByAScriptIsNoticedAndTheNextLevelStillComes)
{
    Start();
    FramesUntilRunning();
    m_services.Hub().Execute(m_services.Hub().CompileFunction("bv.obj.Delete('bg_level')"), nullptr);
    EXPECT_EQ(App().GetLevel(), nullptr);
    Frames(2);
    SendSwitch("b");
    Frames(1);
    ASSERT_NE(App().GetLevel(), nullptr) << "without a level to cover, the switch comes at once";
    EXPECT_TRUE(LogHas("mod_b: started"));

    m_services.Hub().Execute(m_services.Hub().CompileFunction("bv.obj.Delete('bg_application')"), nullptr);
    EXPECT_EQ(App().GetRoot(), nullptr);
    EXPECT_EQ(App().GetLevel(), nullptr) << "the level went with its root";
    SendSwitch("c");
    Engine().OnDeactivate();
    Frames(2);
    Engine().OnActivate();
    Frames(1);
    ASSERT_NE(App().GetRoot(), nullptr);
    EXPECT_EQ(FindObjectByName("bg_application"), App().GetRoot());
    EXPECT_EQ(App().GetLevel()->GetParent(), App().GetRoot());
    EXPECT_TRUE(LogHas("Error: the game's root bg_application was deleted by a script; a new one holds the next level"));
    EXPECT_TRUE(LogHas("mod_c: started"));
    Shutdown();
}

// A script may put the running level under its own loading overlay, which waits in
// the storage root: the level then goes once, by a script's delete or by the game's
// end, its game data saved, and its overlay goes with it.
TEST_F(GameApplicationTest, ALevelUnderItsOwnLoadingOverlayGoesOnceWithIt)
{
    for (const bool bByShutdown : {true, false})
    {
        SCOPED_TRACE(bByShutdown ? "the game ends" : "a script deletes the level");
        StartWithAnnPlaying();
        const bV_ObjectRef level(App().GetLevel());
        const bV_ObjectRef overlay(App().GetLevel()->GetLoadingOverlay());
        ASSERT_TRUE(overlay);
        m_services.Hub().Execute(m_services.Hub().CompileFunction("bv.obj.Attach('bg_level', 'int_loading')"),
                                 nullptr);
        ASSERT_EQ(level.Get()->GetParent(), overlay.Get());
        if (bByShutdown)
            Shutdown();
        else
            m_services.Hub().Execute(m_services.Hub().CompileFunction("bv.obj.Delete('bg_level')"), nullptr);
        EXPECT_FALSE(level);
        EXPECT_FALSE(overlay);
        EXPECT_EQ(m_services.ReadSave("p_000000.json").substr(16), R"({"profile":{"game_data":{"visited":"a"}}})");
        if (!bByShutdown)
        {
            SendSwitch("b");
            Frames(1);
            EXPECT_TRUE(LogHas("mod_b: started")) << "the game goes on with the next level";
            FramesUntilRunning();
            EXPECT_NE(App().GetLevel()->GetLoadingOverlay(), nullptr);
            Shutdown();
        }
        m_pApp.reset();
    }
}

// A script may hang the running level under an object of its own under the parked
// loading overlay and delete that object: the level goes with it, its game data saved,
// the overlay waits in the storage root, and the game goes on with the next level or
// ends, the overlay gone with the storage root's emptying.
TEST_F(GameApplicationTest, ALevelGoneWithAnObjectUnderItsOverlayLeavesTheOverlayToTheStorageRoot)
{
    for (const bool bByShutdown : {true, false})
    {
        SCOPED_TRACE(bByShutdown ? "the game ends" : "the game goes on");
        StartWithAnnPlaying();
        const bV_ObjectRef level(App().GetLevel());
        const bV_ObjectRef overlay(App().GetLevel()->GetLoadingOverlay());
        m_services.Hub().Execute(m_services.Hub().CompileFunction(
                                     "bv.obj.Create('x', 'obj') bv.obj.Attach('x', 'int_loading') "
                                     "bv.obj.Attach('bg_level', 'x') bv.obj.Delete('x')"),
                                 nullptr);
        EXPECT_FALSE(level);
        ASSERT_TRUE(overlay);
        EXPECT_EQ(m_services.ReadSave("p_000000.json").substr(16), R"({"profile":{"game_data":{"visited":"a"}}})");
        m_services.WriteSave("p_000000.json", "saved once");
        if (bByShutdown)
            Shutdown();
        else
        {
            SendSwitch("b");
            Frames(1);
            EXPECT_TRUE(LogHas("mod_b: started"));
        }
        EXPECT_FALSE(overlay);
        EXPECT_EQ(m_services.ReadSave("p_000000.json"), "saved once") << "the level that went saves nothing more";
        if (!bByShutdown)
        {
            FramesUntilRunning();
            EXPECT_NE(App().GetLevel()->GetLoadingOverlay(), nullptr);
            Shutdown();
        }
        m_pApp.reset();
    }
}

// What runs while the next level is built (its module's script, the loading overlay's
// Init) may delete the game's root: the level then goes under a new root.
TEST_F(GameApplicationTest, ARootDeletedWhileTheNextLevelIsBuiltIsMadeAnew)
{
    Start();
    FramesUntilRunning();
    struct Case
    {
        const char* sWhere;
        const char* sLetter;
    };
    for (const Case& c : {Case{"the module's script", "b"}, Case{"the overlay's Init", "c"}})
    {
        SCOPED_TRACE(c.sWhere);
        const std::string sLetter = c.sLetter;
        const std::string sDelete = "bv.obj.Delete('bg_application')";
        if (sLetter == "b")
            m_services.Files().WriteWorkFile("assets/levels/b/mod_b.lua",
                                             "-- name=mod_b\n" + sDelete +
                                                 "\nfunction public.Start() bv.dbg.Trace('mod_b: started') end\n");
        else
            m_services.Files().WriteWorkFile("assets/shared/interface/int_loading.lua",
                                             "-- name=int_loading\nfunction public.Init() " + sDelete + " end\n");
        const bV_ObjectRef pOldRoot(App().GetRoot());
        SendSwitch(sLetter);
        for (int i = 0; i < 40 && !LogHas("mod_" + sLetter + ": started"); ++i)
            Frames(1);
        EXPECT_TRUE(LogHas("mod_" + sLetter + ": started"));
        EXPECT_FALSE(pOldRoot) << "deleted by the script";
        ASSERT_NE(App().GetRoot(), nullptr);
        EXPECT_EQ(FindObjectByName("bg_application"), App().GetRoot());
        ASSERT_NE(App().GetLevel(), nullptr);
        EXPECT_EQ(App().GetLevel()->GetParent(), App().GetRoot());
        FramesUntilRunning();
    }
    EXPECT_TRUE(LogHas("Error: the game's root bg_application was deleted by a script; a new one holds the next level"));
    Shutdown();
}

class PlainResource : public bV_Resource
{
public:
    bool Load(const std::string&) override { return true; }
};

TEST_F(GameApplicationTest, CleaningResourcesDropsWhatOnlyTheCacheHolds)
{
    bV_ResHub hub;
    SetResHub(&hub);
    Start();
    hub.Add("assets/unused", new PlainResource());
    const std::shared_ptr<bV_Resource> pHeld = hub.Add("assets/held", new PlainResource());
    bV_DataTable payload;
    bV_Mediator::GetMediator()->Send(Command_Application_CleanResource, &payload);
    EXPECT_EQ(hub.GetCount(), 1u);
    EXPECT_NE(hub.Find("assets/held"), nullptr);
    Shutdown();
    SetResHub(nullptr);
}
} // namespace
