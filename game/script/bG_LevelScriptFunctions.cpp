// Debugging aids and level control: pausing and switching levels, dropping one
// object onto another, quitting, and the scene's object trees in the log.

#include "core/log/bV_Log.h"
#include "messages/bG_GameMessages.h"
#include "platform/engine/Brimvault.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/object/bV_Object.h"
#include "script/bG_ScriptArgs.h"
#include "script/bG_ScriptNatives.h"

namespace
{
// Where ApplyObj looks for the target unless told otherwise: the level's content.
constexpr const char* kDefaultApplyParent = "bg_level_internal";

void LogTree(const char* sTitle, bV_Object* pRoot)
{
    Log("\nbG_ScriptFunc::LogTraceObjsInfo %s", sTitle);
    if (pRoot)
        pRoot->LogInfoTree(false, 0);
}
} // namespace

namespace bG_Script
{
void DbgBreak(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    Log("DbgBreak");
}

// 1 stops the level's content; any other value lets it run.
void PauseLevel(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "PauseLevel");
    bV_DataTable payload;
    payload.SetInt("pause", IntArg(in, 0, "pause"));
    SendGameMessage(Command_Level_Pause, payload);
}

// The switch happens in a later frame, once the running level has covered itself.
void SwitchLevel(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    const bV_ScriptArgs in(args, "SwitchLevel");
    bV_DataTable payload;
    payload.SetString("module", TextArg(in, 0, "module"));
    payload.SetString("func", TextArg(in, 1, "start code"));
    SendGameMessage(Command_Application_SwitchLevel, payload);
}

void Quit(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->Quit();
}

// Whether the running level takes the object dropped onto the target; false when no
// level answers.
void ApplyObj(const bV_DataArray& args, void* /*pExtra*/, bV_DataArray& results)
{
    const bV_ScriptArgs in(args, "ApplyObj");
    bV_DataTable request;
    request.SetString("obj_name", TextArg(in, 0, "object"));
    request.SetString("toobj_name", TextArg(in, 1, "target"));
    request.SetString("parentobj_name", OptionalTextArg(in, 2, "parent", kDefaultApplyParent));
    SendGameMessage(Request_Level_TryApplyObj, request);
    const bV_Data* pResult = request.Get("result");
    results.PushBool(pResult && pResult->ToInt() == 1);
}

void LogTraceObjsInfo(const bV_DataArray& /*args*/, void* /*pExtra*/, bV_DataArray& /*results*/)
{
    bV_SceneManager* pScene = bV_SceneManager::Get();
    LogTree("GetOrigin():", pScene ? pScene->GetOrigin() : nullptr);
    LogTree("GetStorage():", pScene ? pScene->GetStorage() : nullptr);
    WriteLogLine(std::string());
}
} // namespace bG_Script
