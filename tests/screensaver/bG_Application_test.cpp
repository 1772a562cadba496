#include "bG_Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/config/bV_Config.h"
#include "core/json/bV_JsonParser.h"
#include "core/messages/bV_Mediator.h"
#include "core/strings/bV_StringTable.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/FileSandbox.h"
#include "support/ScriptedScene.h"
#include "support/TestEngine.h"

namespace
{
// Two objects that take pointer input at the same place: one inside "scr_root", one
// that the module's start code attaches to the application's root itself.
const char* const kModuleXml = R"(<module name="scr"><objs><obj name="scr_wrapper">
  <obj name="scr_root">
    <obj name="scr_button" inputrect_init="1" inputrect_x="0" inputrect_y="0" inputrect_w="100" inputrect_h="100"
         event_mdown="presses = (presses or 0) + 1"/>
  </obj>
  <obj name="scr_extra" inputrect_init="1" inputrect_x="0" inputrect_y="0" inputrect_w="100" inputrect_h="100"
       event_mdown="presses = (presses or 0) + 1"/>
  <obj name="scr_parked"/>
</obj></objs></module>)";
const char* const kModuleLua = R"(-- name=scr
function public.Start()
    starts = (starts or 0) + 1
    bv.obj.Attach("scr_extra", "bg_application")
end
)";
const char* const kStrings = R"(<strings><table name="main">
  <row><id>setting_title</id><text>Nachthügel ✦</text></row>
</table></strings>)";

// Frames of 1/8 s: the grace time is over after the fourth.
const bV_FrameInfo kFrame(0.125f, 0.125f, 0.0f);

// The engine's services for one screensaver application, without a window: the file
// sandbox's test engine (its desktop 1920 x 1080), the configuration, string table,
// mediator, script hub and scene manager, and the module under "assets/scr".
class ScreensaverApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterObjectType("obj", [] { return new bV_Object(); });
        m_files.WriteWorkFile("assets/scr/mod_scr.xml", kModuleXml);
        m_files.WriteWorkFile("assets/scr/mod_scr.lua", kModuleLua);
        m_files.WriteWorkFile("assets/strings/strings.xml", kStrings);
        m_files.WriteWorkFile("assets/config.json", "{}");
        m_strings.Load("assets/strings/strings");
        const std::string sConfig = R"({"save_settings": {"folder": "Hill"}})";
        m_pConfig = std::make_unique<bV_Config>(
            std::shared_ptr<bV_Data>(bV_JsonParser().Parse(sConfig.data(), sConfig.data() + sConfig.size())));
        SetConfig(m_pConfig.get());
        bV_Mediator::SetMediator(&m_mediator);
        Engine().SetDesktopSize(1920.0f, 1080.0f);
        CreateApp();
    }
    void CreateApp()
    {
        m_pApp = std::make_unique<bG_Application>([this] {
            bG_QuitWatch::PointerState state;
            state.screen = bG_QuitWatch::Point{m_iPointerX, m_iPointerY};
            state.uPresses = m_uPresses;
            return state;
        });
    }
    void TearDown() override
    {
        if (m_bStarted)
            Engine().Shutdown();
        m_pApp.reset();
        bV_Mediator::SetMediator(nullptr);
        SetConfig(nullptr);
    }

    TestEngine& Engine() { return m_files.GetEngine(); }
    void Start()
    {
        ASSERT_TRUE(Engine().Start(m_pApp.get()));
        m_bStarted = true;
    }
    void Frames(int iCount)
    {
        for (int i = 0; i < iCount; ++i)
            Engine().Update(kFrame);
    }
    void Press(int32_t iType, float fX = 0.0f, float fY = 0.0f)
    {
        bV_InputEvent event;
        event.type = iType;
        event.key = bV_InputEvent::kPointerKey;
        event.x = fX;
        event.y = fY;
        Engine().Input(event);
    }
    int LuaInt(const char* sName)
    {
        const std::unique_ptr<bV_Data> pValue(m_scene.Hub().GetGlobal(sName));
        return pValue->ToInt();
    }
    // The log of the screensaver's own save folder.
    std::string Log()
    {
        return ReadWholeFile(std::string(std::getenv("XDG_DATA_HOME")) + "/" + Engine().GetPublisherName() + "/" +
                             Engine().GetGameName() + "/logfile.txt");
    }

    FileSandbox m_files;
    bV_StringTable m_strings;
    std::unique_ptr<bV_Config> m_pConfig;
    bV_Mediator m_mediator;
    ScriptedScene m_scene;
    int m_iPointerX = 500;
    int m_iPointerY = 400;
    uint32_t m_uPresses = 0;
    std::unique_ptr<bG_Application> m_pApp;
    bool m_bStarted = false;
};

