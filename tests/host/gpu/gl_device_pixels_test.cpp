// The GL device draws known geometry into render targets and the back buffer, and
// the pixels read back must be exactly those the geometry covers: a pixel (x, y) is
// the square from x to x + 1 and y to y + 1 in pixel coordinates, row 0 on top, and
// texel (u, v) of a texture drawn at its own size lands on one pixel.

#include "gpu_drawing.h"
#include "gpu_hosts.h"
#include "host/window_sdl.h"
#include "support/Display.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace gputest;
namespace gpu = bvhost::gpu;
using gpu::Result;

// The render target and the window both have this size, so one rectangle means the same pixels in
// every place a case draws to.
constexpr int kWidth = 32;
constexpr int kHeight = 24;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;

// Shifts of 0, 8, 16 and 24 give the four bytes of an ARGB value; 24 is alpha, which is how
// ReferenceBlend tells the alpha channel apart.
std::uint32_t Channel(std::uint32_t uArgb, int iShift)
{
    return (uArgb >> iShift) & 0xFF;
}

// Each channel within one step of the expected value (blending rounds per driver).
::testing::AssertionResult NearColor(std::uint32_t uActual, std::uint32_t uExpected)
{
    // A tolerance of one per channel: 0x80 against 0x81 passes, but 0x80 against 0x82 fails and
    // reports both whole colours.
    for (int iShift : {0, 8, 16, 24}) {
        if (std::abs(int(Channel(uActual, iShift)) - int(Channel(uExpected, iShift))) > 1) {
            char aText[64];
            std::snprintf(aText, sizeof aText, "0x%08X is not near 0x%08X", uActual, uExpected);
            return ::testing::AssertionFailure() << aText;
        }
    }
    return ::testing::AssertionSuccess();
}

// Each test gets a GL device whose window and render target are both kWidth × kHeight. The target
// is bound, cleared to black, in pixel space and without blending before the test body runs.
class GlPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        BV_SKIP_WITHOUT_DISPLAY();
        m_host = MakeHost(Backend::Gl, kWidth, kHeight);
        ASSERT_TRUE(m_host.pDevice);
        // If the target cannot be made, the assertion below ends SetUp, and UseTarget is never
        // called with a null target that would mean the back buffer.
        m_pTarget = TargetOf(Device(), kWidth, kHeight);
        ASSERT_TRUE(m_pTarget);
        UseTarget(m_pTarget);
    }
    gpu::Device& Device() { return *m_host.pDevice; }

    // Render target 0 cleared to black, pixel space over the whole target, no blending.
    void UseTarget(const std::shared_ptr<gpu::Texture>& pTarget)
    {
        // The target is set before the clear and before the viewport is read, so both apply to the
        // target that was just bound; a null pTarget binds the back buffer.
        ASSERT_EQ(Device().SetRenderTarget(pTarget), Result::Ok);
        ASSERT_EQ(Device().Clear(kBlack), Result::Ok);
        const gpu::Viewport& viewport = Device().GetViewport();
        UsePixelSpace(Device(), 0, 0, viewport.width, viewport.height);
        Device().SetBlendEnabled(false);
    }
    // ReadBack takes a null source as the back buffer, so this reads whichever buffer the draws
    // went to, at that buffer's own size.
    gpu::Surface Pixels() { return ReadBack(Device(), Device().GetRenderTarget().get()); }

    // Where the draws of a case go. The back buffer is the window's own frame buffer
    // while the window has its size, and a texture stretched onto the window when it
    // has not; a frame (up to Present) keeps the place it began with.
    enum class Place { Target, WindowBackBuffer, OffscreenBackBuffer };
    // Resizes the window for the case, then presents so that the case's frame begins after the
    // resize. Target and WindowBackBuffer both restore the 32 × 24 size; only OffscreenBackBuffer
    // makes the window twice as large.
    void UsePlace(Place ePlace)
    {
        const bool bOffscreen = ePlace == Place::OffscreenBackBuffer;
        // Offscreen makes the window 64 × 48, which no longer matches the back buffer, so the back
        // buffer goes to a stretched texture.
        SDL_SetWindowSize(bvhost::SdlWindowOf(*m_host.pWindow), bOffscreen ? 2 * kWidth : kWidth,
                          bOffscreen ? 2 * kHeight : kHeight);
        // This Present ends the frame that began under the previous size, so the draws below keep
        // to the place chosen here.
        ASSERT_EQ(Device().Present(), Result::Ok);
        UseTarget(ePlace == Place::Target ? m_pTarget : nullptr);
    }

    DeviceHost m_host;
    std::shared_ptr<gpu::Texture> m_pTarget;
};

