// bv.dbg. and the engine information functions from Lua.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/gpu/recording/recording_device.h"
#include "platform/render/bV_Render.h"
#include "platform/render/bV_Render_Impl.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "support/FileSandbox.h"
#include "support/LogCapture.h"
#include "support/ScriptedScene.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;
namespace gpu = bvhost::gpu;

namespace
{
// The device outlives the renderer, which the engine deletes with itself.
struct RecordingDeviceScope
{
    // The member initialiser of pDevice runs before this body, so the texture device is set to a
    // live device; the destructor clears it again so nothing keeps the pointer once the device is
    // freed.
    RecordingDeviceScope() { SetTextureDevice(pDevice.get()); }
    ~RecordingDeviceScope() { SetTextureDevice(nullptr); }
    // 320 × 240 matches the size OpenRenderer gives the renderer.
    std::unique_ptr<gpu::RecordingDevice> pDevice = gpu::CreateRecordingDevice({320, 240, false});
};

class DebugScriptFunctionsTest : public ::testing::Test
{
protected:
    // The engine belongs to the sandbox inside the log capture, so every test reaches the same
    // engine through m_log.
    TestEngine& Engine() { return m_log.GetSandbox().GetEngine(); }
    // Evaluates one Lua expression through the scene and returns its value as text, so numbers and
    // booleans are compared as strings such as "60" or "false,true".
    std::string Text(const std::string& sExpression) { return m_scripts.Eval(sExpression)->ToString(); }

    // The renderer is initialised at the device's 320 × 240 before the engine takes it; UseRender
    // hands it to the engine, so the fixture never deletes it, and CreateRender is called on the
    // engine that then holds it.
    void OpenRenderer()
    {
        auto* pRender = new bV_Render_Impl(m_device.pDevice.get());
        pRender->Init(320, 240);
        Engine().UseRender(pRender);
        Engine().CreateRender();
    }

    // True only when the file opens and its first two bytes are the JPEG start-of-image marker FF
    // D8; a missing file, or one shorter than two bytes, leaves the stream failed and gives false.
    static bool IsJpegFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        unsigned char aHead[2] = {};
        in.read(reinterpret_cast<char*>(aHead), 2);
        return in && aHead[0] == 0xFF && aHead[1] == 0xD8;
    }

    // Declared first so it is destroyed last: the log capture, whose sandbox holds the engine and
    // so the renderer, goes before the device.
    RecordingDeviceScope m_device;
    LogCapture m_log;
    ScriptedScene m_scripts;
};
} // namespace

TEST_F(DebugScriptFunctionsTest, ScreenshotsAreWrittenIntoTheSaveFolderOnly)
{
    OpenRenderer();
    const fs::path save = m_log.GetSandbox().GetSaveFolder();
    // Three accepted names: a plain name, one with a leading save/ that is dropped (save/photo
    // gives photo.jpg), and a number, which becomes the name 7.
    m_scripts.Run("bv.dbg.Screenshot('shot'); bv.dbg.Screenshot('save/photo'); bv.dbg.Screenshot(7)");
    EXPECT_TRUE(IsJpegFile(save / "shot.jpg"));
    EXPECT_TRUE(IsJpegFile(save / "photo.jpg"));
    EXPECT_TRUE(IsJpegFile(save / "7.jpg"));
    EXPECT_TRUE(m_log.Lines().empty()) << m_log.Text();

    const fs::path work = m_log.GetSandbox().GetWorkFolder();
    // The doubled backslashes of the C++ literal reach Lua as \\, which Lua reads as one
    // backslash, so the third call passes save\..\escape.
    m_scripts.Run("bv.dbg.Screenshot('../escape'); bv.dbg.Screenshot('save/../escape');"
                  "bv.dbg.Screenshot('save\\\\..\\\\escape'); bv.dbg.Screenshot('/tmp/escape')");
    // Each refused name logs two lines, the save path check and then Screenshot's own; a name
    // without the save/ prefix is logged with it added, so ../escape shows as save/../escape and
    // /tmp/escape as save//tmp/escape.
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{
                                 "Error: save path save/../escape leaves the save folder.",
                                 "Error: bv.dbg.Screenshot: save/../escape is no file of the save folder",
                                 "Error: save path save/../escape leaves the save folder.",
                                 "Error: bv.dbg.Screenshot: save/../escape is no file of the save folder",
                                 "Error: save path save\\..\\escape leaves the save folder.",
                                 "Error: bv.dbg.Screenshot: save\\..\\escape is no file of the save folder",
                                 "Error: save path save//tmp/escape leaves the save folder.",
                                 "Error: bv.dbg.Screenshot: save//tmp/escape is no file of the save folder",
                             }));
    // Checks each place an escape could reach: beside the save folder, inside the work folder and
    // beside it.
    EXPECT_FALSE(fs::exists(save.parent_path() / "escape.jpg"));
    EXPECT_FALSE(fs::exists(work / "escape.jpg"));
    EXPECT_FALSE(fs::exists(work.parent_path() / "escape.jpg"));
}