TEST_F(ScreensaverApplicationTest, OpensFullScreenOnTheDesktopUnderItsOwnTitleAndSaveFolder)
{
    EXPECT_EQ(Engine().GetGameName(), "Hill_scr");
    const bV_DisplayMode mode = m_pApp->GetDisplayMode();
    EXPECT_TRUE(mode.fullscreen);
    EXPECT_EQ(mode.width, 1920);
    EXPECT_EQ(mode.height, 1080);
    EXPECT_EQ(mode.title, "Nachthügel ✦");
    EXPECT_EQ(m_pApp->CheckStart(), bV_StartCheck::Allowed);

    Start();
    // Alt+Enter and every other toggle are refused.
    EXPECT_FALSE(Engine().ToggleDisplayMode(false));
    EXPECT_TRUE(Engine().IsFullscreen());
    // The root fills the screen with the widescreen layout.
    bV_DataTable root;
    m_pApp->GetRoot()->GetProperties(root, false);
    float fScaleY = 0.0f;
    ASSERT_TRUE(root.GetFloat("scale_y", fScaleY));
    EXPECT_FLOAT_EQ(fScaleY, 1080.0f / 768.0f);
    float fCropWidth = 0.0f;
    ASSERT_TRUE(root.GetFloat("croprect_w", fCropWidth));
    EXPECT_EQ(fCropWidth, 1366.0f);
}

TEST_F(ScreensaverApplicationTest, RunsItsModuleOnTheFirstFrameWhereNoPointerInputReachesIt)
{
    Start();
    EXPECT_FALSE(m_pApp->IsStarted());
    Frames(1);
    ASSERT_TRUE(m_pApp->IsStarted());
    bV_Object* pModuleRoot = FindObjectByName("scr_root");
    ASSERT_NE(pModuleRoot, nullptr);
    EXPECT_EQ(pModuleRoot->GetParent(), m_pApp->GetRoot());
    EXPECT_FALSE(pModuleRoot->IsInput());
    ASSERT_NE(FindObjectByName("scr_parked"), nullptr);
    EXPECT_NE(FindObjectByName("scr_parked")->GetParent(), m_pApp->GetRoot()) << "only scr_root is taken";

    // The start code is queued for the frame's flush, which follows the application's
    // step, and runs once.
    EXPECT_EQ(LuaInt("starts"), 1);
    Frames(3);
    EXPECT_EQ(LuaInt("starts"), 1);

    ASSERT_EQ(FindObjectByName("scr_extra")->GetParent(), m_pApp->GetRoot());

    // A press where the module's two objects lie (the root scales the layout by
    // 1080/768 and centres it) raises nothing.
    Press(bV_InputEvent::PointerDown, 300.0f, 70.0f);
    Press(bV_InputEvent::PointerUp, 300.0f, 70.0f);
    Frames(1);
    EXPECT_EQ(LuaInt("presses"), 0);

    // Shutdown takes the root and what it holds; the application takes the parked rest.
    Engine().Shutdown();
    m_bStarted = false;
    EXPECT_EQ(m_pApp->GetRoot(), nullptr);
    EXPECT_EQ(FindObjectByName("scr_root"), nullptr);
    m_pApp.reset();
    EXPECT_EQ(FindObjectByName("scr_parked"), nullptr);
}

TEST_F(ScreensaverApplicationTest, QuitsOnTheFirstInputOnceTheFramesHaveRunForTheGraceTime)
{
    Start();
    Frames(3);
    Press(bV_InputEvent::KeyDown);
    Press(bV_InputEvent::PointerDown, 10.0f, 10.0f);
    EXPECT_EQ(Engine().GetQuitCalls(), 0) << "0.375 s of frames";
    Frames(1);
    EXPECT_EQ(Engine().GetQuitCalls(), 0) << "no input, no quit";
    Press(bV_InputEvent::KeyDown);
    EXPECT_EQ(Engine().GetQuitCalls(), 1);
    EXPECT_NE(Log().find("bG_Application::AfterInput: Quit\n"), std::string::npos) << Log();
}

// A key press is three events (down, character, up); the screensaver ends, and says
// so, once.
TEST_F(ScreensaverApplicationTest, AKeyPressQuitsOnce)
{
    Start();
    Frames(4);
    Press(bV_InputEvent::KeyDown);
    Press(bV_InputEvent::Char);
    Press(bV_InputEvent::KeyUp);
    Frames(1);
    EXPECT_EQ(Engine().GetQuitCalls(), 1);
    const std::string sLog = Log();
    const size_t uFirst = sLog.find("bG_Application::AfterInput: Quit");
    ASSERT_NE(uFirst, std::string::npos) << sLog;
    EXPECT_EQ(sLog.find("bG_Application::AfterInput: Quit", uFirst + 1), std::string::npos) << sLog;
}

