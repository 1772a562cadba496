#pragma once

#include "core/messages/bV_MessageId.h"

// The game's own message names, beside the engine's. Each is built before the
// engine starts, so the engine publishes every name as a script global of the
// same name. They are defined in this order; the names that only scripts and the
// game's other objects use take their places among them as those are built.

// Application: level switches, the window's geometry and the display mode.
extern const bV_MessageId Command_Application_SwitchLevel;
extern const bV_MessageId Request_Application_GetMatrix;
// Written "Widht" on purpose: scripts name it so.
extern const bV_MessageId Request_Application_GetWidht;
extern const bV_MessageId Request_Application_IsForceFullscreen;
extern const bV_MessageId Request_Application_Scale;
extern const bV_MessageId Event_Application_ToggleFullScreen;
extern const bV_MessageId Event_Application_Closing;
extern const bV_MessageId Command_Application_ChangeWidescreen;

// Level.
extern const bV_MessageId Command_Level_Pause;
extern const bV_MessageId Request_Level_IsLoading;
extern const bV_MessageId Request_Level_TryApplyObj;
extern const bV_MessageId Event_Level_CheaterSaveScreenshot;
extern const bV_MessageId Event_Level_ScreenshotSaved;
extern const bV_MessageId Event_Level_CheatKeyPressed;
extern const bV_MessageId Event_Cheater_KeyPressed;

// Pause and interface.
extern const bV_MessageId Command_Pause_Show;
extern const bV_MessageId Command_Pause_Hide;
extern const bV_MessageId Command_Interface_SetInput;
extern const bV_MessageId Command_Interface_UpdateTextures;

// The object transporter.
extern const bV_MessageId Command_Transporter_MoveObject;
extern const bV_MessageId Command_Transporter_StopAnim;

// Whether the level's loading overlay may be seen.
extern const bV_MessageId Command_Level_CanShowLoading;

// Platform and resources.
extern const bV_MessageId Event_Android_BackPressed;
extern const bV_MessageId Command_Application_CleanResource;
