/*
 * Defines the game's message ids as globals, each built from a string equal to its own name, and
 * gives the whole set as one table of pointers in the same order. The table is what lets code walk
 * over every game message without naming each one.
 */
#include "messages/bG_GameMessages.h"

// Defined in the game's order: ids built in one file are built in the order they
// are written here, and destroyed in reverse.
const bV_MessageId Command_Application_SwitchLevel("Command_Application_SwitchLevel");
// Asked by the screenshot code, which reads a 16-value "matrix" array from the answer and zeroes
// its placement before inverting it.
const bV_MessageId Request_Application_GetMatrix("Request_Application_GetMatrix");
// Asked by bG_Level::SaveScreenshot, which reads "width" from the answer and gives up when it is
// missing or not above 0.
const bV_MessageId Request_Application_GetWidht("Request_Application_GetWidht");
const bV_MessageId Request_Application_IsForceFullscreen("Request_Application_IsForceFullscreen");
const bV_MessageId Request_Application_Scale("Request_Application_Scale");
const bV_MessageId Event_Application_ToggleFullScreen("Event_Application_ToggleFullScreen");
const bV_MessageId Event_Application_Closing("Event_Application_Closing");
const bV_MessageId Event_Application_Unpaused("Event_Application_Unpaused");
const bV_MessageId Command_Application_ChangeWidescreen("Command_Application_ChangeWidescreen");
// The level reads "pause" (0 when absent) and leaves its zoom view active unless the value is
// exactly 1.
const bV_MessageId Command_Level_Pause("Command_Level_Pause");
// The level writes "loading" into the payload: 1 while it is still shown or fading out, else 0.
const bV_MessageId Request_Level_IsLoading("Request_Level_IsLoading");
// The level reads "obj_name", "toobj_name" and "parentobj_name" and writes "result" 1 or 0 into
// the same payload.
const bV_MessageId Request_Level_TryApplyObj("Request_Level_TryApplyObj");
const bV_MessageId Event_Level_CheaterSaveScreenshot("Event_Level_CheaterSaveScreenshot");
// Sent with no payload, only after the JPEG file was written.
const bV_MessageId Event_Level_ScreenshotSaved("Event_Level_ScreenshotSaved");
// Sent by the level after Event_Cheater_KeyPressed with the same "key" payload, and only if the
// level still exists and is active after the first send.
const bV_MessageId Event_Level_CheatKeyPressed("Event_Level_CheatKeyPressed");
const bV_MessageId Event_Cheater_KeyPressed("Event_Cheater_KeyPressed");
const bV_MessageId Command_Level_SetZoom("Command_Level_SetZoom");
const bV_MessageId Command_Pause_Show("Command_Pause_Show");
const bV_MessageId Command_Pause_Hide("Command_Pause_Hide");
const bV_MessageId Command_Interface_UpdateGameMode("Command_Interface_UpdateGameMode");
const bV_MessageId Command_Interface_SetInput("Command_Interface_SetInput");
const bV_MessageId Command_Interface_UpdateTextures("Command_Interface_UpdateTextures");
// The transporter's payload names the object, target, kind and duration; a flight that cannot be
// flown queues its trigger at once.
const bV_MessageId Command_Transporter_MoveObject("Command_Transporter_MoveObject");
// Without a name every flight is dropped, with one only that object's first flight; no trigger
// runs.
const bV_MessageId Command_Transporter_StopAnim("Command_Transporter_StopAnim");
const bV_MessageId Event_Logic_ModifierEnd("Event_Logic_ModifierEnd");
const bV_MessageId Event_GotoMainMenu("Event_GotoMainMenu");
const bV_MessageId Event_FullHideWait("Event_FullHideWait");
const bV_MessageId Event_FullBack("Event_FullBack");
const bV_MessageId Event_IOS_RateGame("Event_IOS_RateGame");
const bV_MessageId Event_IOS_Support("Event_IOS_Support");
const bV_MessageId Event_IOS_PrivacyPolicy("Event_IOS_PrivacyPolicy");
const bV_MessageId Event_IOS_TermsOfService("Event_IOS_TermsOfService");
const bV_MessageId Event_IOS_OpenUrl("Event_IOS_OpenUrl");
// The level reads the bool "visible", true when absent or without a payload, into a flag shared by
// all levels.
const bV_MessageId Command_Level_CanShowLoading("Command_Level_CanShowLoading");
const bV_MessageId Command_Level_SubRoomInside("Command_Level_SubRoomInside");
const bV_MessageId Command_Level_ResetZoom("Command_Level_ResetZoom");
const bV_MessageId Command_Level_ResetZoomDeploy("Command_Level_ResetZoomDeploy");
const bV_MessageId Command_Level_ResetZoomHO("Command_Level_ResetZoomHO");
const bV_MessageId Command_Level_RestoreZoom("Command_Level_RestoreZoom");
const bV_MessageId Request_Level_Zoom("Request_Level_Zoom");
const bV_MessageId Request_Interface_IsHo("Request_Interface_IsHo");
const bV_MessageId Command_Level_Loaded("Command_Level_Loaded");
const bV_MessageId Event_PLK_Version_Check_Response("Event_PLK_Version_Check_Response");
const bV_MessageId Event_PLK_Version_Check_Update_Available("Event_PLK_Version_Check_Update_Available");
const bV_MessageId Event_PLK_Version_Check_Update_Required("Event_PLK_Version_Check_Update_Required");
const bV_MessageId Event_PLK_Version_Check_Perform_Update("Event_PLK_Version_Check_Perform_Update");
const bV_MessageId Event_Android_BackPressed("Event_Android_BackPressed");
const bV_MessageId Event_ObbDownloadProgress_Internal("Event_ObbDownloadProgress_Internal");
const bV_MessageId Event_ObbDownloadProgress("Event_ObbDownloadProgress");
const bV_MessageId Event_ObbDownloadCompleted_Internal("Event_ObbDownloadCompleted_Internal");
const bV_MessageId Event_ObbDownloadCompleted("Event_ObbDownloadCompleted");
const bV_MessageId Event_ObbDownloadStateChanged_Internal("Event_ObbDownloadStateChanged_Internal");
const bV_MessageId Event_ObbDownloadStateChanged("Event_ObbDownloadStateChanged");
const bV_MessageId Command_Application_CleanResource("Command_Application_CleanResource");

