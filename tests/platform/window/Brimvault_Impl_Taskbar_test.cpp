// Taskbar pictures on a real window with the GL device: the scene is drawn into a
// picture when the full-screen game loses the focus, and the picture becomes the
// window's icon, the game's own icon coming back in a window.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/bV_EngineScene.h"
#include "platform/render/RenderTestTextures.h"
#include "platform/render/bV_Render.h"
#include "platform/window/Brimvault_Impl.h"
#include "support/DesktopTools.h"
#include "support/Display.h"
#include "support/FileSandbox.h"
#include "support/ImageFiles.h"
#include "support/LogCapture.h"

using bvhost::MessageKind;

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

class PictureEngine : public Brimvault_Impl
{
public:
    void UseNames(const std::string& sPublisher, const std::string& sGame)
    {
        m_sPublisherName = sPublisher;
        m_sGameName = sGame;
    }
};

// The top half of the screen red, the bottom half blue.
class StripeScene : public bV_EngineScene
{
public:
    void Make()
    {
        m_pRed = MakeColourTexture(8, 8, 0, 0, 1);
        m_pBlue = MakeColourTexture(8, 8, 1, 0, 0);
    }
    void OnPointer(const bV_InputEvent&) override {}
    void Update(const bV_FrameInfo&) override {}
    void RefreshGraphics() override {}
    void Draw(bV_Render* pRender) override
    {
        ++m_iDraws;
        pRender->DrawTexture(m_pRed, Half(kHeight / 4.0f));
        pRender->DrawTexture(m_pBlue, Half(kHeight * 3 / 4.0f));
    }

    int m_iDraws = 0;

private:
    static bV_RenderState Half(float fCentreY)
    {
        bV_RenderState state;
        state.worldMatrix.Compose(kWidth / 2.0f, fCentreY, 0.0f, kWidth / 8.0f, kHeight / 16.0f);
        return state;
    }
    std::shared_ptr<bV_Texture> m_pRed;
    std::shared_ptr<bV_Texture> m_pBlue;
};

class TaskbarPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BV_SKIP_WITHOUT_DISPLAY();
        // The game's own icon: two pixels.
        const auto pixel = [](int x, int) { return x == 0 ? 0xFF112233u : 0x80445566u; };
        const std::vector<uint8_t> vPng = EncodePngFromBgra(2, 1, MakeBgra(2, 1, pixel));
        m_log.GetSandbox().WriteWorkFile("assets/icon.png", std::string(vPng.begin(), vPng.end()));
        m_engine.UseNames(FileSandbox::kPublisher, FileSandbox::kGame);
        ASSERT_TRUE(m_engine.SetDisplayMode(FullScreen()));
        m_engine.CreateRender();
        m_scene.Make();
        bV_EngineScene::Set(&m_scene);
        Post(MessageKind::Activate);
        ASSERT_TRUE(m_engine.IsActive());
        m_log.Clear();
    }
    void TearDown() override { bV_EngineScene::Set(nullptr); }

    bV_DisplayMode FullScreen() const { return bV_DisplayMode{true, kWidth, kHeight, m_sTitle}; }
    bV_DisplayMode Windowed() const { return bV_DisplayMode{false, kWidth, kHeight, m_sTitle}; }

    // Straight to the window procedure: the engine's own pump is never run here, so
    // focus changes that other programs' windows cause on the shared display do not
    // reach the engine.
    void Post(MessageKind eKind) { m_engine.WndProc({eKind, eKind == MessageKind::Activate ? 1u : 0u, 0}); }
    // Loses the focus after having had it.
    void LoseFocus()
    {
        Post(MessageKind::Activate);
        Post(MessageKind::Deactivate);
    }
    // The window's icon as the X server holds it, once it begins with sExpected.
    std::string Icon(const std::string& sExpected)
    {
        SDL_PumpEvents();
        return XProperty(m_sTitle, "_NET_WM_ICON", "32c", sExpected);
    }
    bool Logged(const std::string& sLine) const
    {
        for (const std::string& sLogged : m_log.Lines())
            if (sLogged == sLine)
                return true;
        return false;
    }
    // Pixel (x, y) of the kept picture, y counted from its bottom row, as ARGB.
    uint32_t KeptPixel(int iX, int iRowFromBottom) const
    {
        const bV_BitmapData& picture = m_engine.GetBitmapData();
        const uint8_t* p = &picture.pixels[(static_cast<size_t>(iRowFromBottom) * picture.width + iX) * 4];
        return 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }

    std::string m_sTitle = "Brimvault taskbar test " + std::to_string(getpid());
    LogCapture m_log;
    PictureEngine m_engine;
    StripeScene m_scene;
};

