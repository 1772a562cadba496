// Every game script function called from Lua in a running game: each is registered
// in the game's order, answers good arguments, and logs a bad one and answers its
// default.

#include "script/bG_ScriptFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "effects/anim/bV_Animation.h"
#include "game/RunningGame.h"
#include "platform/engine/Brimvault.h"
#include "profiles/bG_ProfileManager.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "settings/bG_Settings.h"
#include "support/FileSandbox.h"
#include "support/MessageBoxCapture.h"
#include "support/SilentAnimPlayer.h"

namespace
{
// Names in the order GetGameScriptFunctions must register them. The first test checks the size,
// then each name by index, so a new function goes in at its place in the game's order and not at
// the end.
const char* const kGameFunctions[] = {
    "GetStrategyGuide", "DbgBreak", "DbgPrintCallstack", "PauseLevel", "SwitchLevel", "Quit", "ApplyObj", "PlaySfx",
    "PlayEnv", "PlaySoundtrack", "PlayVoice", "GetPerformanceMode", "SetPerformanceMode", "GetGamma", "SetGamma",
    "SetFullScreen", "GetFullScreen", "GetWideScreen", "SetWideScreen", "SetSysCursor", "GetSysCursor",
    "SetSoundVolume", "GetSoundVolume", "GetUrl", "GetGuideUrl", "SaveSettings", "GetProfileList",
    "GetCurrentProfile", "SetCurrentProfile", "AddProfile", "DeleteProfile", "LoadCurrentProfile", "SaveProfiles",
    "CopyFileToMyDocs", "SetWallpaper", "OpenBrowser", "SetScreensaver", "IsNoSoundDevice", "IsForceFullscreen",
    "GetObjPosByObj", "GetGameCursorPos", "GetZoomCursorPos", "GetAppWidth", "IsEditor", "ConfigGetHintTime",
    "ConfigGetSkipTime", "ConfigGetInventorySize", "ConfigGetProjectVersion", "iOS_iSplashPressed",
    "iOS_IsiSplashPressed", "iOS_MoreGamesPressed", "iOS_RateItPressed", "iOS_FeedbackPress", "iOS_IsRated",
    "iOS_Terms", "iOS_Policy", "iOS_Support", "iOS_RateMe", "iOS_RegisterGameplay", "iOS_ManageAds",
    "iOS_LogEvents", "iOS_EnableMultiTouch", "iOS_IsTitleScoutInstalled", "iOS_InstallTitleScout", "iOS_GetLang",
    "iOS_InternetConnection", "iOS_InstallGameApp", "iOS_LaunchGameApp", "iOS_LaunchGameAppMoreGames",
    "iOS_PerformanceWarning", "PerformUpdate", "GetScreenSize", "GetAppSize", "IsIpad", "IsIphone", "OpenAppStore",
    "ObbInit", "iOS_Exit", "LogTraceObjsInfo", "iOS_IsGameCanStart", "HasCurrentProfile",
};

// Begins with a comma, so it only reads as JSON when appended after earlier members of an object.
// The cases depend on these values: GetUrl and GetGuideUrl answer the two links, "yard" has hint
// 30 and skip 45, "cove" is missing so it falls to 0 or the caller's default, and the inventory
// size 7 wins over a passed 3.
const char* const kConfigExtra = R"json(,
  "publisher_settings": {"url": "https://example.org/more", "guide_url": "https://example.org/guide"},
  "interface_settings": {"hint_time": {"yard": 30}, "skip_time": {"yard": 45}, "inventory_size": 7},
  "version": {"currentVersion": "1.4.2"})json";

