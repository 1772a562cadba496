/*
 * Builds and tears down the engine's global services. InitEngine creates each service in a fixed
 * order and publishes it through its global accessor. It then registers the script functions,
 * message ids, object types and cursor maker, loads the configured string tables, and creates the
 * platform engine last. ShutdownEngine deletes the engine first, then the listeners and the
 * services that others use, and releases FreeType at the very end.
 */
#include "assembly/InitEngine.h"

#include "assembly/CursorImages.h"
#include "core/config/bV_Config.h"
#include "core/files/bV_FileManager.h"
#include "core/json/bV_JsonFile.h"
#include "core/messages/bV_Mediator.h"
#include "core/messages/bV_MessageId.h"
#include "core/script/bV_ScriptHub.h"
#include "core/strings/bV_StringTable.h"
#include "effects/anim/bV_AnimScriptFunctions.h"
#include "effects/anim/bV_Animation.h"
#include "effects/particles/bV_ParticleScriptFunctions.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "platform/engine/Brimvault.h"
#include "platform/font/bV_FreeType.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/sound/bV_SoundHub_Impl.h"
#include "platform/window/Brimvault_Impl.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/grid/bV_Grid.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/object/bV_Object.h"
#include "scene/script/bV_EngineScriptFunctions.h"
#include "scene/sprite/bV_Sprite.h"
#include "scene/text/bV_Text.h"
#include "scene/timer/bV_TimerObj.h"
#include "scene/video/bV_Video.h"

void RegisterEngineObjectTypes()
{
    RegisterObjectType("obj", [] { return new bV_Object(); });
    RegisterObjectType("spr", [] { return new bV_Sprite(); });
    RegisterObjectType("partsys", [] { return new bV_ParticleSystem(); });
    RegisterObjectType("text", [] { return new bV_Text(); });
    RegisterObjectType("video", [] { return new bV_Video(); });
    RegisterObjectType("grid", [] { return new bV_Grid(); });
    RegisterObjectType("timer", [] { return new bV_TimerObj(); });
    RegisterObjectType("anim", [] { return new bV_Animation(); });
}

namespace
{
void LoadStringTables()
{
    // The key must hold an array of names; a missing key or any other type loads nothing, and each
    // item is loaded by its text form.
    const bV_Data* pNames = GetConfig()->GetData("Brimvault.strings");
    const bV_DataArray* pArray = pNames ? pNames->AsArray() : nullptr;
    if (!pArray)
        return;
    for (const auto& pName : *pArray)
        GetStringTable()->Load(pName->ToString());
}
} // namespace

void RegisterAllScriptFunctions()
{
    bV_EffectScriptRegistrations effects;
    effects.pAnimations = RegisterAnimScriptFunctions;
    effects.pParticles = RegisterParticleScriptFunctions;
    RegisterEngineScriptFunctions(effects);
}

Brimvault* InitEngine(const std::string& sConfigPath)
{
    InitFreeTypeLibrary();
    bV_Mediator::SetMediator(new bV_Mediator());
    // These results are not stored here: ShutdownEngine reaches them again through GetStringTable,
    // bV_SoundHub::Get and GetFileManager.
    new bV_StringTable();
    new bV_SoundHub_Impl();
    (new bV_FileManager())->Init();
    SetResHub(new bV_ResHub());
    // A configuration already set before InitEngine is kept, so sConfigPath is read only when none
    // exists yet.
    if (!GetConfig())
        SetConfig(new bV_Config(LoadJsonFile(sConfigPath)));
    new bV_SceneManager();
    // The hub has to exist before the registrations and the message ids published to script below.
    bV_ScriptHub::Set(new bV_ScriptHub());
    RegisterAllScriptFunctions();
    bV_MessageId::PublishAllToScript();
    RegisterEngineObjectTypes();
    RegisterCursorImages();
    LoadStringTables();
    return new Brimvault_Impl();
}

void ShutdownEngine()
{
    // The engine goes first, while every service still exists.
    delete Brimvault::GetEngine();
    SetCursorImageMaker(nullptr);
    if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
        pMediator->RemoveScriptListeners();
    delete bV_SceneManager::Get();
    delete bV_ScriptHub::Get();
    // Setting the pointer to null after the delete leaves no dangling hub published; the
    // configuration, mediator and resource hub get the same treatment.
    bV_ScriptHub::Set(nullptr);
    // Sounds are stopped and resources and strings emptied before any of those services is
    // deleted; each step is skipped when its service is missing.
    if (bV_SoundHub* pSounds = bV_SoundHub::Get())
        pSounds->StopAll(0.0f);
    if (bV_ResHub* pResHub = GetResHub())
        pResHub->Clear();
    if (bV_StringTable* pStrings = GetStringTable())
        pStrings->Clear();
    delete GetConfig();
    SetConfig(nullptr);
    delete bV_Mediator::GetMediator();
    bV_Mediator::SetMediator(nullptr);
    delete GetStringTable();
    delete bV_SoundHub::Get();
    delete GetFileManager();
    delete GetResHub();
    SetResHub(nullptr);
    ReleaseFreeTypeLibrary();
}
