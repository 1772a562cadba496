// The game's message names, and every one that game code receives, sent from Lua
// in a running game.

#include "messages/bG_GameMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/RunningGame.h"
#include "interface/bG_CheatHighlight.h"
#include "interface/bG_Interface.h"
#include "interface/bG_Transporter.h"
#include "scene/object/bV_ObjectRegistry.h"

namespace
{
// The expected names in the order GetGameMessageIds returns them; the test below compares position
// by position, so a new name belongs at the same place in both lists.
const char* const kGameMessages[] = {
    "Command_Application_SwitchLevel", "Request_Application_GetMatrix", "Request_Application_GetWidht",
    "Request_Application_IsForceFullscreen", "Request_Application_Scale", "Event_Application_ToggleFullScreen",
    "Event_Application_Closing", "Event_Application_Unpaused", "Command_Application_ChangeWidescreen",
    "Command_Level_Pause", "Request_Level_IsLoading", "Request_Level_TryApplyObj", "Event_Level_CheaterSaveScreenshot",
    "Event_Level_ScreenshotSaved", "Event_Level_CheatKeyPressed", "Event_Cheater_KeyPressed", "Command_Level_SetZoom",
    "Command_Pause_Show", "Command_Pause_Hide", "Command_Interface_UpdateGameMode", "Command_Interface_SetInput",
    "Command_Interface_UpdateTextures", "Command_Transporter_MoveObject", "Command_Transporter_StopAnim",
    "Event_Logic_ModifierEnd", "Event_GotoMainMenu", "Event_FullHideWait", "Event_FullBack", "Event_IOS_RateGame",
    "Event_IOS_Support", "Event_IOS_PrivacyPolicy", "Event_IOS_TermsOfService", "Event_IOS_OpenUrl",
    "Command_Level_CanShowLoading", "Command_Level_SubRoomInside", "Command_Level_ResetZoom",
    "Command_Level_ResetZoomDeploy", "Command_Level_ResetZoomHO", "Command_Level_RestoreZoom", "Request_Level_Zoom",
    "Request_Interface_IsHo", "Command_Level_Loaded", "Event_PLK_Version_Check_Response",
    "Event_PLK_Version_Check_Update_Available", "Event_PLK_Version_Check_Update_Required",
    "Event_PLK_Version_Check_Perform_Update", "Event_Android_BackPressed", "Event_ObbDownloadProgress_Internal",
    "Event_ObbDownloadProgress", "Event_ObbDownloadCompleted_Internal", "Event_ObbDownloadCompleted",
    "Event_ObbDownloadStateChanged_Internal", "Event_ObbDownloadStateChanged", "Command_Application_CleanResource",
};
} // namespace

TEST(GameMessagesTest, EveryNameIsDefinedInOrderAndBecomesAScriptGlobal)
{
    const auto& ids = GetGameMessageIds();
    // ASSERT, not EXPECT: the loop indexes kGameMessages by the ids' positions, so a size mismatch
    // would read past the end of the array.
    ASSERT_EQ(ids.size(), std::size(kGameMessages));
    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ(ids[i]->GetName(), kGameMessages[i]) << "at " << i;
        // Find must hand back the very same id object, not merely one with an equal name.
        EXPECT_EQ(bV_MessageId::Find(kGameMessages[i]), ids[i]);
    }
    GameServices services("{}");
    // The ids are published once the services exist; each global must then evaluate, as a bare Lua
    // expression, to its own name as a string.
    bV_MessageId::PublishAllToScript();
    for (const char* sName : kGameMessages)
        EXPECT_EQ(services.Lua(sName), sName);
}

