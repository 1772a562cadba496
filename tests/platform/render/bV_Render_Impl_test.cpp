// The renderer on the real GL device (under a virtual display): what reaches the
// pixels. Pixels are read back from the back buffer or a render target.

#include "platform/render/bV_Render_Impl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "host/gpu/gpu_hosts.h"
#include "platform/render/RenderTestTextures.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "platform/texture/bV_Image.h"
#include "scene/manager/bV_SceneManager.h"
#include "scene/object/bV_Object.h"
#include "support/Display.h"
#include "support/FileSandbox.h"
#include "support/ImageFiles.h"
#include "support/TestEngine.h"

namespace gpu = bvhost::gpu;

namespace
{
constexpr int kW = 160;
constexpr int kH = 120;

struct Rgb
{
    int r, g, b;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb ToRgb(std::uint32_t uArgb)
{
    return {static_cast<int>((uArgb >> 16) & 0xFF), static_cast<int>((uArgb >> 8) & 0xFF),
            static_cast<int>(uArgb & 0xFF)};
}

bool Near(const Rgb& a, const Rgb& b, int iTolerance)
{
    return std::abs(a.r - b.r) <= iTolerance && std::abs(a.g - b.g) <= iTolerance &&
           std::abs(a.b - b.b) <= iTolerance;
}

// A state that places a texture's centre at (x, y), scaled.
bV_RenderState Placed(float fX, float fY, float fScaleX = 1.0f, float fScaleY = 1.0f)
{
    bV_RenderState state;
    state.worldMatrix.Compose(fX, fY, 0.0f, fScaleX, fScaleY);
    return state;
}

// A scene object that draws one texture at a place.
class TexturedObject : public bV_Object
{
public:
    TexturedObject(std::shared_ptr<bV_Texture> pTexture, bV_RenderState state)
        : bV_Object("textured"), m_pTexture(std::move(pTexture)), m_state(state)
    {
    }

    void Draw(bV_Render* pRender, const bV_RenderState&) override { pRender->DrawTexture(m_pTexture, m_state); }

private:
    std::shared_ptr<bV_Texture> m_pTexture;
    bV_RenderState m_state;
};

class RenderOnDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BV_SKIP_WITHOUT_DISPLAY();
        m_host = gputest::MakeHost(gputest::Backend::Gl, kW, kH);
        ASSERT_TRUE(m_host.pDevice);
        SetTextureDevice(m_host.pDevice.get());
        m_pRender = std::make_unique<bV_Render_Impl>(m_host.pDevice.get());
        m_pRender->Init(kW, kH);
        m_pWhite = MakeColourTexture(8, 8, 1, 1, 1);
    }

    void TearDown() override
    {
        m_pWhite.reset();
        m_pRender.reset();
        SetTextureDevice(nullptr);
    }

    // The back buffer (or a render target) as read back, top row first.
    std::unique_ptr<gpu::Surface> ReadBack(const gpu::Texture* pTarget = nullptr)
    {
        const int iWidth = pTarget ? pTarget->GetWidth() : kW;
        const int iHeight = pTarget ? pTarget->GetHeight() : kH;
        std::unique_ptr<gpu::Surface> pSurface;
        EXPECT_EQ(m_host.pDevice->CreateOffscreenSurface(iWidth, iHeight, pSurface), gpu::Result::Ok);
        EXPECT_EQ(m_host.pDevice->GetRenderTargetData(pTarget, *pSurface), gpu::Result::Ok);
        return pSurface;
    }

    // Fills the screen with one opaque colour (0..255 components).
    void DrawBackground(int iR, int iG, int iB)
    {
        bV_RenderState state = Placed(kW / 2.0f, kH / 2.0f, kW / 8.0f, kH / 8.0f);
        state.colorR = iR / 255.0f;
        state.colorG = iG / 255.0f;
        state.colorB = iB / 255.0f;
        m_pRender->DrawTexture(m_pWhite, state);
        m_pRender->Flush();
    }

    struct PixelCase
    {
        int iX, iY;
        Rgb expected;
    };
    void ExpectPixels(const gpu::Surface& rSurface, const std::vector<PixelCase>& vCases, int iTolerance,
                      const char* sWhat)
    {
        for (const PixelCase& c : vCases)
        {
            const Rgb actual = ToRgb(rSurface.GetPixel(c.iX, c.iY));
            EXPECT_TRUE(Near(actual, c.expected, iTolerance))
                << sWhat << " at (" << c.iX << ", " << c.iY << "): " << actual << " expected " << c.expected;
        }
    }