// Every value as text: numbers with %g, tables with their keys in order, lists
// without keys.
const char* const kShow = R"lua(
function pack(...) return {n = select('#', ...), ...} end
function show(v)
  if type(v) == 'number' then return string.format('%g', v) end
  if type(v) ~= 'table' then return tostring(v) end
  local keys = {}
  for k in pairs(v) do keys[#keys + 1] = k end
  table.sort(keys, function(a, b)
    if type(a) == type(b) then return a < b end
    return type(a) == 'number'
  end)
  local parts = {}
  for _, k in ipairs(keys) do
    parts[#parts + 1] = (type(k) == 'number' and '' or k .. '=') .. show(v[k])
  end
  return '{' .. table.concat(parts, ',') .. '}'
end
)lua";

// An animation player that draws the part of one tag 40 units right of and 30 below
// the animation's origin.
class TaggedPartPlayer : public SilentAnimPlayer
{
public:
    // Answers only for the tag "flame". Any other tag returns false, which GetObjPosByObj logs as
    // a part not found in the animation, and then answers the tagged object's own place.
    bool GetTaggedObjectMatrix(const std::string& sTag, bV_Mat4& mOut) override
    {
        if (sTag != "flame")
            return false;
        // With the lantern at (50, 60), this offset puts the flame at (90, 90) in the layout and
        // at (40, 30) in the lantern's own space.
        mOut.Translate(40.0f, 30.0f);
        return true;
    }
};

// The tag travels as the "anim_tag" property in a one-entry table. It is the name that
// GetObjPosByObj later hands to the animation player.
void SetTag(bV_Object* pObject, const std::string& sTag)
{
    bV_DataTable tag;
    tag.SetString("anim_tag", sTag);
    pObject->SetProperties(tag);
}

// Each test gets a fresh RunningGame built with kConfigExtra. Cases within one test share that
// game, so their order matters.
class GameScriptFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Asserted first so that a game that failed to start stops the test before any script
        // runs.
        ASSERT_TRUE(m_game.IsRunning());
        // Defines the Lua globals pack and show that Call relies on.
        m_game.Services().Scene().Run(kShow);
        // Drains the start-up log, so each log check sees only lines written after this point.
        m_game.NewLogLines();
    }

    // What the call answers: "none" without a value, else each value shown, joined by "; ".
    std::string Call(const std::string& sCall)
    {
        // pack counts results with select('#'), so trailing nils still count. "none" means zero
        // results, and a nil shows as "nil". In a list such as "AddProfile('Ann'),
        // SetCurrentProfile('Ann'), GetCurrentProfile()", Lua cuts every call but the last to one
        // value, so a call that returns nothing yields "nil" in the middle. The same call alone
        // yields "none".
        m_game.Services().Scene().Run("local t = pack(" + sCall +
                                      ")\n"
                                      "local shown = {}\n"
                                      "for i = 1, t.n do shown[i] = show(t[i]) end\n"
                                      "__answer = t.n == 0 and 'none' or table.concat(shown, '; ')");
        // The answer crosses back as the global __answer, which each Call overwrites.
        return m_game.Services().Lua("__answer");
    }

    RunningGame m_game{kConfigExtra};
};

TEST_F(GameScriptFunctionsTest, EveryFunctionIsRegisteredInTheGamesOrderAfterTheEngines)
{
    const auto& functions = GetGameScriptFunctions();
    // Asserted before the loop, so the index can never run past the end of kGameFunctions.
    ASSERT_EQ(std::size(kGameFunctions), functions.size());
    for (size_t i = 0; i < functions.size(); ++i)
    {
        EXPECT_STREQ(functions[i].sName, kGameFunctions[i]) << "at " << i;
        // type() confirms each name is bound as a callable Lua global, not only listed in the
        // table.
        EXPECT_EQ(Call("type(" + std::string(kGameFunctions[i]) + ")"), "function") << kGameFunctions[i];
    }
    // The game's IsEditor takes the place of the engine's alias; the dotted name stays.
    EXPECT_EQ(Call("IsEditor == bv.IsEditor"), "false");
    // The two are different functions, yet both answer false outside the editor.
    EXPECT_EQ(Call("IsEditor(), bv.IsEditor()"), "false; false");
}

