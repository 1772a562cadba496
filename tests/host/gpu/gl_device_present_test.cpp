// What Present puts on the window, read back from the X server: the back buffer as
// it is when the window has its size, stretched over the window when it has not.
// The window lives on a display of its own, so no other test's window covers it.

#include "gpu_drawing.h"
#include "gpu_hosts.h"
#include "host/window_sdl.h"
#include "support/VirtualDisplay.h"
#include "support/XPicture.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace gputest;
namespace gpu = bvhost::gpu;
using gpu::Result;

constexpr int kWidth = 32;
constexpr int kHeight = 24;

class GlPresent : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Before anything starts SDL's video: it connects to this display.
        s_pDisplay = new VirtualDisplay(320, 240);
        if (s_pDisplay->IsRunning()) {
            setenv("DISPLAY", s_pDisplay->GetName().c_str(), 1);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_pDisplay;
        s_pDisplay = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pDisplay->IsRunning()) << "Xvfb did not start";
        m_host = MakeHost(Backend::Gl, kWidth, kHeight);
        ASSERT_TRUE(m_host.pDevice);
    }
    gpu::Device& Device() { return *m_host.pDevice; }
    SDL_Window* Window() { return bvhost::SdlWindowOf(*m_host.pWindow); }

    // A frame on the back buffer: black, a red block at the top left (8 × 4) and a
    // green one at the bottom right (8 × 6); then presented and read from the server.
    XPicture PresentFrame()
    {
        EXPECT_EQ(Device().SetRenderTarget(nullptr), Result::Ok);
        EXPECT_EQ(Device().Clear(0xFF000000), Result::Ok);
        UsePixelSpace(Device(), 0, 0, kWidth, kHeight);
        EXPECT_EQ(DrawQuad(Device(), Quad{0, 0, 8, 4, 0xFFFF0000}), Result::Ok);
        EXPECT_EQ(DrawQuad(Device(), Quad{kWidth - 8, kHeight - 6, kWidth, kHeight, 0xFF00FF00}), Result::Ok);
        EXPECT_EQ(Device().Present(), Result::Ok);
        XPicture picture;
        EXPECT_TRUE(CaptureSdlWindow(Window(), picture));
        return picture;
    }

    static VirtualDisplay* s_pDisplay;
    DeviceHost m_host;
};

VirtualDisplay* GlPresent::s_pDisplay = nullptr;

bool IsRed(const XRgb& c) { return c.r > 200 && c.g < 50 && c.b < 50; }
bool IsGreen(const XRgb& c) { return c.r < 50 && c.g > 200 && c.b < 50; }
bool IsBlack(const XRgb& c) { return c.r < 50 && c.g < 50 && c.b < 50; }

TEST_F(GlPresent, TheWindowShowsTheBackBufferTopRowFirstAndStretchedToItsSize)
{
    for (const int iScale : {1, 2, 3}) {
        SCOPED_TRACE(::testing::Message() << "window " << iScale << " times the back buffer");
        SDL_SetWindowSize(Window(), iScale * kWidth, iScale * kHeight);
        // The frame in which the size changed may still have gone the old way.
        PresentFrame();
        const XPicture picture = PresentFrame();
        ASSERT_EQ(picture.iWidth, iScale * kWidth);
        ASSERT_EQ(picture.iHeight, iScale * kHeight);
        // Points inside each block and beside it, a pixel away from the edges that
        // the stretch blends.
        const auto at = [&](float fX, float fY) { return picture.At(int(fX * iScale), int(fY * iScale)); };
        EXPECT_TRUE(IsRed(at(1.0f, 1.0f)));
        EXPECT_TRUE(IsRed(at(6.5f, 2.5f)));
        EXPECT_TRUE(IsBlack(at(9.5f, 1.0f)));
        EXPECT_TRUE(IsBlack(at(1.0f, 5.5f)));
        EXPECT_TRUE(IsGreen(at(kWidth - 1.0f, kHeight - 1.0f)));
        EXPECT_TRUE(IsGreen(at(kWidth - 6.5f, kHeight - 4.5f)));
        EXPECT_TRUE(IsBlack(at(kWidth - 9.5f, kHeight - 1.0f)));
        EXPECT_TRUE(IsBlack(at(kWidth - 1.0f, kHeight - 7.5f)));
    }
}

} // namespace