// A control character would make the name another file's: a zero byte ends it before
// its ".jpg" where the file system reads it.
TEST_F(DebugScriptFunctionsTest, ScreenshotNamesWithControlCharactersAreRefused)
{
    OpenRenderer();
    const fs::path save = m_log.GetSandbox().GetSaveFolder();
    // A first trace writes logfile.txt; its text is kept so the last check can show the file was
    // only added to, and the capture is cleared so only the next run's lines are compared.
    m_scripts.Run("bv.dbg.Trace('the log of this run')");
    const std::string sLog = ReadWholeFile((save / "logfile.txt").string());
    m_log.Clear();
    // Lua reads \0 as a zero byte, \127 as DEL by its decimal escape, \n and \t as newline and
    // tab; each of the five names is refused.
    m_scripts.Run("bv.dbg.Trace('the log of this run'); bv.dbg.Screenshot('logfile.txt\\0');"
                  "bv.dbg.Screenshot('shot\\0x'); bv.dbg.Screenshot('a\\nb'); bv.dbg.Screenshot('tab\\t');"
                  "bv.dbg.Screenshot('del\\127')");
    const std::string sRefused = "Error: bv.dbg.Screenshot: the file name holds a control character; it is refused";
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{"the log of this run", sRefused, sRefused, sRefused, sRefused,
                                                       sRefused}));
    EXPECT_EQ(std::distance(fs::directory_iterator(save), fs::directory_iterator()), 1) << "only the log is there";
    // rfind(sLog, 0) == 0 means the file still starts with the first run's text, so the name
    // logfile.txt followed by a zero byte did not replace it.
    EXPECT_EQ(ReadWholeFile((save / "logfile.txt").string()).rfind(sLog, 0), 0u) << "the log is not overwritten";
}

// A link inside the save folder does not carry a picture out of it.
TEST_F(DebugScriptFunctionsTest, AScreenshotThroughALinkOutOfTheSaveFolderIsRefused)
{
    OpenRenderer();
    const fs::path save = m_log.GetSandbox().GetSaveFolder();
    const fs::path outside = save.parent_path() / "elsewhere";
    fs::create_directories(save);
    fs::create_directories(outside);
    // The link points to a sibling of the save folder; link/x holds no .., so only resolving the
    // link shows that the path leaves.
    fs::create_directory_symlink(outside, save / "link");
    m_scripts.Run("bv.dbg.Screenshot('link/x')");
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{
                                 "Error: save path save/link/x leaves the save folder.",
                                 "Error: bv.dbg.Screenshot: save/link/x is no file of the save folder",
                             }));
    EXPECT_FALSE(fs::exists(outside / "x.jpg"));
}

TEST_F(DebugScriptFunctionsTest, AScreenshotBeforeTheWindowIsOpenIsLogged)
{
    // No OpenRenderer here, so there is no renderer to take a picture from.
    m_scripts.Run("bv.dbg.Screenshot('early')");
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{"Error: bv.dbg.Screenshot: there is no picture to take "
                                                       "before the window is open"}));
    EXPECT_FALSE(fs::exists(fs::path(m_log.GetSandbox().GetSaveFolder()) / "early.jpg"));
}

TEST_F(DebugScriptFunctionsTest, ScriptsQuitAndFixTheFrameTime)
{
    m_scripts.Run("bv.dbg.SetFixedDT(0.25)");
    EXPECT_FLOAT_EQ(Engine().GetFixedDt(), 0.25f);
    // A numeric string is accepted as well as a number.
    m_scripts.Run("bv.dbg.SetFixedDT('0')");
    EXPECT_FLOAT_EQ(Engine().GetFixedDt(), 0.0f);
    EXPECT_EQ(Engine().GetQuitCalls(), 0);
    m_scripts.Run("bv.dbg.Quit()");
    EXPECT_EQ(Engine().GetQuitCalls(), 1);
}

TEST_F(DebugScriptFunctionsTest, EngineInformationReachesScripts)
{
    bV_ResHub resources;
    // The hub is a local installed globally, so it is cleared again at the end before it goes out
    // of scope.
    SetResHub(&resources);
    EXPECT_EQ(Text("bv.GetEngineVersion() .. '|' .. GetEngineVersion()"), "1.4.243.Mar 30 2016|1.4.243.Mar 30 2016");
    EXPECT_EQ(Text("bv.GetFPS()"), "60");
    // Compared with the renderer's own count rather than a fixed number.
    EXPECT_EQ(Text("bv.GetNumDrawCalls()"), std::to_string(bV_Render::GetNumDrawCalls()));
    EXPECT_EQ(Text("bv.GetPlatform() .. GetPlatform()"), "pcpc");
    EXPECT_EQ(Text("bv.GetInterfaceParadigm() .. ',' .. GetInterfaceOrientation()"), "undefined,undefined");
    EXPECT_EQ(Text("tostring(bv.IsEditor()) .. ',' .. tostring(bv.EnableStartScreens())"), "false,true");
    // The flag set from Lua is read back from the hub, once each way.
    m_scripts.Run("bv.LoadTexturesInThread(true)");
    EXPECT_TRUE(resources.IsLoadInThread());
    m_scripts.Run("bv.LoadTexturesInThread(false)");
    EXPECT_FALSE(resources.IsLoadInThread());
    EXPECT_TRUE(m_log.Lines().empty()) << m_log.Text();
    SetResHub(nullptr);
}