TEST_F(GameScriptFunctionsTest, EachFunctionAnswersAndLogsWhatItCouldNotRead)
{
    GameServices& services = m_game.Services();
    // The expected answer below mirrors this XML. The two list items of a page join with "&nl&",
    // and the img attributes become an images entry.
    services.Files().WriteWorkFile("assets/guide/guide.xml",
                                   "<xml><toc><h2>Contents</h2><ul><li>Yard</li></ul></toc><guide><chapter>"
                                   "<h2>Yard</h2><page><img position=\"2\" src=\"assets/guide/key\"/>"
                                   "<ul><li>Find the key.</li><li>Open the gate.</li></ul></page>"
                                   "</chapter></guide></xml>");
    // The cases expect (200, 305) for this cursor, so at the default layout the game's origin sits
    // 171 units right of the window's corner and level with its top. GetObjPosByObj with an
    // unknown space answers {276,105} for the key at {105,105}, which is the same 171 added to x.
    services.Cursor().SetPosition(371.0f, 305.0f);
    struct Case
    {
        const char* sCall;
        const char* sAnswer;
        std::vector<std::string> vLog;
        // Runs before the call when not empty. SaveProfiles and LoadCurrentProfile use it to set
        // bg_global, so a reload can be told apart from a value that was never cleared.
        const char* sBefore = ""; // Lua run first
    };
    // The cases run in sequence on one game, and each sees what the earlier ones left behind. For
    // example, the second GetPerformanceMode answers 0 because of the SetPerformanceMode(0) before
    // it. A failed setter leaves the previous value, as with gamma staying 0.75. AddProfile() with
    // no name answers true. Later the list holds only Ann and Ben, so DeleteProfile('') removes
    // what that call added. AddProfile('bg_noprofiles') does not make it current until
    // SetCurrentProfile names it.
    const Case cases[] = {
        {"GetStrategyGuide('assets/guide/guide.xml')",
         "{chapters={{header=Yard,pages={{images={{position=2,src=assets/guide/key}},"
         "text=Find the key.&nl&Open the gate.}}}},toc={chapters={Yard},header=Contents}}",
         {}},
        {"GetStrategyGuide('assets/guide/none.xml')", "none", {"Error: file not found assets/guide/none.xml."}},
        {"GetStrategyGuide({})", "none",
         {"Error: GetStrategyGuide: argument 1 (path) is a Data_Table, not a text", "Error: file not found ."}},
        {"DbgBreak()", "none", {"DbgBreak"}},
        {"DbgPrintCallstack('ignored')", "none", {}},
        {"PauseLevel(1)", "none", {}},
        {"bv.obj.Get('bg_level_internal').active", "false", {}},
        {"PauseLevel()", "none", {"Error: PauseLevel: argument 1 (pause) is missing"}},
        {"bv.obj.Get('bg_level_internal').active", "true", {}},
        {"ApplyObj('key', 'slot')", "true", {}},
        {"ApplyObj('key', 'slot', 'panel')", "true", {}},
        {"ApplyObj('far_key', 'slot')", "false", {}},
        {"ApplyObj('key', 'slot', '')", "false", {}},
        {"ApplyObj('key')", "false", {"Error: ApplyObj: argument 2 (target) is missing"}},
        {"PlaySfx('assets/sounds/click', false)", "none", {}},
        {"PlayVoice('assets/sounds/hello', false, 0.5)", "none", {}},
        {"PlayEnv()", "none",
         {"Error: PlayEnv: argument 1 (sound name) is missing", "Error: PlayEnv: argument 2 (loop) is missing"}},
        {"GetPerformanceMode()", "1", {}},
        {"SetPerformanceMode(0)", "none", {}},
        {"GetPerformanceMode()", "0", {}},
        {"SetPerformanceMode({})", "none",
         {"Error: SetPerformanceMode: argument 1 (performance) is a Data_Table, not a number"}},
        {"GetPerformanceMode()", "0", {}},
        {"GetGamma()", "1", {}},
        {"SetGamma(0.75)", "none", {}},
        {"GetGamma()", "0.75", {}},
        {"SetGamma()", "none", {"Error: SetGamma: argument 1 (gamma) is missing"}},
        {"GetGamma()", "0.75", {}},
        {"GetFullScreen(), GetWideScreen()", "false; true", {}},
        {"SetFullScreen(false)", "true", {}},
        {"SetWideScreen(true)", "true", {}},
        {"SetFullScreen()", "false", {"Error: SetFullScreen: argument 1 (full screen) is missing"}},
        {"SetWideScreen(print)", "false",
         {"Error: SetWideScreen: argument 1 (widescreen) is a Data_ScriptFunction, not a flag"}},
        {"GetFullScreen(), GetWideScreen()", "false; true", {}},
        {"SetSysCursor(true)", "none", {}},
        {"GetSysCursor()", "true", {}},
        {"SetSysCursor()", "none", {"Error: SetSysCursor: argument 1 (system cursor) is missing"}},
        {"GetSysCursor()", "true", {}},
        {"SetSoundVolume('sfx', 1.5)", "none", {}},
        {"GetSoundVolume('sfx'), GetSoundVolume('music')", "1; 0", {}},
        {"SetSoundVolume('sfx')", "none", {"Error: SetSoundVolume: argument 2 (volume) is missing"}},
        {"GetSoundVolume('sfx')", "1", {}},
        {"GetSoundVolume()", "0", {"Error: GetSoundVolume: argument 1 (channel) is missing"}},
        {"GetUrl(), GetGuideUrl()", "https://example.org/more; https://example.org/guide", {}},
        {"SaveSettings()", "none", {}},
        {"GetProfileList(), GetCurrentProfile(), HasCurrentProfile()", "{}; bg_noprofiles; false", {}},
        {"AddProfile('Ann'), AddProfile('Ben'), AddProfile('Ann')", "true; true; false", {}},
        {"AddProfile('bg_noprofiles'), GetCurrentProfile(), HasCurrentProfile()", "true; bg_noprofiles; false", {}},
        {"SetCurrentProfile('bg_noprofiles')", "none", {}},
        {"GetCurrentProfile(), HasCurrentProfile()", "bg_noprofiles; true", {}},
        {"DeleteProfile('bg_noprofiles')", "none", {}},
        {"GetCurrentProfile(), HasCurrentProfile()", "Ann; true", {}},
        {"AddProfile()", "true", {"Error: AddProfile: argument 1 (profile name) is missing"}},
        {"DeleteProfile('')", "none", {}},
        {"SetCurrentProfile('Ben')", "none", {}},
        {"GetProfileList(), GetCurrentProfile()", "{Ann,Ben}; Ben", {}},
        {"SetCurrentProfile()", "none", {"Error: SetCurrentProfile: argument 1 (profile name) is missing"}},
        {"GetCurrentProfile()", "Ben", {}},
        {"SaveProfiles()", "none", {}, "bg_global.coins = 3"},
        {"LoadCurrentProfile()", "true", {}, "bg_global = {}"},
        {"bg_global.coins", "3", {}},
        {"DeleteProfile('Ben')", "none", {}},
        {"GetProfileList(), GetCurrentProfile()", "{Ann}; Ann", {}},
        {"LoadCurrentProfile()", "false", {}},
        {"CopyFileToMyDocs()", "none", {"Error: CopyFileToMyDocs: argument 1 (path) is missing"}},
        {"SetWallpaper({})", "none", {"Error: SetWallpaper: argument 1 (path) is a Data_Table, not a text"}},
        {"OpenBrowser()", "none", {"Error: OpenBrowser: argument 1 (url) is missing"}},
        {"SetScreensaver()", "none", {"Error: SetScreensaver: argument 1 (path) is missing"}},
        {"type(IsNoSoundDevice())", "boolean", {}},
        {"IsForceFullscreen()", "false", {}},
        {"GetObjPosByObj('key')", "{105,105}", {}},
        {"GetObjPosByObj('key', '')", "{105,105}", {}},
        {"GetObjPosByObj('key', 'panel')", "{105,105}", {}},
        {"GetObjPosByObj('key', 'slot')", "{5,5}", {}},
        {"GetObjPosByObj('key', 'nobody')", "{276,105}", {}},
        {"GetObjPosByObj('nobody')", "{}", {}},
        {"GetObjPosByObj()", "{}", {"Error: GetObjPosByObj: argument 1 (object) is missing"}},
        {"GetGameCursorPos(), GetZoomCursorPos()", "{200,305}; {200,305}", {}},
        {"GetAppWidth()", "1366", {}},
        {"ConfigGetHintTime('yard'), ConfigGetHintTime('cove'), ConfigGetHintTime('cove', 12)", "30; 0; 12", {}},
        {"ConfigGetSkipTime('yard', 5), ConfigGetSkipTime('cove', 5)", "45; 5", {}},
        {"ConfigGetHintTime()", "0", {"Error: ConfigGetHintTime: argument 1 (name) is missing"}},
        {"ConfigGetInventorySize(), ConfigGetInventorySize(3)", "7; 7", {}},
        {"ConfigGetProjectVersion()", "1.4.2", {}},
        {"iOS_IsiSplashPressed(), iOS_IsRated(), iOS_IsTitleScoutInstalled(), iOS_InternetConnection()",
         "0; 0; 0; 0", {}},
        {"iOS_GetLang(), ObbInit(), iOS_IsGameCanStart()", "en; ready; 1", {}},
        {"IsIpad(), IsIphone(), IsEditor('x')", "false; false; false", {}},
        {"iOS_RateMe({})", "none", {}},
        {"OpenAppStore(1, 2)", "none", {}},
        {"GetScreenSize(), GetAppSize()", "{h=768,w=1366}; {h=1080,w=1920}", {}},
        {"SwitchLevel('assets/levels/yard/mod_yard')", "none",
         {"Error: SwitchLevel: argument 2 (start code) is missing"}},
        {"Quit()", "none", {}},
    };
    for (const Case& c : cases)
    {
        // An empty sBefore means nothing needs setting up.
        if (*c.sBefore)
            services.Scene().Run(c.sBefore);
        EXPECT_EQ(Call(c.sCall), c.sAnswer) << c.sCall;
        // Compares only the lines this case wrote. A case that logs nothing must produce an empty
        // list.
        EXPECT_EQ(m_game.NewLogLines(), c.vLog) << c.sCall;
    }

    // Three plays are recorded: PlaySfx, then PlayVoice, then PlayEnv. PlayEnv still plays despite
    // both of its arguments missing.
    const std::vector<RecordingSoundHub::PlayCall>& plays = services.Sounds().m_vPlays;
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].sName + " " + plays[0].sCategory, "assets/sounds/click sfx");
    EXPECT_EQ(plays[1].sName + " " + plays[1].sCategory, "assets/sounds/hello voice");
    // The fade-in is PlayVoice's third argument, 0.5.
    EXPECT_FLOAT_EQ(plays[1].fFadeIn, 0.5f);
    EXPECT_EQ(plays[2].sName + " " + plays[2].sCategory, " env") << "missing arguments read as empty";
    EXPECT_FLOAT_EQ(services.Engine().GetGamma(), 0.75f);
    // SaveSettings earlier in the cases wrote the gamma that SetGamma(0.75) left.
    EXPECT_NE(services.ReadSave("settings.json").find("\"gamma\" : 0.75"), std::string::npos);
    // Ann was added first and Ben second, and Ann's save is p_000000.json, as the next test shows.
    // This file is therefore Ben's save, removed by DeleteProfile('Ben').
    EXPECT_FALSE(services.SaveExists("p_000001.json")) << "the deleted profile's save went with it";
    // SwitchLevel logged its missing start code, but it still queued the switch.
    EXPECT_TRUE(m_game.App().HasPendingSwitch());
    // Quit is the last case, and it ran exactly once.
    EXPECT_EQ(services.Engine().GetQuitCalls(), 1);
}
} // namespace

