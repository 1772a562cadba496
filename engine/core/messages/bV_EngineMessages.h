#pragma once

#include "core/messages/bV_MessageId.h"

// The engine's own message names. The game defines its own beside them.

// The empty message; a registry entry that maps to it counts as missing.
extern const bV_MessageId Message_Null;
extern const bV_MessageId Command_ShowSubtitles;
extern const bV_MessageId Event_AltEnterToggled;
extern const bV_MessageId Event_AltF1;
extern const bV_MessageId Command_EditorShowLogMesage;
// Sent by a listener to itself, not through the mediator, to subscribe and unsubscribe.
extern const bV_MessageId Command_InitializeListener;
extern const bV_MessageId Command_DestroyListener;
extern const bV_MessageId Event_Brimvault_ScriptHub_Script_Error;