// The four corners are in pixel coordinates. iInside is the area once the rectangle is clipped to
// 32 × 24; for example, (-4, -4)-(2, 3) keeps 2 × 3 = 6 pixels.
struct RectCase {
    float x0, y0, x1, y1;
    int iInside;   // pixels the quad must cover (inside the target)
};

TEST_F(GlPixels, QuadsCoverExactlyTheirPixelsTopRowFirst)
{
    // These cases cover a single pixel at each corner, the whole target, quads clipped on each
    // side, the top row alone and a column that reaches the bottom edge. For example, (30, 0)-(40,
    // 2) is clipped to 2 × 2 = 4.
    const RectCase aCases[] = {
        {3, 5, 10, 9, 7 * 4},        {0, 0, 1, 1, 1},   {31, 23, 32, 24, 1},
        {0, 0, 32, 24, 32 * 24},     {-4, -4, 2, 3, 6}, {30, 0, 40, 2, 4},
        {0, 0, 32, 1, 32},           {5, 20, 6, 24, 4},
    };
    for (const Place ePlace : {Place::Target, Place::WindowBackBuffer, Place::OffscreenBackBuffer}) {
        for (const RectCase& c : aCases) {
            SCOPED_TRACE(::testing::Message() << "place " << int(ePlace) << ": " << c.x0 << "," << c.y0 << " " << c.x1
                                              << "," << c.y1);
            UsePlace(ePlace);
            ASSERT_EQ(DrawQuad(Device(), Quad{c.x0, c.y0, c.x1, c.y1, kRed}), Result::Ok);
            // All the corners are whole numbers, so the int casts are exact; a corner below zero
            // or past the edge only widens the rectangle beyond the surface.
            const Coverage coverage = CoverageOf(Pixels(), kRed, int(c.x0), int(c.y0), int(c.x1), int(c.y1));
            EXPECT_EQ(coverage.iInsideMatching, c.iInside);
            // Red outside the rectangle would mean the quad bled, or was drawn upside down, since
            // a flipped y puts its rows at the other end.
            EXPECT_EQ(coverage.iOutsideMatching, 0);
        }
    }
}

TEST_F(GlPixels, TexelsLandOnTheirPixels)
{
    constexpr int kTexW = 8;
    constexpr int kTexH = 4;
    std::vector<std::uint32_t> vTexels;
    for (int y = 0; y < kTexH; ++y) {
        for (int x = 0; x < kTexW; ++x) {
            // Red is x × 31 and green is y × 77, which reach at most 217 and 231 and so fit in a
            // byte. Every texel differs, so a texel landing on the wrong pixel fails the exact
            // comparison.
            vTexels.push_back(0xFF000000u | std::uint32_t(x * 31) << 16 | std::uint32_t(y * 77) << 8 | 0x40u);
        }
    }
    const auto pTexture = TextureOf(Device(), kTexW, kTexH, vTexels);
    ASSERT_EQ(Device().SetTexture(pTexture), Result::Ok);
    // With clamp on both axes, linear filtering at the texture's edges cannot pull in texels from
    // the opposite side.
    Device().SetSamplerAddress(gpu::TextureAddress::Clamp, gpu::TextureAddress::Clamp);
    // Equality is exact even under linear filtering, because each pixel centre falls on a texel
    // centre and all the weight goes to that one texel.
    for (gpu::TextureFilter eFilter : {gpu::TextureFilter::Point, gpu::TextureFilter::Linear}) {
        SCOPED_TRACE(gpu::ToText(eFilter));
        Device().SetSamplerFilter(eFilter, eFilter);
        // The whole texture at (5, 3), then a frame of it (texels 2..5 × 1..2) at (20, 10).
        ASSERT_EQ(Device().Clear(kBlack), Result::Ok);
        ASSERT_EQ(DrawQuad(Device(), Quad{5, 3, 5 + kTexW, 3 + kTexH, 0xFFFFFFFF}), Result::Ok);
        // The texture coordinates 2/8..6/8 and 1/4..3/4 choose columns 2..5 and rows 1..2. These
        // are drawn as 4 × 2 pixels, so there is again one texel per pixel.
        ASSERT_EQ(DrawQuad(Device(), Quad{20, 10, 24, 12, 0xFFFFFFFF, 2.0f / kTexW, 1.0f / kTexH, 6.0f / kTexW,
                                          3.0f / kTexH}),
                  Result::Ok);
        const gpu::Surface pixels = Pixels();
        for (int y = 0; y < kTexH; ++y) {
            for (int x = 0; x < kTexW; ++x) {
                EXPECT_EQ(pixels.GetPixel(5 + x, 3 + y), vTexels[y * kTexW + x]) << x << "," << y;
            }
        }
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Pixel (20 + x, 10 + y) holds texel (2 + x, 1 + y); for example, pixel (21, 11)
                // holds vTexels[2 × 8 + 3].
                EXPECT_EQ(pixels.GetPixel(20 + x, 10 + y), vTexels[(1 + y) * kTexW + 2 + x]) << x << "," << y;
            }
        }
        // The pixels just left of, right of and below the whole texture stay black, so the quad
        // ends exactly at its corners.
        EXPECT_EQ(pixels.GetPixel(4, 3), kBlack);
        EXPECT_EQ(pixels.GetPixel(5 + kTexW, 3), kBlack);
        EXPECT_EQ(pixels.GetPixel(5, 3 + kTexH), kBlack);
    }
}

