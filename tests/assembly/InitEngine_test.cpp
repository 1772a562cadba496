/*
 * Tests that InitEngine reads a JSON configuration from the sandbox's work folder, builds the
 * engine and each global service reached through the accessors checked here, and that
 * ShutdownEngine sets every one of those accessors back to null. Each test writes its files before
 * calling InitEngine, because the configuration and the string tables it names are read during
 * that call. ExpectEveryServiceGone is the shared check after shutdown. Further cases cover
 * running with no configuration file, keeping a configuration set beforehand, and ignoring a
 * "strings" value that is not an array.
 */
#include <gtest/gtest.h>

#include <memory>

#include "assembly/InitEngine.h"
#include "core/config/bV_Config.h"
#include "core/files/bV_FileManager.h"
#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptHub.h"
#include "core/strings/bV_StringTable.h"
#include "platform/cursor/bV_Cursor.h"
#include "platform/engine/Brimvault.h"
#include "platform/font/bV_FreeType.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/sound/bV_SoundHub.h"
#include "platform/window/Brimvault_Impl.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/object/bV_Object.h"
#include "support/FileSandbox.h"

namespace
{
// A table with a single row: a lookup of window_title returns its text only when this table was
// actually loaded.
const char* const kStrings = R"(<strings><table>
<row><id>window_title</id><text>Harbour of Lanterns</text></row>
</table></strings>)";

class InitEngineTest : public ::testing::Test
{
protected:
    InitEngineTest() : m_sandbox(false) {}
    // gtest builds a new fixture for each test, so every test starts with its own sandbox.
    FileSandbox m_sandbox;
};

// Checks the engine and the ten service accessors; called only after ShutdownEngine.
void ExpectEveryServiceGone()
{
    EXPECT_EQ(Brimvault::GetEngine(), nullptr);
    EXPECT_EQ(bV_Cursor::Get(), nullptr);
    EXPECT_EQ(bV_SceneManager::Get(), nullptr);
    EXPECT_EQ(bV_ScriptHub::Get(), nullptr);
    EXPECT_EQ(GetConfig(), nullptr);
    EXPECT_EQ(bV_Mediator::GetMediator(), nullptr);
    EXPECT_EQ(GetStringTable(), nullptr);
    EXPECT_EQ(bV_SoundHub::Get(), nullptr);
    EXPECT_EQ(GetFileManager(), nullptr);
    EXPECT_EQ(GetResHub(), nullptr);
    EXPECT_EQ(GetFreeTypeLibrary(), nullptr);
}

