/*
 * Defines the engine's static message ids. Each constructor registers its name before the engine
 * starts, so every name here can already be looked up.
 */
#include "core/messages/bV_EngineMessages.h"

// GetOrCreateId treats a lookup that finds this id as not found.
const bV_MessageId Message_Null("Message_Null");
const bV_MessageId Command_ShowSubtitles("Command_ShowSubtitles");
const bV_MessageId Event_AltEnterToggled("Event_AltEnterToggled");
const bV_MessageId Event_AltF1("Event_AltF1");
const bV_MessageId Command_EditorShowLogMesage("Command_EditorShowLogMesage");
const bV_MessageId Command_InitializeListener("Command_InitializeListener");
const bV_MessageId Command_DestroyListener("Command_DestroyListener");
const bV_MessageId Event_Brimvault_ScriptHub_Script_Error("Event_Brimvault_ScriptHub_Script_Error");
