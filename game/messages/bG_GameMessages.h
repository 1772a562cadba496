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
extern const bV_MessageId Event_Level_CheaterSaveScreenshot;

// Pause and interface.
extern const bV_MessageId Command_Pause_Show;
extern const bV_MessageId Command_Pause_Hide;
extern const bV_MessageId Command_Interface_UpdateGameMode;
extern const bV_MessageId Command_Interface_UpdateTextures;

// Platform and resources.
extern const bV_MessageId Event_Android_BackPressed;
extern const bV_MessageId Command_Application_CleanResource;