// Source and destination are blended channel by channel with float factors.
std::uint32_t ReferenceBlend(std::uint32_t uSrc, std::uint32_t uDst, gpu::BlendFactor eSrc, gpu::BlendFactor eDst,
                             gpu::BlendFactor eSrcAlpha, gpu::BlendFactor eDstAlpha)
{
    // Bytes are scaled to 0..1, so 0x66 becomes 0.4.
    auto channel = [](std::uint32_t uArgb, int iShift) { return Channel(uArgb, iShift) / 255.0; };
    const double fSrcA = channel(uSrc, 24);
    // SrcColor and InvSrcColor use the source's own value in the channel being blended, while the
    // alpha factors use source alpha in every channel.
    auto factor = [&](gpu::BlendFactor eFactor, int iShift) {
        switch (eFactor) {
        case gpu::BlendFactor::Zero: return 0.0;
        case gpu::BlendFactor::One: return 1.0;
        case gpu::BlendFactor::SrcColor: return channel(uSrc, iShift);
        case gpu::BlendFactor::InvSrcColor: return 1.0 - channel(uSrc, iShift);
        case gpu::BlendFactor::SrcAlpha: return fSrcA;
        case gpu::BlendFactor::InvSrcAlpha: return 1.0 - fSrcA;
        }
        // Any factor outside the switch counts as zero.
        return 0.0;
    };
    std::uint32_t uResult = 0;
    for (int iShift : {0, 8, 16, 24}) {
        const bool bAlpha = iShift == 24;
        // Each channel is source × source factor + destination × destination factor. For "normal"
        // red: 0.2 × 0.4 + (192/255) × 0.6 ≈ 0.532, which rounds to 136 (0x88).
        const double fValue = channel(uSrc, iShift) * factor(bAlpha ? eSrcAlpha : eSrc, iShift) +
                              channel(uDst, iShift) * factor(bAlpha ? eDstAlpha : eDst, iShift);
        // Clamping keeps sums such as additive ones at or below 1, so the result never carries
        // into the next byte.
        uResult |= std::uint32_t(std::lround(std::clamp(fValue, 0.0, 1.0) * 255.0)) << iShift;
    }
    return uResult;
}

struct BlendCase {
    const char* pName;
    gpu::BlendFactor eSrc, eDst;
    bool bSeparate;
    gpu::BlendFactor eSrcAlpha, eDstAlpha;
};