    gputest::DeviceHost m_host;
    std::unique_ptr<bV_Render_Impl> m_pRender;
    std::shared_ptr<bV_Texture> m_pWhite;
};

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

TEST_F(RenderOnDevice, TexelsLandOnTheirPixelsAndTheClipCutsExactly)
{
    // A 2x2 texture of four colours drawn unscaled with its corner at (50, 50).
    auto pQuad = MakePixelTexture({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}, 2, 2);
    m_pRender->BeginFrame();
    m_pRender->BeginDraw();
    m_pRender->DrawTexture(pQuad, Placed(51, 51));
    // A clip with fractions is rounded down: {20, 10, 50, 30}.
    ASSERT_TRUE(m_pRender->PushClipRect({20.6f, 10.2f, 50.9f, 30.7f}));
    m_pRender->DrawTexture(m_pWhite, Placed(kW / 2.0f, kH / 2.0f, kW / 8.0f, kH / 8.0f));
    m_pRender->PopClipRect();
    m_pRender->EndDraw();
    m_pRender->EndFrame();

    auto pScreen = ReadBack();
    ExpectPixels(*pScreen,
                 {{50, 50, {255, 0, 0}},
                  {51, 50, {0, 255, 0}},
                  {50, 51, {0, 0, 255}},
                  {51, 51, kWhite},
                  {49, 50, kBlack},
                  {52, 51, kBlack},
                  {50, 52, kBlack},
                  {20, 10, kWhite},
                  {69, 39, kWhite},
                  {19, 10, kBlack},
                  {20, 9, kBlack},
                  {70, 39, kBlack},
                  {69, 40, kBlack}},
                 0, "mapping and clip");
}

TEST_F(RenderOnDevice, BlendModesCombineWithTheBackground)
{
    // Background (200, 100, 50); source texture (100, 200, 250) drawn at alpha 0.5.
    auto pSource = MakeColourTexture(8, 8, 250 / 255.0f, 200 / 255.0f, 100 / 255.0f);
    struct Case
    {
        int iMode;
        Rgb expected;
    };
    const Case aCases[] = {
        {0, {150, 150, 150}}, // source × alpha + destination × (1 − alpha)
        {2, {250, 200, 175}}, // source × alpha + destination
        {3, {122, 22, 1}},    // destination × (1 − source colour)
        {4, {78, 78, 49}},    // destination × source colour
    };
    for (const Case& c : aCases)
    {
        m_pRender->BeginFrame();
        m_pRender->BeginDraw();
        DrawBackground(200, 100, 50);
        bV_RenderState state = Placed(40, 40);
        state.blendmode = c.iMode;
        state.alpha = 127.5f / 255.0f;
        m_pRender->DrawTexture(pSource, state);
        m_pRender->EndDraw();
        m_pRender->EndFrame();
        auto pScreen = ReadBack();
        ExpectPixels(*pScreen, {{40, 40, c.expected}, {60, 60, {200, 100, 50}}}, 2,
                     ("blend mode " + std::to_string(c.iMode)).c_str());
    }
}

TEST_F(RenderOnDevice, GammaOverlayBrightensOrDarkensTheFrame)
{
    TestEngine engine;
    struct Case
    {
        float fGamma;
        Rgb expected;
    };
    const Case aCases[] = {
        {1.5f, {138, 138, 138}}, // + 255 × 38/255 (additive white at alpha 0.15)
        {0.6f, {60, 60, 60}},    // × (1 − 101/255) (black at alpha 0.4)
        {1.0f, {100, 100, 100}},
    };
    for (const Case& c : aCases)
    {
        engine.SetGamma(c.fGamma);
        m_pRender->BeginFrame();
        m_pRender->BeginDraw();
        DrawBackground(100, 100, 100);
        m_pRender->EndDraw();
        m_pRender->EndFrame(); // the overlay comes from the engine's gamma
        auto pScreen = ReadBack();
        ExpectPixels(*pScreen, {{0, 0, c.expected}, {kW - 1, kH - 1, c.expected}, {80, 60, c.expected}}, 1,
                     ("gamma " + std::to_string(c.fGamma)).c_str());
    }
}