// Adding an id takes a definition above, an entry here and a larger kGameMessageCount. Too many
// initializers fail to compile, while too few leave null pointers at the end of the table.
const std::array<const bV_MessageId*, kGameMessageCount>& GetGameMessageIds()
{
    // Filled on the first call only. It stores addresses, which do not depend on when the ids
    // themselves are constructed.
    static const std::array<const bV_MessageId*, kGameMessageCount> s_aIds = {
        &Command_Application_SwitchLevel,
        &Request_Application_GetMatrix,
        &Request_Application_GetWidht,
        &Request_Application_IsForceFullscreen,
        &Request_Application_Scale,
        &Event_Application_ToggleFullScreen,
        &Event_Application_Closing,
        &Event_Application_Unpaused,
        &Command_Application_ChangeWidescreen,
        &Command_Level_Pause,
        &Request_Level_IsLoading,
        &Request_Level_TryApplyObj,
        &Event_Level_CheaterSaveScreenshot,
        &Event_Level_ScreenshotSaved,
        &Event_Level_CheatKeyPressed,
        &Event_Cheater_KeyPressed,
        &Command_Level_SetZoom,
        &Command_Pause_Show,
        &Command_Pause_Hide,
        &Command_Interface_UpdateGameMode,
        &Command_Interface_SetInput,
        &Command_Interface_UpdateTextures,
        &Command_Transporter_MoveObject,
        &Command_Transporter_StopAnim,
        &Event_Logic_ModifierEnd,
        &Event_GotoMainMenu,
        &Event_FullHideWait,
        &Event_FullBack,
        &Event_IOS_RateGame,
        &Event_IOS_Support,
        &Event_IOS_PrivacyPolicy,
        &Event_IOS_TermsOfService,
        &Event_IOS_OpenUrl,
        &Command_Level_CanShowLoading,
        &Command_Level_SubRoomInside,
        &Command_Level_ResetZoom,
        &Command_Level_ResetZoomDeploy,
        &Command_Level_ResetZoomHO,
        &Command_Level_RestoreZoom,
        &Request_Level_Zoom,
        &Request_Interface_IsHo,
        &Command_Level_Loaded,
        &Event_PLK_Version_Check_Response,
        &Event_PLK_Version_Check_Update_Available,
        &Event_PLK_Version_Check_Update_Required,
        &Event_PLK_Version_Check_Perform_Update,
        &Event_Android_BackPressed,
        &Event_ObbDownloadProgress_Internal,
        &Event_ObbDownloadProgress,
        &Event_ObbDownloadCompleted_Internal,
        &Event_ObbDownloadCompleted,
        &Event_ObbDownloadStateChanged_Internal,
        &Event_ObbDownloadStateChanged,
        &Command_Application_CleanResource,
    };
    return s_aIds;
}