namespace
{
// Positions come in the game's layout whatever the window: here a window twice the
// layout's size, the root scaled by two at the window's corner.
// A save that the scripts save before they ever loaded it, and that cannot be read, is
// left as it is, and the player is told as at a load: content need not load a player's
// game before it saves it.
TEST_F(GameScriptFunctionsTest, SavingAPlayerWhoseSaveCannotBeReadTellsThePlayer)
{
    // SetCurrentProfile shows "nil" here only because it is cut to one value in the middle of the
    // list.
    EXPECT_EQ(Call("AddProfile('Ann'), SetCurrentProfile('Ann'), GetCurrentProfile()"), "true; nil; Ann");
    const std::filesystem::path save = std::filesystem::path(m_game.Services().SaveFolder()) / "p_000000.json";
    // A folder at the save file's path makes the save unreadable ("Is a directory") without any
    // special file content.
    std::filesystem::create_directories(save);
    // Collects the message boxes shown while it exists.
    MessageBoxCapture boxes;
    EXPECT_EQ(Call("SaveProfiles()"), "none");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << "one box";
    const std::string& sBox = boxes.GetBoxes()[0];
    // rfind at position 0 is a starts-with check on the box text.
    EXPECT_EQ(sBox.rfind("Saved files cannot be read|", 0), 0u) << sBox;
    EXPECT_NE(sBox.find("p_000000.json: Is a directory"), std::string::npos) << sBox;
    // The unreadable save must survive the save attempt untouched.
    EXPECT_TRUE(std::filesystem::is_directory(save));
}

TEST_F(GameScriptFunctionsTest, PositionsAreTakenIntoTheGamesLayout)
{
    bV_Object* pRoot = m_game.App().GetRoot();
    pRoot->SetPosXY(0.0f, 0.0f);
    // With the root at the window's corner and scale 2, a window position maps to half of it in
    // the layout: (600, 300) becomes (300, 150).
    pRoot->SetScale(2.0f, 2.0f);
    m_game.Services().Cursor().SetPosition(600.0f, 300.0f);
    EXPECT_EQ(Call("GetGameCursorPos()"), "{300,150}") << "half the window's coordinates";
    // An object's position is answered in the layout, so the key stays at (105, 105) whatever the
    // root's scale.
    EXPECT_EQ(Call("GetObjPosByObj('key')"), "{105,105}");

    // A lantern animation whose player draws the part tagged "flame" at (40, 30).
    auto* pLantern = new bV_Animation("lantern");
    // The lantern sits at (50, 60) inside "yard". The flame expected at (90, 90) is this place
    // plus the player's (40, 30).
    pLantern->SetPosXY(50.0f, 60.0f);
    pLantern->SetImpl(std::make_unique<TaggedPartPlayer>());
    FindObjectByName("yard")->AddChild(pLantern);
    auto* pFlame = new bV_Object("flame_glow");
    auto* pSmoke = new bV_Object("smoke");
    // The smoke is tagged but not drawn by the player, so its answer is the lantern's place plus
    // its own: (55, 65).
    pSmoke->SetPosXY(5.0f, 5.0f);
    pLantern->AddChild(pFlame);
    pLantern->AddChild(pSmoke);
    SetTag(pFlame, "flame");
    SetTag(pSmoke, "smoke");
    auto* pLoose = new bV_Object("loose");
    // Not under an animation, so its "flame" tag cannot be looked up and the answer is its own (7,
    // 8), with a warning.
    pLoose->SetPosXY(7.0f, 8.0f);
    FindObjectByName("yard")->AddChild(pLoose);
    SetTag(pLoose, "flame");
    // Drops whatever building the objects logged, so each case checks only its own lines.
    m_game.NewLogLines();

    struct Case
    {
        const char* sCall;
        const char* sAnswer;
        std::vector<std::string> vLog;
    };
    const Case cases[] = {
        {"GetObjPosByObj('flame_glow')", "{90,90}", {"GetObjPosByObj ....."}},
        {"GetObjPosByObj('flame_glow', 'lantern')", "{40,30}", {"GetObjPosByObj ....."}},
        // A tag the player does not draw, and a tag without an animation: the
        // object's own place.
        {"GetObjPosByObj('smoke')",
         "{55,65}",
         {"Error: object having anim tag \"smoke\" is not found in complex anim. Name of anim object is "
          "\"lantern\". Name of embed object is \"smoke\""}},
        {"GetObjPosByObj('loose')",
         "{7,8}",
         {"Warning: object having anim tag \"flame\" hasn't parent object complex anim. Name of embed object is "
          "\"loose\""}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Call(c.sCall), c.sAnswer) << c.sCall;
        EXPECT_EQ(m_game.NewLogLines(), c.vLog) << c.sCall;
    }
}

// A script listener of the root's matrix, asked while the object is already found,
// may delete that object (or what holds it): the object is looked at again after the
// question, and one that is gone answers as one that never was.
TEST_F(GameScriptFunctionsTest, AnObjectDeletedByAListenerOfTheMatrixQuestionAnswersAsMissing)
{
    struct Case
    {
        const char* sCall;
        const char* sDeleted;
    };
    const Case cases[] = {
        {"GetObjPosByObj('flame_glow')", "flame_glow"},
        {"GetObjPosByObj('flame_glow', '')", "flame_glow"},
        {"GetObjPosByObj('flame_glow')", "lantern"},
        {"GetObjPosByObj('key')", "key"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.sCall) + " deleting " + c.sDeleted);
        // The lantern is rebuilt each round because a case may delete it or its flame.
        auto* pLantern = new bV_Animation("lantern");
        pLantern->SetImpl(std::make_unique<TaggedPartPlayer>());
        FindObjectByName("yard")->AddChild(pLantern);
        auto* pFlame = new bV_Object("flame_glow");
        pLantern->AddChild(pFlame);
        SetTag(pFlame, "flame");
        // The listener deletes the named object while GetObjPosByObj is asking for the root's
        // matrix, after it has already found its object.
        m_game.Services().Scene().Run(std::string("deleting = '") + c.sDeleted +
                                      "'\n"
                                      "function on_matrix() bv.obj.Delete(deleting) end\n"
                                      "bv.msg.Subscribe('Request_Application_GetMatrix', on_matrix)");
        m_game.NewLogLines();
        // "{}" is the same answer a name that never existed gets.
        EXPECT_EQ(Call(c.sCall), "{}");
        EXPECT_EQ(FindObjectByName(c.sDeleted), nullptr);
        // A deleted object answers silently, with no error or warning.
        EXPECT_EQ(m_game.NewLogLines(), std::vector<std::string>{});
        // Unsubscribing first keeps the next round's question from deleting anything early.
        // Deleting the lantern, if it is still there, starts the next round from the same scene.
        m_game.Services().Scene().Run("bv.msg.Unsubscribe('Request_Application_GetMatrix', on_matrix)");
        m_game.Services().Scene().Run("bv.obj.Delete('lantern')");
    }
    // far_key answers normally, so no listener and no deletion remain.
    EXPECT_EQ(Call("GetObjPosByObj('far_key')"), "{300,100}") << "no listener left";
}

