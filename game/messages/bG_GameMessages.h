#pragma once

#include <array>
#include <cstddef>

#include "core/messages/bV_MessageId.h"

// The game's own message names, beside the engine's. Each is built before the
// engine starts, so the engine publishes every name as a script global of the
// same name, and scripts send and subscribe to them like any other message.
// Requests are answered by writing keys into the sender's table.
//
// Where no game code is named as the receiver, only scripts send and receive the
// message; the game passes whatever table the sender gives.

// Application: level switches, the window's geometry and the display mode
// (bG_Application answers and acts on these).
extern const bV_MessageId Command_Application_SwitchLevel;      // {module, func}
extern const bV_MessageId Request_Application_GetMatrix;        // answer "matrix": 16 floats, row by row
// Written "Widht" on purpose: scripts name it so.
extern const bV_MessageId Request_Application_GetWidht;         // answer "width"
extern const bV_MessageId Request_Application_IsForceFullscreen; // answer "result"
extern const bV_MessageId Request_Application_Scale;            // answers "scale_x", "scale_y"
extern const bV_MessageId Event_Application_ToggleFullScreen;   // {togglewidescreen, togglefullscreen}
extern const bV_MessageId Event_Application_Closing;
extern const bV_MessageId Event_Application_Unpaused;           // scripts only
extern const bV_MessageId Command_Application_ChangeWidescreen; // {widescreen}

// Level (bG_Level answers the pause, the requests and the overlay permission).
extern const bV_MessageId Command_Level_Pause;                  // {pause}
extern const bV_MessageId Request_Level_IsLoading;              // answer "loading"
extern const bV_MessageId Request_Level_TryApplyObj;            // answer "result"
extern const bV_MessageId Event_Level_CheaterSaveScreenshot;    // taken by bG_Application
extern const bV_MessageId Event_Level_ScreenshotSaved;
extern const bV_MessageId Event_Level_CheatKeyPressed;          // {key}, taken by bG_CheatHighlight
extern const bV_MessageId Event_Cheater_KeyPressed;             // {key}
extern const bV_MessageId Command_Level_SetZoom;                // scripts only

// Pause and interface (bG_Interface, the game-mode particle systems, the transporter).
extern const bV_MessageId Command_Pause_Show;
extern const bV_MessageId Command_Pause_Hide;
extern const bV_MessageId Command_Interface_UpdateGameMode;     // {mode}
extern const bV_MessageId Command_Interface_SetInput;           // {input}
extern const bV_MessageId Command_Interface_UpdateTextures;
extern const bV_MessageId Command_Transporter_MoveObject;
extern const bV_MessageId Command_Transporter_StopAnim;

// Scripts only: game logic and store pages.
extern const bV_MessageId Event_Logic_ModifierEnd;
extern const bV_MessageId Event_GotoMainMenu;
extern const bV_MessageId Event_FullHideWait;
extern const bV_MessageId Event_FullBack;
extern const bV_MessageId Event_IOS_RateGame;
extern const bV_MessageId Event_IOS_Support;
extern const bV_MessageId Event_IOS_PrivacyPolicy;
extern const bV_MessageId Event_IOS_TermsOfService;
extern const bV_MessageId Event_IOS_OpenUrl;

// Whether the level's loading overlay may be seen (bG_Level).
extern const bV_MessageId Command_Level_CanShowLoading;         // {visible}

// Scripts only: zoom and sub-room logic. The two requests are answered by
// scripts, whose answers do not reach the sender's table.
extern const bV_MessageId Command_Level_SubRoomInside;
extern const bV_MessageId Command_Level_ResetZoom;
extern const bV_MessageId Command_Level_ResetZoomDeploy;
extern const bV_MessageId Command_Level_ResetZoomHO;
extern const bV_MessageId Command_Level_RestoreZoom;
extern const bV_MessageId Request_Level_Zoom;
extern const bV_MessageId Request_Interface_IsHo;
extern const bV_MessageId Command_Level_Loaded;

// Scripts only: version checks; the script function PerformUpdate sends the last.
extern const bV_MessageId Event_PLK_Version_Check_Response;
extern const bV_MessageId Event_PLK_Version_Check_Update_Available;
extern const bV_MessageId Event_PLK_Version_Check_Update_Required;
extern const bV_MessageId Event_PLK_Version_Check_Perform_Update;

// Platform: the back key (sent by bG_Application) and downloads (scripts only).
extern const bV_MessageId Event_Android_BackPressed;
extern const bV_MessageId Event_ObbDownloadProgress_Internal;
extern const bV_MessageId Event_ObbDownloadProgress;
extern const bV_MessageId Event_ObbDownloadCompleted_Internal;
extern const bV_MessageId Event_ObbDownloadCompleted;
extern const bV_MessageId Event_ObbDownloadStateChanged_Internal;
extern const bV_MessageId Event_ObbDownloadStateChanged;

// Resources (bG_Application drops what only the resource cache still holds).
extern const bV_MessageId Command_Application_CleanResource;

constexpr std::size_t kGameMessageCount = 54;
// Every game message, in the order they are defined.
const std::array<const bV_MessageId*, kGameMessageCount>& GetGameMessageIds();