TEST_F(GlPixels, EachBlendModeMixesAsItsFactorsSay)
{
    using F = gpu::BlendFactor;
    const BlendCase aCases[] = {
        {"normal", F::SrcAlpha, F::InvSrcAlpha, true, F::One, F::InvSrcAlpha},
        {"additive", F::SrcAlpha, F::One, true, F::One, F::InvSrcAlpha},
        {"zero, inverse source colour", F::Zero, F::InvSrcColor, true, F::One, F::InvSrcAlpha},
        {"multiply", F::Zero, F::SrcColor, true, F::One, F::InvSrcAlpha},
        {"one, zero", F::One, F::Zero, false, F::One, F::Zero},
        {"alpha with the colour factors", F::SrcAlpha, F::InvSrcAlpha, false, F::One, F::One},
        {"inverse source alpha, source colour", F::InvSrcAlpha, F::SrcColor, true, F::Zero, F::One},
    };
    // Every channel of destination and source differs, so a factor applied to the wrong channel
    // changes the result.
    constexpr std::uint32_t kDestination = 0x80C08040;
    constexpr std::uint32_t kSource = 0x6633CCF0;
    // A fresh device takes alpha from the texture alone; the source alpha must come
    // from the vertex here.
    Device().SetTextureStage(gpu::TextureOp::Modulate, gpu::TextureOp::Modulate);
    Device().SetBlendEnabled(true);
    for (const BlendCase& c : aCases) {
        SCOPED_TRACE(c.pName);
        // Clearing for each case keeps the blends from building up over earlier cases.
        ASSERT_EQ(Device().Clear(kDestination), Result::Ok);
        Device().SetBlendFactors(c.eSrc, c.eDst);
        Device().SetSeparateAlphaBlend(c.bSeparate);
        Device().SetAlphaBlendFactors(c.eSrcAlpha, c.eDstAlpha);
        ASSERT_EQ(DrawQuad(Device(), Quad{2, 2, 6, 6, kSource}), Result::Ok);
        const gpu::BlendFactor eSrcAlpha = c.bSeparate ? c.eSrcAlpha : c.eSrc;
        const gpu::BlendFactor eDstAlpha = c.bSeparate ? c.eDstAlpha : c.eDst;
        const gpu::Surface pixels = Pixels();
        EXPECT_TRUE(NearColor(pixels.GetPixel(3, 3),
                              ReferenceBlend(kSource, kDestination, c.eSrc, c.eDst, eSrcAlpha, eDstAlpha)));
        // Pixel (7, 7) lies outside the quad (2..6), so it must keep the cleared destination
        // exactly.
        EXPECT_EQ(pixels.GetPixel(7, 7), kDestination);
    }
    // With blending off, the source replaces the destination, alpha included, whatever blend
    // factors the last case left set.
    Device().SetBlendEnabled(false);
    ASSERT_EQ(DrawQuad(Device(), Quad{2, 2, 6, 6, kSource}), Result::Ok);
    EXPECT_EQ(Pixels().GetPixel(3, 3), kSource);
}

// aExpected[i] is the index in vTexels of the texel that pixel i along the tested axis must show.
struct AddressCase {
    const char* pName;
    bool bAlongU;
    gpu::TextureAddress eMode;
    std::array<int, 8> aExpected;   // texel index per pixel
};

TEST_F(GlPixels, WrapRepeatsAndClampStretchesTheEdge)
{
    const std::vector<std::uint32_t> vTexels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    const AddressCase aCases[] = {
        {"wrap u", true, gpu::TextureAddress::Wrap, {0, 1, 2, 3, 0, 1, 2, 3}},
        {"clamp u", true, gpu::TextureAddress::Clamp, {0, 1, 2, 3, 3, 3, 3, 3}},
        {"wrap v", false, gpu::TextureAddress::Wrap, {0, 1, 2, 3, 0, 1, 2, 3}},
        {"clamp v", false, gpu::TextureAddress::Clamp, {0, 1, 2, 3, 3, 3, 3, 3}},
    };
    Device().SetSamplerFilter(gpu::TextureFilter::Point, gpu::TextureFilter::Point);
    for (const AddressCase& c : aCases) {
        SCOPED_TRACE(c.pName);
        // A 4 × 1 strip tests u, and a 1 × 4 strip tests v.
        const auto pTexture = TextureOf(Device(), c.bAlongU ? 4 : 1, c.bAlongU ? 1 : 4, vTexels);
        ASSERT_EQ(Device().SetTexture(pTexture), Result::Ok);
        // The axis that is not tested stays clamped, so only the mode of the tested axis can
        // change the result.
        Device().SetSamplerAddress(c.bAlongU ? c.eMode : gpu::TextureAddress::Clamp,
                                   c.bAlongU ? gpu::TextureAddress::Clamp : c.eMode);
        // Eight pixels span coordinates 0..2, two copies of the texture. Pixel 5 samples at 5.5 /
        // 4 = 1.375. Wrap maps this to 0.375, which is texel 1. Clamp holds it at the last texel,
        // texel 3.
        const Quad quad = c.bAlongU ? Quad{0, 0, 8, 1, 0xFFFFFFFF, 0, 0, 2, 1} : Quad{0, 0, 1, 8, 0xFFFFFFFF, 0, 0, 1, 2};
        ASSERT_EQ(DrawQuad(Device(), quad), Result::Ok);
        const gpu::Surface pixels = Pixels();
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(pixels.GetPixel(c.bAlongU ? i : 0, c.bAlongU ? 0 : i), vTexels[c.aExpected[i]]) << i;
        }
    }
}