// Objects nest as deep as the engine's draw walk goes (8,000 levels); where the deepest
// one is, in the game's layout and in another deep object's space, is answered as for
// one at the top.
TEST_F(GameScriptFunctionsTest, PositionsAreAnsweredForObjectsNestedEightThousandDeep)
{
    bV_Object* pParent = FindObjectByName("key");
    // Each link sits 1 unit right of its parent, so link i lies i + 1 units right of the key.
    for (int i = 0; i < 8000; ++i)
    {
        auto* pLink = new bV_Object("link" + std::to_string(i));
        pLink->SetPosXY(1.0f, 0.0f);
        pParent->AddChild(pLink);
        pParent = pLink;
    }
    // link7999 is 8,000 links deep: 105 + 8000 gives 8105. Measured from link3999, it is 7999 −
    // 3999 = 4000 to the right.
    EXPECT_EQ(Call("GetObjPosByObj('link7999'), GetObjPosByObj('link7999', 'link3999')"), "{8105,105}; {4000,0}")
        << "8,000 to the right of the key, and 4,000 to the right of the middle link";
    EXPECT_EQ(m_game.NewLogLines(), std::vector<std::string>{});
    // Deleting the first link takes the whole chain with it.
    m_game.Services().Scene().Run("bv.obj.Delete('link0')");
}

