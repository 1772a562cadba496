// A metatable on the script globals table (tracking globals, strict globals, a proxy)
// is content: the game's own reads and writes of globals during a level switch and a
// message publish go round it, so no hook of it runs inside the engine, deletes what
// the engine holds or raises through it.

#include "application/bG_Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "level/bG_Level.h"
#include "messages/bG_GameMessages.h"
#include "profiles/bG_ProfileManager.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/GameServices.h"

namespace
{
const char* const kConfig = R"json({
  "save_settings": {"folder": "Harbour"},
  "start_point": {"module": "assets/levels/a/mod_a", "func": "mod_a.Start()"},
  "default_settings": {"fullscreen": false}
})json";

// Frames of 1/8 s: a level uncovers or covers itself within four.
const bV_FrameInfo kFrame(0.125f, 0.125f, 0.0f);

// Each level's start code publishes a message of a name not met before and marks the
// game data as having visited the level.
void WriteLevel(FileSandbox& files, const std::string& sLetter)
{
    const std::string sName = "mod_" + sLetter;
    const std::string sPath = "assets/levels/" + sLetter + "/" + sName;
    files.WriteWorkFile(sPath + ".xml", "<module name=\"" + sName + "\"><objs><obj name=\"" + sLetter +
                                            "_wrapper\"><obj name=\"" + sLetter + "_parked\"/></obj></objs></module>");
    files.WriteWorkFile(sPath + ".lua", "-- name=" + sName + "\nfunction public.Start()\n"
                                        "    bv.msg.Send('Event_Bell_" + sLetter + "')\n"
                                        "    bg_global.visited = '" + sLetter + "'\nend\n");
}

// Where the engine touches a global during a switch to level b, and the object a hook
// there deletes.
struct Door
{
    const char* sName;
    const char* sPattern; // the globals watched, a Lua pattern
    const char* sTarget;
};
const Door kInterface{"Interface", "^InterfaceName$", "bg_interface"};
const Door kTransporter{"Transporter", "^Trans_", "bg_interface_transporter"};
const Door kLevel{"Level", "^bg_global$", "bg_level"};
const Door kPublish{"Publish", "^Event_Bell_b$", "bg_level"};

struct HookCase
{
    const char* sHook; // "index" and "newindex" delete the target once; "raise" raises on both
    Door door;
};

void PrintTo(const HookCase& hookCase, std::ostream* pOut)
{
    *pOut << hookCase.sHook << " at " << hookCase.door.sName;
}

// The content of level a: the watched globals leave the table itself, so each access
// to them reaches the hooks, which write down the name.
std::string HookCode(const HookCase& hookCase)
{
    return std::string("hooked = {}\n"
                       "local pattern, hook, target = '") +
           hookCase.door.sPattern + "', '" + hookCase.sHook + "', '" + hookCase.door.sTarget +
           "'\n"
           "local function watched(k) return type(k) == 'string' and k:match(pattern) ~= nil end\n"
           "for k in pairs(_G) do if watched(k) then rawset(_G, k, nil) end end\n"
           "local deleted = false\n"
           "local function act(k)\n"
           "    table.insert(hooked, k)\n"
           "    if hook == 'raise' then error('undeclared global ' .. k, 2) end\n"
           "    if not deleted then deleted = true; bv.obj.Delete(target) end\n"
           "end\n"
           "local mt = {}\n"
           "if hook ~= 'newindex' then\n"
           "    mt.__index = function(t, k) if watched(k) then act(k) end return nil end\n"
           "end\n"
           "if hook ~= 'index' then\n"
           "    mt.__newindex = function(t, k, v) if watched(k) then act(k) end rawset(t, k, v) end\n"
           "end\n"
           "setmetatable(_G, mt)\n";
}

class GlobalsHooksTest : public ::testing::TestWithParam<HookCase>
{
protected:
    void SetUp() override
    {
        for (const char* sLetter : {"a", "b"})
            WriteLevel(m_services.Files(), sLetter);
        m_services.Files().WriteWorkFile("assets/shared/interface/int_loading.xml",
                                         "<module name=\"int_loading\"><objs><obj name=\"overlay_wrapper\">"
                                         "<obj name=\"int_loading\"/></obj></objs></module>");
        m_services.Files().WriteWorkFile("assets/shared/interface/int_loading.lua",
                                         "-- name=int_loading\nfunction public.Init() end\n");
        m_services.Engine().SetDesktopSize(1920.0f, 1080.0f);
        m_pApp = std::make_unique<bG_Application>();
        ASSERT_TRUE(m_services.Engine().Start(m_pApp.get()));
        m_bStarted = true;
        GetProfileManager()->Add("Ann");
        GetProfileManager()->Select("Ann");
    }
    void TearDown() override
    {
        if (m_bStarted)
            m_services.Engine().Shutdown();
        m_pApp.reset();
    }