TEST_F(RenderOnDevice, LargeBatchGrowsTheVertexBufferAndDraws)
{
    // 5,000 vertices: degenerate triangles, then a 20x20 quad at (100, 80) in the last two.
    bV_VertexList big;
    for (int i = 0; i < 4992; ++i)
        big.AddVertex(0, 0, 0, 0, 1, 1, 1, 1);
    const float aQuad[6][2] = {{100, 80}, {120, 80}, {100, 100}, {120, 100}, {100, 100}, {120, 80}};
    for (const auto& p : aQuad)
        big.AddVertex(p[0], p[1], 0.5f, 0.5f, 0, 1, 0, 1);
    big.AddVertex(0, 0, 0, 0, 1, 1, 1, 1);
    big.AddVertex(0, 0, 0, 0, 1, 1, 1, 1);
    ASSERT_EQ(big.GetVertexCount(), 5000u);

    // Then ten vertices: three triangles (a quad at (10, 10) and one more), the tenth unused.
    bV_VertexList small;
    const float aSmall[9][2] = {{10, 10}, {30, 10}, {10, 30}, {30, 30}, {10, 30}, {30, 10}, {0, 0}, {1, 0}, {0, 1}};
    for (const auto& p : aSmall)
        small.AddVertex(p[0], p[1], 0.5f, 0.5f, 0, 0, 1, 1);
    small.AddVertex(0, 0, 0, 0, 1, 1, 1, 1);

    m_pRender->BeginFrame();
    m_pRender->BeginDraw();
    m_pRender->DrawVertexList(m_pWhite, big, bV_RenderState());
    m_pRender->Flush();
    EXPECT_EQ(m_pRender->GetVertexBufferSize(), 120000u);
    m_pRender->DrawVertexList(m_pWhite, small, bV_RenderState());
    m_pRender->EndDraw();
    m_pRender->EndFrame();
    EXPECT_EQ(m_pRender->GetVertexBufferSize(), 120000u);

    auto pScreen = ReadBack();
    ExpectPixels(*pScreen,
                 {{100, 80, {0, 255, 0}}, {119, 99, {0, 255, 0}}, {120, 99, kBlack}, {10, 10, {0, 0, 255}},
                  {29, 29, {0, 0, 255}}, {30, 30, kBlack}},
                 0, "big and small batch");
}

// Sprites drawn as the renderer batches them (the placing matrix made by Compose, one
// colour packed per sprite, the vertices streamed into the kept buffer of a larger
// earlier frame) give exactly the pixels of the same quads made the long way (the
// matrix multiplied out step by step, every vertex given on its own) and drawn one by
// one by a fresh renderer.
TEST_F(RenderOnDevice, BatchedSpritesDrawThePixelsOfTheQuadsMadeTheLongWay)
{
    struct Sprite
    {
        float x, y, angle, sx, sy, r, g, b, a;
    };
    std::vector<Sprite> vSprites;
    for (int i = 0; i < 60; ++i)
    {
        const float f = static_cast<float>(i);
        vSprites.push_back({7.3f + 2.31f * f, 11.7f + 1.73f * static_cast<float>(i % 17) * 5.0f,
                            i % 5 == 0 ? 0.3f * f : 0.0f, 1.0f + 0.1f * static_cast<float>(i % 7),
                            i % 3 == 0 ? -1.75f : 1.25f, (i % 4) / 3.0f, (i % 7) / 6.0f, 0.5f + (i % 3) / 4.0f,
                            0.35f + (i % 5) / 8.0f});
    }
    const std::shared_ptr<bV_Texture> pTexture = MakeColourTexture(8, 8, 1, 1, 1);
    const auto stateOf = [](const Sprite& s) {
        bV_RenderState state;
        state.worldMatrix.Compose(s.x, s.y, s.angle, s.sx, s.sy);
        state.colorR = s.r;
        state.colorG = s.g;
        state.colorB = s.b;
        state.alpha = s.a;
        return state;
    };
    const auto frame = [&](bV_Render_Impl& render, const std::function<void()>& draw) {
        render.BeginFrame();
        render.BeginDraw();
        draw();
        render.EndDraw();
        render.EndFrame();
        return ReadBack();
    };

    // A larger frame first, so that the sprites' frame reuses its buffer.
    frame(*m_pRender, [&] {
        for (int i = 0; i < 3; ++i)
            for (const Sprite& s : vSprites)
                m_pRender->DrawTexture(pTexture, stateOf(s));
    });
    const auto pBatched = frame(*m_pRender, [&] {
        for (const Sprite& s : vSprites)
            m_pRender->DrawTexture(pTexture, stateOf(s));
    });

    bV_Render_Impl reference(m_host.pDevice.get());
    reference.Init(kW, kH);
    const auto pLongWay = frame(reference, [&] {
        for (const Sprite& s : vSprites)
        {
            bV_Mat4 m;
            m.SetIdentity();
            m.Scale(s.sx, s.sy);
            m.Rotate(s.angle);
            m.Translate(s.x, s.y);
            const bV_Rect rect = pTexture->GetFrameRect(0);
            const bV_Rect uv = pTexture->GetFrameUV(0);
            bV_VertexList quad;
            const float aCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 0}};
            for (const auto& c : aCorners)
            {
                const bV_Vec3 p =
                    m.Transform(bV_Vec3(rect.x + c[0] * rect.w, rect.y + c[1] * rect.h, 0.0f));
                quad.AddVertex(p.x, p.y, uv.x + c[0] * uv.w, uv.y + c[1] * uv.h, s.r, s.g, s.b, s.a);
            }
            reference.DrawVertexList(pTexture, quad, bV_RenderState());
            reference.Flush();
        }
    });

    int iDifferent = 0;
    int iCovered = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            iDifferent += pBatched->GetPixel(x, y) != pLongWay->GetPixel(x, y) ? 1 : 0;
            iCovered += (pLongWay->GetPixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
        }
    EXPECT_EQ(iDifferent, 0);
    EXPECT_GT(iCovered, kW * kH / 10) << "the sprites must cover enough of the frame to tell";
}