// The viewport fields are x, y, width, height and the depth range, in the order UsePixelSpace
// builds them. The four ints are the expected red rectangle in target pixels.
struct ViewportCase {
    const char* pName;
    gpu::Viewport viewport;
    int iX0, iY0, iX1, iY1;   // what must be covered
};

TEST_F(GlPixels, TheViewportClipsAndMayReachPastTheTarget)
{
    // As examples, the viewport (-8, -4, 20, 16) spans -8..12 × -4..12, and clipping leaves 0..12
    // × 0..12. The viewport (24, 16, 16, 16) is cut down to 24..32 × 16..24.
    const ViewportCase aCases[] = {
        {"inside", {4, 6, 10, 8, 0, 1}, 4, 6, 14, 14},
        {"past the top left", {-8, -4, 20, 16, 0, 1}, 0, 0, 12, 12},
        {"past the bottom right", {24, 16, 16, 16, 0, 1}, 24, 16, 32, 24},
        {"wholly outside", {40, 30, 8, 8, 0, 1}, 0, 0, 0, 0},
        {"empty", {4, 4, 0, 8, 0, 1}, 0, 0, 0, 0},
    };
    for (const ViewportCase& c : aCases) {
      // Each viewport is run in all three places.
      for (const Place ePlace : {Place::Target, Place::WindowBackBuffer, Place::OffscreenBackBuffer}) {
        SCOPED_TRACE(::testing::Message() << c.pName << ", place " << int(ePlace));
        UsePlace(ePlace);
        // The projection follows the viewport, as the renderer's clip does, so the
        // quad's coordinates stay those of the target.
        const gpu::Viewport& v = c.viewport;
        ASSERT_EQ(Device().SetViewport(v), Result::Ok);
        Device().SetTransform(gpu::TransformKind::Projection,
                              PixelProjection(float(v.x), float(v.y), float(std::max(v.width, 1)), float(v.height)));
        // The quad covers far more than the target, so only the viewport limits what turns red.
        ASSERT_EQ(DrawQuad(Device(), Quad{-10, -10, 50, 50, kRed}), Result::Ok);
        const Coverage coverage = CoverageOf(Pixels(), kRed, c.iX0, c.iY0, c.iX1, c.iY1);
        // The last two cases expect an area of zero, so with iOutsideMatching also zero the whole
        // surface must stay free of red.
        EXPECT_EQ(coverage.iInsideMatching, (c.iX1 - c.iX0) * (c.iY1 - c.iY0));
        EXPECT_EQ(coverage.iOutsideMatching, 0);
      }
    }
}