    // Frames until the level of the module asked last runs; false when it does not.
    bool RunLevel(const std::string& sLetter)
    {
        for (int i = 0; i < 20; ++i)
        {
            m_services.Engine().Update(kFrame);
            const bG_Level* pLevel = m_pApp->GetLevel();
            if (pLevel && pLevel->GetLoadingState() == bG_Level::LevelRunning &&
                FindObjectByName(sLetter + "_parked"))
                return true;
        }
        return false;
    }
    void SendSwitch(const std::string& sLetter)
    {
        bV_DataTable request;
        request.SetString("module", "assets/levels/" + sLetter + "/mod_" + sLetter);
        request.SetString("func", "mod_" + sLetter + ".Start()");
        bV_Mediator::GetMediator()->Send(Command_Application_SwitchLevel, &request);
    }

    GameServices m_services{kConfig};
    std::unique_ptr<bG_Application> m_pApp;
    bool m_bStarted = false;
};

TEST_P(GlobalsHooksTest, TheSwitchToTheNextLevelRunsNoHookAndItsGameDataAreSavedAtQuit)
{
    const HookCase& hookCase = GetParam();
    ASSERT_TRUE(RunLevel("a"));
    m_services.Scene().Run(HookCode(hookCase));

    SendSwitch("b");
    ASSERT_TRUE(RunLevel("b"));
    EXPECT_EQ(m_services.Lua("table.concat(hooked, ' ')"), "") << "no hook ran for a global the game set or read";
    EXPECT_NE(FindObjectByName(hookCase.door.sTarget), nullptr);
    EXPECT_EQ(m_services.Lua("rawget(_G, 'InterfaceName')"), "bg_interface");
    EXPECT_EQ(m_services.Lua("rawget(_G, 'Trans_HintFly')"), "4");
    EXPECT_EQ(m_services.Lua("rawget(_G, 'Event_Bell_b')"), "Event_Bell_b");
    EXPECT_EQ(m_services.Lua("rawget(_G, 'bg_global').visited"), "b");

    m_services.Engine().Shutdown();
    m_bStarted = false;
    EXPECT_EQ(m_services.ReadSave("p_000000.json").substr(16), R"({"profile":{"game_data":{"visited":"b"}}})");
    EXPECT_EQ(m_services.Lua("table.concat(hooked, ' ')"), "") << "nor when the game ended";
}

using GlobalsProxyTest = GlobalsHooksTest;

// Content that keeps every global in a shadow table behind a proxy: the game data that
// its script sets there are found and saved at quit.
TEST_F(GlobalsProxyTest, GameDataKeptBehindAProxyAreSavedAtQuit)
{
    ASSERT_TRUE(RunLevel("a"));
    m_services.Scene().Run("local G, shadow, rawset, setmetatable, pairs = _G, {}, rawset, setmetatable, pairs\n"
                           "for k, v in pairs(G) do shadow[k] = v end\n"
                           "for k in pairs(shadow) do rawset(G, k, nil) end\n"
                           "setmetatable(G, {__index = shadow, __newindex = shadow})\n"
                           "bg_global = {visited = 'behind a proxy'}");
    m_services.Engine().Shutdown();
    m_bStarted = false;
    EXPECT_EQ(m_services.ReadSave("p_000000.json").substr(16),
              R"({"profile":{"game_data":{"visited":"behind a proxy"}}})");
}

std::string CaseName(const ::testing::TestParamInfo<HookCase>& info)
{
    const std::string sHook = info.param.sHook;
    const std::string sWhat = sHook == "raise" ? "Raising" : sHook == "index" ? "IndexDeleting" : "NewindexDeleting";
    return sWhat + "_" + info.param.door.sName;
}

INSTANTIATE_TEST_SUITE_P(Doors, GlobalsHooksTest,
                         ::testing::Values(HookCase{"index", kInterface}, HookCase{"newindex", kInterface},
                                           HookCase{"raise", kInterface}, HookCase{"index", kTransporter},
                                           HookCase{"newindex", kTransporter}, HookCase{"raise", kTransporter},
                                           HookCase{"index", kLevel}, HookCase{"newindex", kLevel},
                                           HookCase{"raise", kLevel}, HookCase{"index", kPublish},
                                           HookCase{"newindex", kPublish}, HookCase{"raise", kPublish}),
                         CaseName);
} // namespace