TEST_F(RenderOnDevice, RenderToTextureDrawsTheWholeTargetThenReturnsToTheScreen)
{
    auto pRed = MakeColourTexture(8, 8, 0, 0, 1);
    m_pRender->BeginFrame();
    m_pRender->BeginDraw();
    // A target larger than the screen: a draw near its far corner must land.
    m_pRender->BeginRenderToTexture(200, 150);
    m_pRender->DrawTexture(pRed, Placed(190, 140));
    std::shared_ptr<bV_Texture> pTarget = m_pRender->EndRenderToTexture();
    ASSERT_TRUE(pTarget);
    ASSERT_TRUE(pTarget->GetDeviceTexture(0));

    // Drawn on the screen at half size, centred at (60, 50): the target covers (10..110, 12.5..87.5)
    // and its red square (186..194, 136..144) lands on (103..107, 80.5..84.5).
    m_pRender->DrawTexture(pTarget, Placed(60, 50, 0.5f, 0.5f));
    m_pRender->DrawTexture(pRed, Placed(150, 110)); // the screen's far corner, clipped to the screen again
    m_pRender->EndDraw();
    m_pRender->EndFrame();

    auto pTargetPixels = ReadBack(pTarget->GetDeviceTexture(0).get());
    EXPECT_EQ(pTargetPixels->GetPixel(190, 140), 0xFFFF0000u);
    EXPECT_EQ(pTargetPixels->GetPixel(186, 136), 0xFFFF0000u);
    EXPECT_EQ(pTargetPixels->GetPixel(185, 140), 0x00000000u) << "cleared to transparent black";
    EXPECT_EQ(pTargetPixels->GetPixel(10, 10), 0x00000000u);

    auto pScreen = ReadBack();
    ExpectPixels(*pScreen, {{105, 82, {255, 0, 0}}, {60, 50, kBlack}, {150, 110, {255, 0, 0}}, {146, 106, {255, 0, 0}}},
                 1, "render to texture");
}