TEST_F(GlPixels, TextureStageCombinesTextureAndVertexColour)
{
    const auto pOpaque = TextureOf(Device(), 1, 1, {0xFFC86432});
    // Half-transparent, its colour multiplied by its alpha: (200, 128, 64) at 128.
    const auto pPremultiplied = TextureOf(Device(), 1, 1, {0x80644020});
    const auto pTransparent = TextureOf(Device(), 1, 1, {0x00000000});
    struct StageCase {
        const char* pName;
        std::shared_ptr<gpu::Texture> pTexture;
        gpu::TextureOp eColor, eAlpha;
        std::uint32_t uExpected;
    };
    // The vertex colour is 0x80808080, about 0.502 in each channel. Modulating the opaque texel
    // gives 200 × 0.502 ≈ 100 (0x64) for red and 0xFF × 0.502 = 0x80 for alpha. Unpremultiplying
    // the half-transparent texel gives 0x64 × 255 / 128 ≈ 200, and then 200 × 0.502 ≈ 0x64 again.
    const StageCase aCases[] = {
        {"modulate", pOpaque, gpu::TextureOp::Modulate, gpu::TextureOp::Modulate, 0x80643219},
        {"no texture samples white", nullptr, gpu::TextureOp::Modulate, gpu::TextureOp::Modulate, 0x80808080},
        {"texture colour, vertex alpha", pOpaque, gpu::TextureOp::SelectTexture, gpu::TextureOp::SelectDiffuse,
         0x80C86432},
        {"vertex colour, texture alpha", pOpaque, gpu::TextureOp::SelectDiffuse, gpu::TextureOp::SelectTexture,
         0xFF808080},
        {"unpremultiplied: an opaque texel modulates unchanged", pOpaque, gpu::TextureOp::ModulateUnpremultiplied,
         gpu::TextureOp::Modulate, 0x80643219},
        {"unpremultiplied: the colour divided by the texel's alpha", pPremultiplied,
         gpu::TextureOp::ModulateUnpremultiplied, gpu::TextureOp::Modulate, 0x40644020},
        {"unpremultiplied: a transparent texel is black", pTransparent, gpu::TextureOp::ModulateUnpremultiplied,
         gpu::TextureOp::Modulate, 0x00000000},
        {"unpremultiplied without a texture: white", nullptr, gpu::TextureOp::ModulateUnpremultiplied,
         gpu::TextureOp::Modulate, 0x80808080},
        {"premultiplying: the colour times the vertex alpha too", pOpaque, gpu::TextureOp::ModulatePremultiplying,
         gpu::TextureOp::Modulate, 0x8032190D},
        {"premultiplying a premultiplied texel", pPremultiplied, gpu::TextureOp::ModulatePremultiplying,
         gpu::TextureOp::Modulate, 0x40191008},
    };
    for (const StageCase& c : aCases) {
        SCOPED_TRACE(c.pName);
        ASSERT_EQ(Device().SetTexture(c.pTexture), Result::Ok);
        Device().SetTextureStage(c.eColor, c.eAlpha);
        // Blending is off from SetUp, so pixel (1, 1) holds the stage's output unchanged, alpha
        // included.
        ASSERT_EQ(DrawQuad(Device(), Quad{0, 0, 4, 4, 0x80808080}), Result::Ok);
        EXPECT_TRUE(NearColor(Pixels().GetPixel(1, 1), c.uExpected));
    }
}

TEST_F(GlPixels, LineStripStaysOnItsRow)
{
    // Half-pixel coordinates put the line through the centres of row 5.
    const auto pStream = StreamOf(Device(), {{2.5f, 5.5f, 0.0f, kRed, 0, 0}, {10.5f, 5.5f, 0.0f, kRed, 0, 0}});
    // A strip of two vertices is one segment, so the primitive count is 1.
    ASSERT_EQ(Device().DrawPrimitive(gpu::PrimitiveType::LineStrip, 0, 1), Result::Ok);
    const Coverage coverage = CoverageOf(Pixels(), kRed, 2, 5, 11, 6);
    // Seven to nine of the nine pixels 2..10 may be lit, which lets the end pixels be left out.
    // Any red off row 5 still fails.
    EXPECT_GE(coverage.iInsideMatching, 7);
    EXPECT_EQ(coverage.iOutsideMatching, 0);
}

TEST_F(GlPixels, IndexedDrawsAddTheBaseVertex)
{
    // Two vertices that must not be used, then the corners of (4, 4)-(12, 10).
    const auto pStream = StreamOf(Device(), {{0, 0, 0, kRed, 0, 0},
                                             {32, 24, 0, kRed, 0, 0},
                                             {4, 4, 0, kRed, 0, 0},
                                             {12, 4, 0, kRed, 0, 0},
                                             {4, 10, 0, kRed, 0, 0},
                                             {12, 10, 0, kRed, 0, 0}});
    std::shared_ptr<gpu::IndexBuffer> pIndices;
    // Room for eight indices. The two 99s come first so that only a start index of 2 skips them.
    ASSERT_EQ(Device().CreateIndexBuffer(8 * sizeof(gpu::Index), pIndices), Result::Ok);
    void* pData = nullptr;
    ASSERT_EQ(pIndices->Lock(0, 0, &pData), Result::Ok);
    const gpu::Index aIndices[8] = {99, 99, 0, 1, 2, 3, 2, 1};
    std::copy(std::begin(aIndices), std::end(aIndices), static_cast<gpu::Index*>(pData));
    ASSERT_EQ(pIndices->Unlock(), Result::Ok);
    Device().SetIndices(pIndices);
    // The arguments are read as base vertex 2, minimum index 0, four vertices, start index 2 and
    // two triangles. Indices 0,1,2 and 3,2,1 plus base 2 select vertices 2,3,4 and 5,4,3, which
    // are the corners of (4, 4)-(12, 10).
    ASSERT_EQ(Device().DrawIndexedPrimitive(gpu::PrimitiveType::TriangleList, 2, 0, 4, 2, 2), Result::Ok);
    const Coverage coverage = CoverageOf(Pixels(), kRed, 4, 4, 12, 10);
    // Without the base vertex, vertices 0 and 1 would stretch a triangle to (32, 24), putting red
    // outside the rectangle.
    EXPECT_EQ(coverage.iInsideMatching, 8 * 6);
    EXPECT_EQ(coverage.iOutsideMatching, 0);
}