// A right or middle click makes no input event; the frames' poll finds the press.
TEST_F(ScreensaverApplicationTest, AClickOfAButtonWithoutAnEventQuitsAtTheNextFrame)
{
    Start();
    Frames(5);
    EXPECT_EQ(Engine().GetQuitCalls(), 0);
    ++m_uPresses;
    Frames(1);
    EXPECT_EQ(Engine().GetQuitCalls(), 1);
}

TEST_F(ScreensaverApplicationTest, WatchesThePointerEveryFrameWithoutAnyInput)
{
    Start();
    Frames(5); // past the grace time; the watch has taken the pointer's position
    m_iPointerX += 200;
    Frames(3);
    EXPECT_EQ(Engine().GetQuitCalls(), 0) << "moved across only";
    m_iPointerY += 1;
    Frames(1);
    EXPECT_EQ(Engine().GetQuitCalls(), 1) << "moved both ways";
}

// The module's script (its body, or its start code) can neither delete, move nor
// rename the application's root (by a call or by a tween of its name), nor rename the
// storage root into the object the start takes: refused, logged, and the screensaver
// runs and ends as usual.
TEST_F(ScreensaverApplicationTest, ItsRootIsNeitherDeletedMovedNorRenamedByTheModule)
{
    const char* const aCalls[] = {
        "bv.obj.Delete('bg_application')",
        "bv.obj.Detach('bg_application')",
        "bv.obj.Attach('bg_application', 'scr_parked')",
        "bv.obj.Set('bg_application', {name = 'scr_root'})",
        "bv.obj.Set('bv_storage', {name = 'scr_root'})",
        "bv.obj.Animate('bg_application', 'name', 0, 0, nil, {0, 0, 7, 1, 0, 8})",
    };
    for (const bool bInStart : {false, true})
        for (const char* sCall : aCalls)
        {
            SCOPED_TRACE(std::string(sCall) + (bInStart ? " in scr.Start()" : " in the module's body"));
            const std::string sBody = bInStart ? "" : sCall;
            const std::string sStart = bInStart ? sCall : "";
            m_files.WriteWorkFile("assets/scr/mod_scr.lua", "-- name=scr\n" + sBody +
                                                                "\nfunction public.Start() starts = 1; " + sStart +
                                                                " end\n");
            const auto refusals = [this] {
                const std::string sLog = Log();
                size_t uCount = 0;
                for (size_t uAt = sLog.find("the scene root "); uAt != std::string::npos;
                     uAt = sLog.find("the scene root ", uAt + 1))
                    ++uCount;
                return uCount;
            };
            const size_t uRefusals = refusals();
            Start();
            Frames(2);
            EXPECT_EQ(LuaInt("starts"), 1);
            bV_Object* pRoot = m_pApp->GetRoot();
            ASSERT_NE(pRoot, nullptr);
            EXPECT_EQ(FindObjectByName("bg_application"), pRoot);
            EXPECT_EQ(pRoot->GetParent(), m_scene.Scene().GetOrigin());
            EXPECT_EQ(FindObjectByName("scr_root")->GetParent(), pRoot);
            EXPECT_EQ(FindObjectByName("bv_storage"), m_scene.Scene().GetStorage());
            EXPECT_EQ(refusals(), uRefusals + 1) << Log();
            Engine().Shutdown();
            m_bStarted = false;
            EXPECT_EQ(FindObjectByName("scr_root"), nullptr);
            CreateApp();
            m_scene.Run("starts = nil");
        }
}

TEST_F(ScreensaverApplicationTest, LogsScriptErrorsAsTreesAndGoesOn)
{
    Start();
    Frames(1);
    m_scene.Run("function public_fails() local item = 'coin'; error('no such star') end");
    EXPECT_FALSE(m_scene.Hub().Execute(m_scene.Hub().CompileFunction("public_fails()"), nullptr));
    const std::string sLog = Log();
    const size_t uAt = sLog.find("Handle_Script_Error sError = \n");
    ASSERT_NE(uAt, std::string::npos) << sLog;
    EXPECT_NE(sLog.find("callstack = \n", uAt), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("item = 'coin'\n", uAt), std::string::npos) << sLog;

    Frames(3);
    EXPECT_EQ(LuaInt("starts"), 1) << "the screensaver runs on";
    EXPECT_EQ(Engine().GetQuitCalls(), 0);
}
} // namespace