TEST_F(RenderOnDevice, BlurSpreadsFaintCopiesAroundTheImage)
{
    // A 40x40 texture, transparent but for an opaque white square at 15..24.
    std::vector<uint32_t> vPixels(40 * 40, 0u);
    for (int y = 15; y < 25; ++y)
        for (int x = 15; x < 25; ++x)
            vPixels[y * 40 + x] = 0xFFFFFFFFu;
    auto pSource = MakePixelTexture(vPixels, 40, 40);

    std::shared_ptr<bV_Texture> pBlurred = m_pRender->BlurTexture(pSource, 0, 0, 4.0f);
    ASSERT_TRUE(pBlurred);
    ASSERT_TRUE(pBlurred->GetDeviceTexture(0));
    auto pResult = ReadBack(pBlurred->GetDeviceTexture(0).get());

    // Left of the square by 3: covered by the taps (−4, −4) and (−4, +4) at 0.2 and (−4, 0) at 0.1,
    // blended in that order over transparent black: 1 − 0.8 × 0.8 × 0.9 = 0.424.
    const std::uint32_t uEdge = pResult->GetPixel(12, 20);
    EXPECT_NEAR(static_cast<int>(uEdge >> 24), 108, 2);
    EXPECT_NEAR(static_cast<int>(uEdge & 0xFF), 108, 2);
    // Diagonally outside the square by 3: only the tap (+4, +4) reaches it, at 0.2.
    const std::uint32_t uCorner = pResult->GetPixel(27, 27);
    EXPECT_NEAR(static_cast<int>(uCorner >> 24), 51, 2);
    EXPECT_EQ(pResult->GetPixel(20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(pResult->GetPixel(2, 2), 0x00000000u);
}

TEST_F(RenderOnDevice, ScreenshotWritesTheSceneAsJpeg)
{
    bV_SceneManager scene;
    // Top half red, bottom half blue, a green block at the right of the top half.
    auto pRed = MakeColourTexture(8, 8, 0, 0, 1);
    auto pBlue = MakeColourTexture(8, 8, 1, 0, 0);
    auto pGreen = MakeColourTexture(8, 8, 0, 1, 0);
    scene.AddToOrigin(new TexturedObject(pRed, Placed(80, 30, 20, 7.5f)));
    scene.AddToOrigin(new TexturedObject(pBlue, Placed(80, 90, 20, 7.5f)));
    scene.AddToOrigin(new TexturedObject(pGreen, Placed(140, 30, 2.5f, 2.5f)));

    const TempFolder folder;
    const std::string sBase = folder.GetPath() + "/shot";
    m_pRender->SaveScreenshot(sBase);

    const std::vector<std::uint8_t> vFile = ReadFileBytes(sBase + ".jpg");
    bV_Image shot;
    ASSERT_TRUE(DecodeJpeg(vFile.data(), vFile.size(), shot));
    ASSERT_EQ(shot.iWidth, kW);
    ASSERT_EQ(shot.iHeight, kH);
    auto At = [&](int iX, int iY) {
        const std::uint8_t* p = &shot.vPixels[(static_cast<std::size_t>(iY) * shot.iWidth + iX) * 4];
        return Rgb{p[2], p[1], p[0]};
    };
    const struct
    {
        int iX, iY;
        Rgb expected;
    } aPoints[] = {{20, 20, {255, 0, 0}}, {80, 50, {255, 0, 0}}, {20, 100, {0, 0, 255}}, {140, 30, {0, 255, 0}}};
    for (const auto& point : aPoints)
        EXPECT_TRUE(Near(At(point.iX, point.iY), point.expected, 8))
            << "(" << point.iX << ", " << point.iY << "): " << At(point.iX, point.iY) << " expected "
            << point.expected;
    EXPECT_FALSE(m_pRender->IsRenderingToTexture());
}

TEST_F(RenderOnDevice, LinesRunThroughPixelCentres)
{
    const float aRed[3] = {1, 0, 0};
    const float aGreen[3] = {0, 1, 0};
    m_pRender->BeginFrame();
    m_pRender->BeginDraw();
    m_pRender->DrawTexture(m_pWhite, Placed(150, 110)); // leaves a world transform behind
    m_pRender->DrawLine(10, 20, 0, 60, 20, 0, aRed, bV_RenderState());
    bV_RenderState moved;
    moved.worldMatrix.Translate(0, 30);
    m_pRender->DrawLine(100, 10, 0, 100, 50, 0, aGreen, moved); // x 100, y 40..80
    m_pRender->EndDraw();
    m_pRender->EndFrame();

    auto pScreen = ReadBack();
    ExpectPixels(*pScreen,
                 {{11, 20, {255, 0, 0}},
                  {35, 20, {255, 0, 0}},
                  {58, 20, {255, 0, 0}},
                  {35, 19, kBlack},
                  {35, 21, kBlack},
                  {100, 41, {0, 255, 0}},
                  {100, 78, {0, 255, 0}},
                  {99, 60, kBlack},
                  {101, 60, kBlack},
                  {100, 30, kBlack}},
                 0, "lines");
}
} // namespace