TEST_F(GlPixels, ARenderTargetKeepsItsTopRowWhenDrawnAgain)
{
    // Red fills the target's top two rows, columns 0..3.
    ASSERT_EQ(DrawQuad(Device(), Quad{0, 0, 4, 2, kRed}), Result::Ok);
    // From here the back buffer is bound and cleared, and the target becomes a texture drawn over
    // the whole back buffer.
    UseTarget(nullptr);
    ASSERT_EQ(Device().SetTexture(m_pTarget), Result::Ok);
    Device().SetSamplerFilter(gpu::TextureFilter::Point, gpu::TextureFilter::Point);
    ASSERT_EQ(DrawQuad(Device(), Quad{0, 0, kWidth, kHeight, 0xFFFFFFFF}), Result::Ok);
    const Coverage coverage = CoverageOf(ReadBack(Device(), nullptr), kRed, 0, 0, 4, 2);
    // 4 × 2 = 8 red pixels at the top. If the target had been flipped, they would land in rows
    // 22..23 and count as outside.
    EXPECT_EQ(coverage.iInsideMatching, 8);
    EXPECT_EQ(coverage.iOutsideMatching, 0);
}

TEST_F(GlPixels, UnlockUploadsAndReadOnlyLocksReadTheCopy)
{
    const auto pTexture = TextureOf(Device(), 2, 1, {kRed, 0xFF00FF00});
    ASSERT_EQ(Device().SetTexture(pTexture), Result::Ok);
    // This quad has the default white colour and texture coordinates 0..1, so each of the two
    // texels lands on one pixel.
    ASSERT_EQ(DrawQuad(Device(), Quad{0, 0, 2, 1}), Result::Ok);
    EXPECT_EQ(Pixels().GetPixel(0, 0), kRed);

    gpu::LockedRect locked;
    ASSERT_EQ(pTexture->LockRect(locked, gpu::LockFlags::Normal), Result::Ok);
    // Texel 0 is the first four bytes of the locked bits.
    static_cast<std::uint32_t*>(locked.pBits)[0] = 0xFF0000FF;
    ASSERT_EQ(pTexture->UnlockRect(), Result::Ok);
    ASSERT_EQ(DrawQuad(Device(), Quad{0, 0, 2, 1}), Result::Ok);
    const gpu::Surface pixels = Pixels();
    EXPECT_EQ(pixels.GetPixel(0, 0), 0xFF0000FFu);
    // Texel 1 was not written during the lock, so it still being green shows that the rest of the
    // locked contents were kept.
    EXPECT_EQ(pixels.GetPixel(1, 0), 0xFF00FF00u);
}

TEST_F(GlPixels, PresentShowsTheBackBufferUntilTheWindowGoes)
{
    UseTarget(nullptr);
    ASSERT_EQ(DrawQuad(Device(), Quad{0, 0, 8, 8, kRed}), Result::Ok);
    EXPECT_EQ(Device().Present(), Result::Ok);

    // Without its window the device still draws off screen; only Present refuses.
    m_host.pWindow.reset();
    // Once the window is gone, Present reports NotAvailable instead of Ok.
    EXPECT_EQ(Device().Present(), Result::NotAvailable);
    // Binding the target again clears it and restores pixel space, so the count below sees only
    // this quad.
    UseTarget(m_pTarget);
    ASSERT_EQ(DrawQuad(Device(), Quad{1, 1, 3, 3, kRed}), Result::Ok);
    // The 2 × 2 quad gives four red pixels.
    EXPECT_EQ(CoverageOf(Pixels(), kRed, 1, 1, 3, 3).iInsideMatching, 4);
}

} // namespace