// Both scene roots' trees, each behind a header line, then an empty line.
TEST_F(GameScriptFunctionsTest, LogTraceObjsInfoWritesBothRootsTrees)
{
    // The answer is ignored; only the log lines it writes are checked.
    Call("LogTraceObjsInfo()");
    const std::vector<std::string> vLines = m_game.NewLogLines();
    // The eight lines are the fewest the checks below index without a bounds check.
    ASSERT_GE(vLines.size(), 8u);
    EXPECT_EQ(vLines[0], "");
    EXPECT_EQ(vLines[1], "bG_ScriptFunc::LogTraceObjsInfo GetOrigin():");
    EXPECT_EQ(vLines[2].rfind("bv_origin; type=obj; active=1", 0), 0u) << vLines[2];
    // The child of the origin has no indent, and its child below gets four spaces.
    EXPECT_EQ(vLines[3].rfind("bg_application; type=obj", 0), 0u) << vLines[3] << ": depth 1 has no indent";
    EXPECT_EQ(vLines[4].rfind("    bg_level; type=obj", 0), 0u) << vLines[4];
    // The storage tree follows the origin's, after an empty line.
    const auto storage = std::find(vLines.begin(), vLines.end(), "bG_ScriptFunc::LogTraceObjsInfo GetStorage():");
    ASSERT_NE(storage, vLines.end());
    EXPECT_EQ(*(storage - 1), "");
    EXPECT_EQ((storage + 1)->rfind("bv_storage; type=obj", 0), 0u) << *(storage + 1);
    EXPECT_EQ(vLines.back(), "");
    // The key appears somewhere indented inside the origin's tree.
    EXPECT_NE(std::find_if(vLines.begin(), vLines.end(),
                           [](const std::string& sLine) { return sLine.find(" key; type=obj") != std::string::npos; }),
              vLines.end());
}