TEST_F(TaskbarPictures, LosingTheFocusInFullScreenMakesTheSceneTheTaskbarPicture)
{
    Post(MessageKind::Deactivate);
    EXPECT_FALSE(m_engine.IsActive());

    const bV_BitmapData& kept = m_engine.GetBitmapData();
    ASSERT_TRUE(kept.IsValid());
    EXPECT_EQ(kept.width, kWidth);
    EXPECT_EQ(kept.height, kHeight);
    EXPECT_EQ(KeptPixel(10, 0), kBlue) << "the bottom row comes first";
    EXPECT_EQ(KeptPixel(10, kHeight - 1), kRed);

    // 256 x 192 keeps the scene's shape; each row of it covers 1.25 rows of the scene.
    const bvhost::TaskbarPicture& shown = m_engine.GetTaskbarPictures().Last();
    ASSERT_EQ(shown.iWidth, 256);
    ASSERT_EQ(shown.iHeight, 192);
    ASSERT_EQ(shown.vArgb.size(), 256u * 192u);
    EXPECT_EQ(shown.vArgb[0], kRed) << "the icon's top row comes first";
    EXPECT_EQ(shown.vArgb[95 * 256 + 255], kRed);
    EXPECT_EQ(shown.vArgb[96 * 256], kBlue);
    EXPECT_EQ(shown.vArgb[191 * 256 + 100], kBlue);

    for (const char* pLine : {"Brimvault_Impl::CaptureAppPicture is starting...",
                              "WM_DWMSENDICONICTHUMBNAIL wParam = 0; width = 256; height = 192",
                              "Brimvault_Impl::CaptureAppPicture is ended"})
        EXPECT_TRUE(Logged(pLine)) << pLine << "\n" << m_log.Text();

    if (!HasXprop())
        GTEST_SKIP() << "xprop (x11-utils) is not installed";
    const std::string sPicture = "_NET_WM_ICON = 256, 192, 4294901760, 4294901760";
    EXPECT_EQ(Icon(sPicture).rfind(sPicture, 0), 0u);
    m_engine.ApplyDisplayMode(Windowed());
    const std::string sGameIcon = "_NET_WM_ICON = 2, 1, 4279312947, 2151961958";
    EXPECT_EQ(Icon(sGameIcon).rfind(sGameIcon, 0), 0u) << "a window wears the game's icon";
}

TEST_F(TaskbarPictures, InAWindowOrAsTheScreensaverNoPictureIsTaken)
{
    m_engine.SetScreensaverMode(true);
    LoseFocus();
    m_engine.OnThumbnailRequest(200, 112);
    m_engine.SetScreensaverMode(false);
    m_engine.ApplyDisplayMode(Windowed());
    LoseFocus();
    m_engine.OnThumbnailRequest(200, 112);
    EXPECT_FALSE(m_engine.GetBitmapData().IsValid());
    EXPECT_TRUE(m_engine.GetTaskbarPictures().Last().vArgb.empty());
    EXPECT_EQ(m_scene.m_iDraws, 0);
    EXPECT_EQ(m_log.Text(), "");
}

TEST_F(TaskbarPictures, AThumbnailRequestIsAnsweredAtItsSizeOrNotAtAll)
{
    // Asked before any picture was taken: one is taken first.
    m_engine.OnThumbnailRequest(200, 112);
    const bvhost::TaskbarPicture& shown = m_engine.GetTaskbarPictures().Last();
    ASSERT_EQ(shown.iWidth, 200);
    ASSERT_EQ(shown.iHeight, 112);
    EXPECT_EQ(shown.vArgb[0], kRed);
    EXPECT_EQ(shown.vArgb[111 * 200 + 199], kBlue);
    EXPECT_EQ(m_scene.m_iDraws, 1);
    EXPECT_TRUE(Logged("Brimvault_Impl::CreateDIB start with size {200, 112}"));

    m_log.Clear();
    m_engine.OnThumbnailRequest(0, 112);
    EXPECT_TRUE(Logged("WM_DWMSENDICONICTHUMBNAIL wParam = 0; width = 0; height = 112"));
    EXPECT_FALSE(Logged("WM_DWMSENDICONICTHUMBNAIL call g_DwmSetIconicThumbnail"));
    EXPECT_EQ(m_engine.GetTaskbarPictures().Last().iWidth, 200) << "no new picture";
}

TEST_F(TaskbarPictures, WithoutAWorkingDeviceThePreviousPictureStays)
{
    LoseFocus();
    ASSERT_TRUE(m_engine.GetBitmapData().IsValid());
    const std::vector<uint8_t> vBefore = m_engine.GetBitmapData().pixels;
    const int iDraws = m_scene.m_iDraws;

    struct Case
    {
        const char* name;
        bool lostDevice; // else the renderer was released by a failed reset
        const char* line;
    };
    for (const Case& c :
         {Case{"lost device", true, "Error: Brimvault_Impl::CaptureAppPicture: device is losted or not reset"},
          Case{"released renderer", false, "Error: Brimvault_Impl::CaptureAppPicture: device is losted"}})
    {
        SCOPED_TRACE(c.name);
        m_engine.GetDevice()->ForceCooperativeLevel(c.lostDevice ? bvhost::gpu::Result::DeviceLost
                                                                 : bvhost::gpu::Result::Ok);
        if (!c.lostDevice)
            m_engine.GetRender()->Release();
        m_log.Clear();
        LoseFocus();
        EXPECT_TRUE(Logged(c.line)) << m_log.Text();
        EXPECT_EQ(m_engine.GetBitmapData().pixels, vBefore);
        EXPECT_EQ(m_scene.m_iDraws, iDraws);
    }
}
} // namespace