// Each message that game code receives, sent by a script by its global name: what
// the receiver wrote into the table the script gets back, and what it did.
TEST(GameMessagesTest, ScriptsReachEveryReceiverOfTheGame)
{
    RunningGame game;
    // ASSERT because every case below works on this game's level and interface.
    ASSERT_TRUE(game.IsRunning());
    bG_Level& level = game.Level();
    bG_Interface& interface = *level.GetInterface();
    // One message sent from Lua, the reply flattened by answer(), and a check on the game after
    // the send.
    struct Case
    {
        const char* sSend;
        const char* sAnswer; // the keys of the table that Send gives back, as name=value
        // Run after the reply is compared; none stands for messages whose effect the test sees
        // only in the reply.
        std::function<bool()> done;
    };
    const auto none = [] { return true; };
    // The cases run in order against one game, so each sees what the earlier ones did. Pause_Hide
    // finds the transporter that Pause_Show hid, StopAnim checks the "key" that MoveObject moved,
    // and pause=1 then pause=2 turn the zoom view off and on. An empty CanShowLoading table leaves
    // loading showable, while visible=false stops it. SwitchLevel comes last because it leaves a
    // switch pending and the level fading in.
    const Case cases[] = {
        {"Request_Application_GetMatrix, {}", "matrix=1,0,0,0,0,1,0,0,0,0,1,0,171,0,0,1", none},
        {"Request_Application_GetWidht, {}", "width=1366", none},
        {"Request_Application_IsForceFullscreen, {}", "result=false", none},
        {"Request_Application_Scale, {}", "scale_x=1 scale_y=1", none},
        {"Command_Application_ChangeWidescreen, {widescreen = false}", "widescreen=false",
         [&] { return !game.App().IsWidescreen(); }},
        {"Request_Level_IsLoading, {}", "loading=0", none},
        {"Request_Level_TryApplyObj, {obj_name = 'key', toobj_name = 'slot', parentobj_name = 'yard'}",
         "obj_name=key parentobj_name=yard result=1 toobj_name=slot", none},
        {"Command_Level_Pause, {pause = 1}", "pause=1", [&] { return !level.GetZoomView()->IsActive(); }},
        {"Command_Level_Pause, {pause = 2}", "pause=2", [&] { return level.GetZoomView()->IsActive(); }},
        {"Command_Level_CanShowLoading, {}", "", [] { return bG_Level::CanShowLoading(); }},
        {"Command_Level_CanShowLoading, {visible = false}", "visible=false",
         [] { return !bG_Level::CanShowLoading(); }},
        {"Command_Interface_SetInput, {input = 0}", "input=0",
         [&] { return !interface.IsInput() && !interface.GetInternal()->IsInput(); }},
        {"Command_Interface_SetInput, {input = 1}", "input=1", [&] { return interface.GetInternal()->IsInput(); }},
        {"Command_Pause_Show, {}", "", [&] { return !interface.GetTransporter()->IsVisible(); }},
        {"Command_Pause_Hide, {}", "", [&] { return interface.GetTransporter()->IsVisible(); }},
        {"Command_Interface_UpdateTextures, {}", "", none},
        {"Event_Level_CheatKeyPressed, {key = 9}", "key=9", [&] { return level.GetHighlight()->IsOn(); }},
        {"Command_Transporter_MoveObject, {obj_name = 'key', toobj_name = 'slot', type = Trans_SceneToInventory, "
         "end_trig = 'arrived = true'}",
         "end_trig=arrived = true obj_name=key toobj_name=slot type=0",
         [&] { return FindObjectByName("key")->GetParent() == interface.GetTransporter(); }},
        {"Command_Transporter_StopAnim, {}", "", [&] { return FindObjectByName("key") != nullptr; }},
        {"Event_Level_CheaterSaveScreenshot, {}", "", none},
        {"Command_Application_CleanResource, {}", "", none},
        {"Command_Application_SwitchLevel, {module = 'assets/levels/yard/mod_yard', func = 'mod_yard.Start()'}",
         "func=mod_yard.Start() module=assets/levels/yard/mod_yard",
         [&] { return game.App().HasPendingSwitch() && level.GetLoadingState() == bG_Level::LoadingFadeIn; }},
    };
    // answer flattens a reply table into one comparable string: keys sorted, numbers and number
    // arrays formatted with %g, booleans through tostring. For example {width=1366} gives
    // "width=1366" rather than "width=1366.0", a twelve-entry matrix array becomes comma-joined,
    // and an empty table gives "".
    game.Services().Scene().Run(R"lua(
        function answer(t)
          local keys = {}
          for k in pairs(t) do keys[#keys + 1] = k end
          table.sort(keys)
          local parts = {}
          for _, k in ipairs(keys) do
            local v = t[k]
            if type(v) == 'table' then
              local items = {}
              for i, item in ipairs(v) do items[i] = string.format('%g', item) end
              v = table.concat(items, ',')
            elseif type(v) == 'number' then
              v = string.format('%g', v)
            end
            parts[#parts + 1] = k .. '=' .. tostring(v)
          end
          return table.concat(parts, ' ')
        end)lua");
    for (const Case& c : cases)
    {
        // The message text is pasted in as Lua source, so names such as Trans_SceneToInventory
        // resolve as script globals. Send's returned table is flattened inside the same Lua call.
        EXPECT_EQ(game.Services().Lua("answer(bv.msg.Send(" + std::string(c.sSend) + "))"), c.sAnswer) << c.sSend;
        // Checked after the reply, so a failure names the sent text and shows whether the receiver
        // answered but did not act.
        EXPECT_TRUE(c.done()) << c.sSend;
    }
}