TEST_F(InitEngineTest, BuildsEveryServiceFromTheConfigurationAndShutdownRemovesThem)
{
    m_sandbox.WriteWorkFile("assets/config.json", R"({
        "Brimvault": {"publisherName": "Lanternfold", "gameName": "Harbour", "strings": ["assets/text/main"]},
        "save_settings": {"folder": "HarbourSaves"}})");
    m_sandbox.WriteWorkFile("assets/text/main.xml", kStrings);

    // The path has no extension: the test writes assets/config.json and the string entry
    // "assets/text/main" as main.xml, and expects both to be found.
    Brimvault* pEngine = InitEngine("assets/config");
    ASSERT_NE(pEngine, nullptr);
    EXPECT_EQ(Brimvault::GetEngine(), pEngine);
    EXPECT_NE(dynamic_cast<Brimvault_Impl*>(pEngine), nullptr);
    EXPECT_EQ(pEngine->GetPublisherName(), "Lanternfold");
    EXPECT_EQ(pEngine->GetGameName(), "Harbour");
    EXPECT_EQ(pEngine->GetWidth(), 0) << "no display mode before Start";

    ASSERT_NE(GetConfig(), nullptr);
    EXPECT_EQ(GetConfig()->GetString("save_settings.folder", ""), "HarbourSaves");
    ASSERT_NE(GetStringTable(), nullptr);
    EXPECT_EQ(GetStringTable()->Get("window_title"), "Harbour of Lanterns");
    EXPECT_NE(GetFileManager(), nullptr);
    EXPECT_NE(GetResHub(), nullptr);
    EXPECT_NE(bV_SoundHub::Get(), nullptr);
    EXPECT_NE(bV_Cursor::Get(), nullptr);
    ASSERT_NE(bV_Mediator::GetMediator(), nullptr);
    ASSERT_NE(bV_SceneManager::Get(), nullptr);
    // The scene manager starts with two root objects, bv_origin and bv_storage.
    EXPECT_EQ(bV_SceneManager::Get()->GetOrigin()->GetName(), "bv_origin");
    EXPECT_EQ(bV_SceneManager::Get()->GetStorage()->GetName(), "bv_storage");

    // A live FreeType library for the fonts to open their faces on.
    ASSERT_NE(GetFreeTypeLibrary(), nullptr);
    // Asking for the version needs a real library handle; any FreeType 2.x passes.
    FT_Int iMajor = 0, iMinor = 0, iPatch = 0;
    FT_Library_Version(GetFreeTypeLibrary(), &iMajor, &iMinor, &iPatch);
    EXPECT_EQ(iMajor, 2);

    // Each of the eight type names must have a factory, and the object must report the same name
    // back. The objects are never attached to the scene, so unique_ptr deletes them.
    for (const char* sType : {"obj", "spr", "partsys", "text", "video", "grid", "timer", "anim"})
    {
        std::unique_ptr<bV_Object> pObject(CreateObjectOfType(sType));
        ASSERT_NE(pObject, nullptr) << sType;
        EXPECT_EQ(pObject->GetTypeName(), sType);
    }

    // The engine's message names are script globals holding their own names.
    ASSERT_NE(bV_ScriptHub::Get(), nullptr);
    // GetGlobal hands back a bV_Data the caller owns, hence the unique_ptr here and below.
    std::unique_ptr<bV_Data> pName(bV_ScriptHub::Get()->GetGlobal("Event_AltEnterToggled"));
    EXPECT_EQ(pName->ToString(), "Event_AltEnterToggled");
    // The animations' script functions beside the engine's own.
    std::unique_ptr<bV_Data> pPlay(bV_ScriptHub::Get()->GetGlobal("AnimPlay"));
    EXPECT_EQ(pPlay->GetType(), Data_ScriptFunction);

    // The bv. functions reach the services built here.
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    // One Lua chunk joins five values with '|': the save folder from the config, the title from
    // the string table, the platform, then the types of two animation functions. The expected
    // string is "HarbourSaves|Harbour of Lanterns|pc|function|function".
    ASSERT_TRUE(pHub->Execute(pHub->CompileFunction("probe = bv.config.GetData('save_settings.folder') .. '|' .."
                                                    "  bv.strings.Get('window_title') .. '|' .. GetPlatform() .. '|' .."
                                                    "  type(bv.obj.anim.Play) .. '|' .. type(PartSysStart)"),
                              nullptr));
    std::unique_ptr<bV_Data> pProbe(pHub->GetGlobal("probe"));
    EXPECT_EQ(pProbe->ToString(), "HarbourSaves|Harbour of Lanterns|pc|function|function");

    // Shutdown is checked here as well as building, because the tests share these globals.
    ShutdownEngine();
    ExpectEveryServiceGone();
}

TEST_F(InitEngineTest, WithoutAConfigurationFileTheDefaultsStand)
{
    // No file is written, so InitEngine finds no assets/config.json.
    Brimvault* pEngine = InitEngine("assets/config");
    ASSERT_NE(pEngine, nullptr);
    EXPECT_EQ(pEngine->GetPublisherName(), "Kettlewood Games");
    EXPECT_EQ(pEngine->GetGameName(), "Game");
    ASSERT_NE(GetConfig(), nullptr) << "an empty configuration";
    // An empty configuration has no Brimvault section, so the engine falls back to its built-in
    // publisher and game names.
    EXPECT_EQ(GetConfig()->GetData("Brimvault"), nullptr);
    ShutdownEngine();
    ExpectEveryServiceGone();
}

TEST_F(InitEngineTest, AConfigurationThatExistsIsKept)
{
    m_sandbox.WriteWorkFile("assets/config.json", R"({"Brimvault": {"gameName": "FromTheFile"}})");
    auto pBrimvault = std::make_unique<bV_DataTable>();
    pBrimvault->SetString("gameName", "Preset");
    auto pRoot = std::make_shared<bV_DataTable>();
    // release hands the inner table to the root, which owns it from here on.
    pRoot->Set("Brimvault", pBrimvault.release());
    auto* pPreset = new bV_Config(pRoot);
    // A configuration set before InitEngine wins over the file on disk. The test never deletes
    // pPreset; the shutdown does.
    SetConfig(pPreset);

    Brimvault* pEngine = InitEngine("assets/config");
    EXPECT_EQ(GetConfig(), pPreset);
    EXPECT_EQ(pEngine->GetGameName(), "Preset");
    ShutdownEngine();
    EXPECT_EQ(GetConfig(), nullptr) << "deleted with the rest";
}

TEST_F(InitEngineTest, StringTablesAreReadOnlyFromAnArray)
{
    // "strings" is a plain string, not an array. No table is loaded, so Get returns the key
    // itself.
    m_sandbox.WriteWorkFile("assets/config.json", R"({"Brimvault": {"strings": "assets/text/main"}})");
    m_sandbox.WriteWorkFile("assets/text/main.xml", kStrings);
    InitEngine("assets/config");
    EXPECT_EQ(GetStringTable()->Get("window_title"), "window_title");
    ShutdownEngine();
}
} // namespace