// The sound output is counted by SDL: none when no driver can be opened; a driver
// that cannot list its devices still counts as one.
TEST_F(GameScriptFunctionsTest, IsNoSoundDeviceAnswersWhetherAnyOutputOpens)
{
    {
        // Scoped to the block, so the dummy driver is gone before the unopenable one is set.
        const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        EXPECT_EQ(Call("IsNoSoundDevice()"), "false");
    }
    const ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    // A driver that cannot be opened leaves no output, and the answer turns true.
    EXPECT_EQ(Call("IsNoSoundDevice()"), "true");
}
} // namespace

namespace
{
// Whatever a script passes, every call returns to it and the game stays whole.
TEST_F(GameScriptFunctionsTest, NoArgumentListMakesAnyFunctionFail)
{
    // A mix of missing, nil, table, nested table, function, empty text, too many and mixed
    // arguments, plus names of the scene's own roots.
    const char* const sArgumentLists[] = {
        "",
        "nil",
        "{}",
        "{1, 2}",
        "{a = {b = 1}}",
        "print",
        "''",
        "'', '', ''",
        "'key', 'slot', 'panel', 'key'",
        "1, 2, 3, 4, 5, 6, 7",
        "true, false, nil, 1.5, -2, 'x'",
        "'bv_origin', 'bv_storage', {}, print",
    };
    // Every registered function, including Quit, runs once with each list. A call that fails must
    // still return control to the script.
    for (const bG_ScriptFunction& function : GetGameScriptFunctions())
        for (const char* sArguments : sArgumentLists)
            m_game.Services().Scene().Run(std::string(function.sName) + "(" + sArguments + ")");

    // The scene's shape survives: the application object is still the root, and the key still
    // hangs under the yard.
    EXPECT_EQ(FindObjectByName("bg_application"), m_game.App().GetRoot());
    EXPECT_EQ(FindObjectByName("key")->GetParent(), FindObjectByName("yard"));
    // Quit is called once per argument list, so the count equals the number of lists.
    EXPECT_EQ(m_game.Services().Engine().GetQuitCalls(), static_cast<int>(std::size(sArgumentLists)));
    // The settings file is still one the game reads back.
    m_game.NewLogLines();
    // Reloading the settings logs nothing, so whatever the setters wrote is still a file the game
    // reads back.
    GetSettings()->Load();
    EXPECT_EQ(m_game.NewLogLines(), std::vector<std::string>{});
}
} // namespace
