#include "messages/bG_GameMessages.h"

const bV_MessageId Command_Application_SwitchLevel("Command_Application_SwitchLevel");
const bV_MessageId Request_Application_GetMatrix("Request_Application_GetMatrix");
const bV_MessageId Request_Application_GetWidht("Request_Application_GetWidht");
const bV_MessageId Request_Application_IsForceFullscreen("Request_Application_IsForceFullscreen");
const bV_MessageId Request_Application_Scale("Request_Application_Scale");
const bV_MessageId Event_Application_ToggleFullScreen("Event_Application_ToggleFullScreen");
const bV_MessageId Event_Application_Closing("Event_Application_Closing");
const bV_MessageId Command_Application_ChangeWidescreen("Command_Application_ChangeWidescreen");
const bV_MessageId Command_Level_Pause("Command_Level_Pause");
const bV_MessageId Request_Level_IsLoading("Request_Level_IsLoading");
const bV_MessageId Request_Level_TryApplyObj("Request_Level_TryApplyObj");
const bV_MessageId Event_Level_CheaterSaveScreenshot("Event_Level_CheaterSaveScreenshot");
const bV_MessageId Event_Level_ScreenshotSaved("Event_Level_ScreenshotSaved");
const bV_MessageId Event_Level_CheatKeyPressed("Event_Level_CheatKeyPressed");
const bV_MessageId Event_Cheater_KeyPressed("Event_Cheater_KeyPressed");
const bV_MessageId Command_Pause_Show("Command_Pause_Show");
const bV_MessageId Command_Pause_Hide("Command_Pause_Hide");
const bV_MessageId Command_Interface_SetInput("Command_Interface_SetInput");
const bV_MessageId Command_Interface_UpdateTextures("Command_Interface_UpdateTextures");
const bV_MessageId Command_Transporter_MoveObject("Command_Transporter_MoveObject");
const bV_MessageId Command_Transporter_StopAnim("Command_Transporter_StopAnim");
const bV_MessageId Command_Level_CanShowLoading("Command_Level_CanShowLoading");
const bV_MessageId Event_Android_BackPressed("Event_Android_BackPressed");
const bV_MessageId Command_Application_CleanResource("Command_Application_CleanResource");
