/*
 * Builds the engine services once per process and clears what each input leaves in them. The
 * engine object is made on the first Get and never destroyed. Its constructor installs the
 * services one after another and ends with script registration. Reset empties the resource hub,
 * the string table, the device log and the memory files, and runs a full Lua collection.
 */
#include "support/FuzzEngine.h"

#include <lua.hpp>

#include <fstream>
#include <iterator>
#include <memory>

#include "assembly/InitEngine.h"
#include "core/files/bV_FileManager.h"
#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptHub.h"
#include "core/strings/bV_StringTable.h"
#include "host/gpu/recording/recording_device.h"
#include "platform/font/bV_FreeType.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "scene/manager/bV_SceneManager.h"

namespace
{
// Services live as long as the process: libFuzzer ends it with exit(), and tearing
// them down in a static destructor would race the sanitizers' own exit work.
std::unique_ptr<bvhost::gpu::RecordingDevice> g_pDevice;
}

FuzzEngine& FuzzEngine::Get()
{
    // Allocated and never deleted, so no destructor runs for the engine at process exit, as with
    // the device below.
    static FuzzEngine* s_pEngine = new FuzzEngine();
    return *s_pEngine;
}

FuzzEngine::FuzzEngine() : m_pFiles(std::make_shared<FuzzFiles>())
{
    InitFreeTypeLibrary();
    bV_Mediator::SetMediator(new bV_Mediator());
    new bV_StringTable();
    (new bV_FileManager())->AddReader(m_pFiles);
    SetResHub(new bV_ResHub());
    bvhost::gpu::PresentParams params;
    params.width = 64;
    params.height = 64;
    // The device is kept in g_pDevice so that Reset can clear its call log; the texture layer is
    // given only the raw pointer.
    g_pDevice = bvhost::gpu::CreateRecordingDevice(params);
    SetTextureDevice(g_pDevice.get());
    new bV_SceneManager();
    bV_ScriptHub::Set(new bV_ScriptHub());
    RegisterAllScriptFunctions();
    RegisterEngineObjectTypes();
}

void FuzzEngine::Reset()
{
    GetResHub()->Clear();
    GetStringTable()->Clear();
    g_pDevice->ClearLog();
    m_pFiles->Clear();
    // A full collection frees the garbage this input's scripts left before libFuzzer compares the
    // memory held.
    lua_gc(bV_ScriptHub::Get()->GetLuaState(), LUA_GCCOLLECT, 0);
}

std::vector<uint8_t> FuzzEngine::ReadSourceFile(const std::string& sRelative)
{
    // BV_SOURCE_DIR is fixed at build time; a file that cannot be opened gives an empty stream and
    // so an empty vector, which the callers treat as fatal.
    std::ifstream file(std::string(BV_SOURCE_DIR) + "/" + sRelative, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
