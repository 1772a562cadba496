#pragma once

#include <string>

#include "core/math/bV_Mat4.h"
#include "core/script/bV_ScriptArgs.h"

class bV_DataTable;
class bV_MessageId;

// How the game's script functions read their arguments, over the engine's shared
// reader. A required argument that is missing (or nil) is logged with the
// function's name and reads as "", 0 or false; one of a kind that cannot serve (a
// table where a number is wanted) is logged and reads the same. An optional
// argument that is left out takes the caller's default without a word.
//
// A setter of the player's stored settings reads its value with ValueArg instead
// and changes nothing without one: a made-up 0 (a black screen for the gamma)
// would be saved over the player's choice.
std::string TextArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat);
int IntArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat);
float FloatArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat);
bool FlagArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat);

// The argument when it has a value of its own (a string, a number or a flag); null,
// logged, when it is missing or of another kind. sExpected names the kind wanted
// ("a number").
const bV_Data* ValueArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat, const char* sExpected);

std::string OptionalTextArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat, const std::string& sDefault);
int OptionalIntArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat, int iDefault);
float OptionalFloatArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat, float fDefault);

// Sends the message with the table; listener objects write their answers into it
// before this returns. Nothing happens without a mediator.
void SendGameMessage(const bV_MessageId& id, bV_DataTable& payload);
// The game root's world matrix as the application answers Request_Application_GetMatrix;
// the identity when nothing answers (no application, no root).
bV_Mat4 AskApplicationMatrix();
