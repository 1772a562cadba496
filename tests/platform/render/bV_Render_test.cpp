// Batching, clip stack, draw-call counter and device calls of the renderer, on the
// recording device (no display needed).

#include "platform/render/bV_Render_Impl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/gpu/recording/recording_device.h"
#include "platform/render/RenderTestTextures.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "support/FileSandbox.h"
#include "support/LogCapture.h"

namespace gpu = bvhost::gpu;

namespace
{
// The recording device and Init both get this 800x600 size, so the clip starts as {0, 0, 800, 600}
// and every full-screen viewport below reads 800x600.
constexpr float kScreenW = 800.0f;
constexpr float kScreenH = 600.0f;

// Compares all four fields exactly, with no tolerance, so a clip that differs by any fraction
// fails the check.
bool SameRect(const bV_Rect& a, const bV_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Formats a rect only for failure messages; std::to_string prints six decimals, so 100 shows as
// "100.000000".
std::string Text(const bV_Rect& r)
{
    return std::string("{") + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + "}";
}

// Each test gets a fresh recording device, a renderer on it and three textures. The device records
// every call and draw instead of drawing, so no display is needed.
class RenderRecording : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device comes first because SetTextureDevice and the renderer both take its raw
        // pointer.
        m_pDevice = gpu::CreateRecordingDevice({static_cast<int>(kScreenW), static_cast<int>(kScreenH), false});
        // MakeColourTexture creates its device textures through this device, so it must be set
        // before the textures below are made.
        SetTextureDevice(m_pDevice.get());
        m_pRender = std::make_unique<bV_Render_Impl>(m_pDevice.get());
        m_pRender->Init(kScreenW, kScreenH);
        // Colour arguments go blue, green, red, so m_pA is red and m_pB is green.
        m_pA = MakeColourTexture(8, 8, 0, 0, 1);
        m_pB = MakeColourTexture(8, 8, 0, 1, 0);
        // A white 64x64 page with two frames: frame 0 is 16x16 at page (0, 0) and frame 1 is 32x16
        // at page (16, 0). Both frames return the page's device texture, which lets their draws
        // merge.
        m_pAtlas = std::make_shared<TestAtlas>(MakeColourTexture(64, 64, 1, 1, 1),
                                               std::vector<bV_Rect>{{0, 0, 16, 16}, {16, 0, 32, 16}});
        // Dropping the calls made by Init and by texture creation means Draws() and CountCalls
        // start at zero in every test.
        m_pDevice->ClearLog();
    }

    // The renderer goes first because it holds the device pointer. The texture device is unset
    // last, after every texture made through it is dropped.
    void TearDown() override
    {
        m_pRender.reset();
        m_pA.reset();
        m_pB.reset();
        m_pAtlas.reset();
        SetTextureDevice(nullptr);
    }

    // A reference into the device's record of draws. ClearLog empties it, so read it only after
    // the calls it should show.
    const std::vector<gpu::RecordedDraw>& Draws() const { return m_pDevice->GetDraws(); }

    // A translation only: a texture drawn with it is centred on (x, y). For example, the 8x8 m_pA
    // at At(10, 10) covers 6..14 on both axes.
    static bV_RenderState At(float fX, float fY)
    {
        bV_RenderState state;
        state.worldMatrix.Translate(fX, fY);
        return state;
    }

    std::unique_ptr<gpu::RecordingDevice> m_pDevice;
    std::unique_ptr<bV_Render_Impl> m_pRender;
    std::shared_ptr<bV_Texture> m_pA;
    std::shared_ptr<bV_Texture> m_pB;
    std::shared_ptr<bV_Texture> m_pAtlas;
};

// One draw of a batching case: which texture, and the state fields the batch keys on.
struct DrawSpec
{
    // Aggregate initialisation fills the fields in order, so {'A', 0, 0, 0.5f} sets the alpha and
    // leaves grayscale and blur at 0. The defaults give a plain opaque draw of frame 0 in blend
    // mode 0.
    char cTexture; // 'A', 'B' or 'T' (atlas)
    int iFrame = 0;
    int iBlend = 0;
    float fAlpha = 1.0f;
    float fGray = 0.0f;
    float fBlur = 0.0f;
};

// iDeviceDraws is checked twice: against the renderer's draw-call counter and against the draws
// the device recorded.
struct BatchCase
{
    const char* sName;
    std::vector<DrawSpec> vDraws;
    int iDeviceDraws;
};

// Alpha goes into the vertex colour, so it never splits a batch. Blend mode, grayscale, blur and
// the device texture each do split one. A draw at alpha 0 is dropped without flushing, so A, B at
// 0, A stays one draw.
TEST_F(RenderRecording, MergesDrawsThatShareDeviceTextureAndState)
{
    const BatchCase aCases[] = {
        {"atlas frames of one page", {{'T', 0}, {'T', 1}}, 1},
        {"atlas frames, other blend mode", {{'T', 0, 0}, {'T', 1, 2}}, 2},
        {"two textures alternating", {{'A'}, {'B'}, {'A'}}, 3},
        {"same texture, alpha differs", {{'A', 0, 0, 1.0f}, {'A', 0, 0, 0.5f}}, 1},
        {"same texture, grayscale differs", {{'A', 0, 0, 1.0f, 0.0f}, {'A', 0, 0, 1.0f, 1.0f}}, 2},
        {"same texture, blur differs", {{'A', 0, 0, 1.0f, 0.0f, 0.0f}, {'A', 0, 0, 1.0f, 0.0f, 2.0f}}, 2},
        {"alpha 0 neither draws nor flushes", {{'A'}, {'B', 0, 0, 0.0f}, {'A'}}, 1},
        {"alpha below 0 draws nothing", {{'B', 0, 0, -1.0f}}, 0},
    };
    // Each case starts a frame, which zeroes the counter. EndDraw flushes the last batch, so the
    // count is complete without EndFrame.
    for (const BatchCase& c : aCases)
    {
        m_pDevice->ClearLog();
        m_pRender->BeginFrame();
        m_pRender->BeginDraw();
        for (const DrawSpec& d : c.vDraws)
        {
            // All draws sit at the same place, so only the fields the batch keys on differ between
            // them.
            bV_RenderState state = At(100, 100);
            state.frame = d.iFrame;
            state.blendmode = d.iBlend;
            state.alpha = d.fAlpha;
            state.grayscale = d.fGray;
            state.blurRadius = d.fBlur;
            // Any letter other than 'A' or 'B' selects the atlas.
            const auto& pTexture = d.cTexture == 'A' ? m_pA : d.cTexture == 'B' ? m_pB : m_pAtlas;
            m_pRender->DrawTexture(pTexture, state);
        }
        m_pRender->EndDraw();
        // GetNumDrawCalls is static on bV_Render and reads the count left by the last flush.
        EXPECT_EQ(bV_Render::GetNumDrawCalls(), c.iDeviceDraws) << c.sName;
        EXPECT_EQ(Draws().size(), static_cast<std::size_t>(c.iDeviceDraws)) << c.sName;
    }
}

// 10,000 quads alternate between the two frames and vary in alpha and place. All of them use the
// page's device texture and one state, so they reach the device as one draw.
TEST_F(RenderRecording, TenThousandQuadsOfOneAtlasPageAreOneDrawCall)
{
    m_pRender->BeginFrame();
    m_pRender->BeginDraw();
    for (int i = 0; i < 10000; ++i)
    {
        // Positions wrap at 800 and 600, which keeps every quad on the screen.
        bV_RenderState state = At(static_cast<float>(i % 800), static_cast<float>(i % 600));
        state.frame = i % 2;
        // Alpha runs 0.1 to 1.0 and is never 0, so no quad is dropped.
        state.alpha = (i % 10 + 1) / 10.0f;
        m_pRender->DrawTexture(m_pAtlas, state);
    }
    m_pRender->EndDraw();
    m_pRender->EndFrame();
    EXPECT_EQ(bV_Render::GetNumDrawCalls(), 1);
    ASSERT_EQ(Draws().size(), 1u);
    // Two triangles per quad: 10,000 × 2 = 20,000.
    EXPECT_EQ(Draws()[0].primitiveCount, 20000u);
}

TEST_F(RenderRecording, MergedAtlasFramesKeepTheirOwnRectanglesAndUVs)
{
    // No BeginFrame is needed: the counter is not checked, and EndDraw alone flushes the batch.
    m_pRender->BeginDraw();
    m_pRender->DrawTexture(m_pAtlas, At(100, 100)); // frame 0: 16x16 at page (0, 0)
    bV_RenderState second = At(200, 50);
    second.frame = 1; // 32x16 at page (16, 0)
    m_pRender->DrawTexture(m_pAtlas, second);
    m_pRender->EndDraw();

    ASSERT_EQ(Draws().size(), 1u);
    // Six vertices per quad: 0..5 hold frame 0 and 6..11 hold frame 1, in the order the quads were
    // drawn.
    const auto& v = Draws()[0].vertices;
    ASSERT_EQ(v.size(), 12u);
    // Corners in order: top-left, top-right, bottom-left, bottom-right, bottom-left, top-right.
    const float aX0[6] = {92, 108, 92, 108, 92, 108};
    // Frames are centred on their origin. Frame 0 (16x16) at (100, 100) spans 92..108, and frame 1
    // (32x16) at (200, 50) spans x 184..216 and y 42..58.
    const float aY0[6] = {92, 92, 108, 108, 108, 92};
    const float aX1[6] = {184, 216, 184, 216, 184, 216};
    const float aY1[6] = {42, 42, 58, 58, 58, 42};
    // UVs are the frame rect divided by the 64-pixel page. Frame 0 has u 0..16/64 = 0.25, frame 1
    // has u 16/64..48/64 = 0.25..0.75, and both have v 0..0.25, so one aV serves both quads.
    const float aU0[6] = {0, 0.25f, 0, 0.25f, 0, 0.25f};
    const float aU1[6] = {0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f};
    const float aV[6] = {0, 0, 0.25f, 0.25f, 0.25f, 0};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, aX0[i]) << i;
        EXPECT_FLOAT_EQ(v[i].y, aY0[i]) << i;
        EXPECT_FLOAT_EQ(v[i].u, aU0[i]) << i;
        EXPECT_FLOAT_EQ(v[i].v, aV[i]) << i;
        EXPECT_FLOAT_EQ(v[6 + i].x, aX1[i]) << i;
        EXPECT_FLOAT_EQ(v[6 + i].y, aY1[i]) << i;
        EXPECT_FLOAT_EQ(v[6 + i].u, aU1[i]) << i;
        // z is checked on the first quad only.
        EXPECT_EQ(v[i].z, 0.0f);
    }
}

TEST_F(RenderRecording, DrawTextureAppliesDrawOffsetThenWorldMatrixAndColour)
{
    bV_RenderState state;
    state.drawoffX = 4; // moves the 8x8 image to x -0..8, y -4..4 before the matrix
    // Compose takes x, y, angle, scale x and scale y: a quarter turn, doubled, then moved to (50,
    // 60).
    state.worldMatrix.Compose(50, 60, static_cast<float>(M_PI / 2), 2, 2);
    state.colorR = 0.5f;
    // Components are scaled by 255 and truncated after clamping: 0.5 gives 127.5, which becomes
    // 127.
    state.colorG = 1.5f; // clamped when converted: a component never wraps around
    state.colorB = -1.0f;
    state.alpha = 0.2f;
    m_pRender->BeginDraw();
    m_pRender->DrawTexture(m_pA, state);
    m_pRender->EndDraw();

    ASSERT_EQ(Draws().size(), 1u);
    const auto& v = Draws()[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    // Top-left (0, -4): scaled (0, -8), rotated by +90° (x' = x·cos + y·sin, y' = −x·sin + y·cos) to (−8, 0).
    EXPECT_NEAR(v[0].x, 42.0f, 1e-4);
    // The rotated (−8, 0) plus the translation (50, 60) gives (42, 60).
    EXPECT_NEAR(v[0].y, 60.0f, 1e-4);
    // Bottom-right (8, 4): scaled (16, 8), rotated to (8, −16).
    EXPECT_NEAR(v[3].x, 58.0f, 1e-4);
    // The rotated (8, −16) plus (50, 60) gives (58, 44).
    EXPECT_NEAR(v[3].y, 44.0f, 1e-4);
    // Alpha 0.2 × 255 = 51 = 0x33, red 127 = 0x7F, green 1.5 clamped to 255, blue −1 clamped to 0.
    EXPECT_EQ(v[0].color, 0x337FFF00u); // alpha 51, red 127, green 255, blue 0
}

// ToDeviceColour is static and needs no renderer state. It packs ARGB, scaling each component by
// 255, clamping it to 0..255 and truncating it.
TEST_F(RenderRecording, DeviceColourClampsEveryComponent)
{
    struct Case
    {
        float fR, fG, fB, fA;
        std::uint32_t uArgb;
    };
    // Row three gives −0.5 → 0, 0.5 → 127, 2.0 → 255 and alpha 0 → 0x00. Row four gives 0.999 ×
    // 255 = 254.7 → 0xFE, 0.004 × 255 = 1.02 → 0x01, NaN → 0 and 0.5 → 0x7F.
    const Case aCases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFFFFu},
        {1.5f, 0.0f, 0.0f, 1.0f, 0xFFFF0000u}, // 1.5 is 255, not 382's low byte 126
        {-0.5f, 0.5f, 2.0f, 0.0f, 0x00007FFFu},
        {0.999f, 0.004f, NAN, 0.5f, 0x7FFE0100u},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(bV_Render_Impl::ToDeviceColour(c.fR, c.fG, c.fB, c.fA), c.uArgb) << c.fR << " " << c.fB;
}

// Indexed draws go to the device one by one, even with the same texture and state. The plain quads
// on either side are not merged across them either, which makes four draws in all.
TEST_F(RenderRecording, IndexedDrawsAreNeverMerged)
{
    bV_VertexList vertices;
    vertices.AddVertex(0, 0, 0, 0, 1, 1, 1, 1);
    vertices.AddVertex(10, 0, 1, 0, 1, 1, 1, 1);
    vertices.AddVertex(0, 10, 0, 1, 1, 1, 1, 1);
    vertices.AddVertex(10, 10, 1, 1, 1, 1, 1, 1);
    bV_IndexList indices;
    // Two triangles that share the edge from vertex 1 to vertex 2 over the four corners.
    for (std::uint16_t i : {0, 1, 2, 3, 2, 1})
        indices.Add(i);

    m_pRender->BeginFrame();
    m_pRender->BeginDraw();
    m_pRender->DrawTexture(m_pA, At(50, 50));
    m_pRender->DrawIndexed(m_pA, vertices, indices, bV_RenderState());
    m_pRender->DrawIndexed(m_pA, vertices, indices, bV_RenderState());
    m_pRender->DrawTexture(m_pA, At(50, 50));
    m_pRender->EndDraw();

    EXPECT_EQ(bV_Render::GetNumDrawCalls(), 4);
    ASSERT_EQ(Draws().size(), 4u);
    EXPECT_FALSE(Draws()[0].indexed);
    for (int i : {1, 2})
    {
        EXPECT_TRUE(Draws()[i].indexed);
        EXPECT_EQ(Draws()[i].primitiveCount, 2u);
        // The indices reach the device unchanged, and the four vertices are not expanded to six.
        EXPECT_EQ(Draws()[i].indices, (std::vector<gpu::Index>{0, 1, 2, 3, 2, 1}));
        EXPECT_EQ(Draws()[i].vertices.size(), 4u);
    }
    EXPECT_FALSE(Draws()[3].indexed);
}

// Consecutive vertex lists with the same texture and state merge into one draw. Here a list with
// UVs up to 3 follows a clamped one, and the merged draw uses Wrap addressing.
TEST_F(RenderRecording, DrawVertexListMergesAndCarriesTheRepeatFlag)
{
    bV_VertexList clamped;
    clamped.AddVertex(0, 0, 0, 0, 1, 1, 1, 1);
    clamped.AddVertex(10, 0, 1, 0, 1, 1, 1, 1);
    clamped.AddVertex(0, 10, 0, 1, 1, 1, 1, 1);
    bV_VertexList repeated;
    repeated.AddVertex(0, 0, 0, 0, 1, 1, 1, 1);
    repeated.AddVertex(10, 0, 3, 0, 1, 1, 1, 1);
    repeated.AddVertex(0, 10, 0, 3, 1, 1, 1, 1);

    m_pRender->BeginDraw();
    m_pRender->DrawVertexList(m_pA, clamped, bV_RenderState());
    // This flush sends the first clamped list alone, so its Clamp addressing can be checked by
    // itself.
    m_pRender->Flush();
    m_pRender->DrawVertexList(m_pA, clamped, bV_RenderState());
    m_pRender->DrawVertexList(m_pA, repeated, bV_RenderState());
    m_pRender->EndDraw();

    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0].states.addressU, gpu::TextureAddress::Clamp);
    EXPECT_EQ(Draws()[0].states.addressV, gpu::TextureAddress::Clamp);
    // The second clamped list and the repeated list, one triangle each, form the merged draw.
    EXPECT_EQ(Draws()[1].primitiveCount, 2u);
    EXPECT_EQ(Draws()[1].states.addressU, gpu::TextureAddress::Wrap);
    EXPECT_EQ(Draws()[1].states.addressV, gpu::TextureAddress::Wrap);
}

TEST_F(RenderRecording, EachDrawCarriesTheRenderersFixedDeviceStates)
{
    m_pRender->BeginDraw();
    m_pRender->DrawTexture(m_pA, At(10, 10));
    m_pRender->EndDraw();

    ASSERT_EQ(Draws().size(), 1u);
    const gpu::StateBlock& s = Draws()[0].states;
    EXPECT_EQ(Draws()[0].pTexture, m_pA->GetDeviceTexture(0));
    // A null render target means the draw went to the back buffer.
    EXPECT_EQ(Draws()[0].pRenderTarget, nullptr);
    EXPECT_TRUE(s.blendEnabled);
    // With separate alpha, destination alpha always uses One and InvSrcAlpha, whatever the colour
    // blend mode is.
    EXPECT_TRUE(s.separateAlpha);
    EXPECT_EQ(s.srcBlendAlpha, gpu::BlendFactor::One);
    EXPECT_EQ(s.dstBlendAlpha, gpu::BlendFactor::InvSrcAlpha);
    EXPECT_EQ(s.magFilter, gpu::TextureFilter::Linear);
    EXPECT_EQ(s.minFilter, gpu::TextureFilter::Linear);
    EXPECT_EQ(s.colorOp, gpu::TextureOp::Modulate);
    EXPECT_EQ(s.alphaOp, gpu::TextureOp::Modulate);
    // Every vertex is shifted by half a pixel before projection.
    EXPECT_EQ(s.world, gpu::Matrix::Translation(-0.5f, -0.5f, 0.0f));
    EXPECT_EQ(s.view, gpu::Matrix::Identity());
    // The texture is unbound after the draw, so a later render-target switch never samples it.
    EXPECT_EQ(m_pDevice->GetLog().back(), "SetTexture(none)");
}

// Modes 0 and 1 both blend normally, 2 is additive, 3 and 4 multiply the destination, and 7 and −1
// fall back to normal blending.
TEST_F(RenderRecording, BlendModesSetTheirFactorPairs)
{
    struct Case
    {
        int iMode;
        gpu::BlendFactor eSrc, eDst;
    };
    const Case aCases[] = {
        {0, gpu::BlendFactor::SrcAlpha, gpu::BlendFactor::InvSrcAlpha},
        {1, gpu::BlendFactor::SrcAlpha, gpu::BlendFactor::InvSrcAlpha},
        {2, gpu::BlendFactor::SrcAlpha, gpu::BlendFactor::One},
        {3, gpu::BlendFactor::Zero, gpu::BlendFactor::InvSrcColor},
        {4, gpu::BlendFactor::Zero, gpu::BlendFactor::SrcColor},
        {7, gpu::BlendFactor::SrcAlpha, gpu::BlendFactor::InvSrcAlpha},
        {-1, gpu::BlendFactor::SrcAlpha, gpu::BlendFactor::InvSrcAlpha},
    };
    m_pRender->BeginDraw();
    for (const Case& c : aCases)
    {
        bV_RenderState state = At(10, 10);
        state.blendmode = c.iMode;
        m_pRender->DrawTexture(m_pA, state);
        // The flush after each case gives every mode its own draw, whatever the batching would do.
        m_pRender->Flush();
    }
    m_pRender->EndDraw();
    ASSERT_EQ(Draws().size(), std::size(aCases));
    for (std::size_t i = 0; i < std::size(aCases); ++i)
    {
        EXPECT_EQ(Draws()[i].states.srcBlend, aCases[i].eSrc) << aCases[i].iMode;
        EXPECT_EQ(Draws()[i].states.dstBlend, aCases[i].eDst) << aCases[i].iMode;
    }
}

// Each push intersects with the current clip. For example, {−20, 200, 300, 1000} ∩ {100, 50, 400,
// 300} has x 100..280 and y 200..350, which is {100, 200, 180, 150}. A rect without width is
// refused and not pushed. A disjoint rect is pushed and leaves an empty clip.
TEST_F(RenderRecording, ClipStackIntersectsPushedRectangles)
{
    struct Step
    {
        // bAccepted is checked only for pushes, because pops return nothing.
        bool bPush;
        bV_Rect rPush;
        bool bAccepted;
        bV_Rect rClip;
    };
    const Step aSteps[] = {
        {true, {100, 50, 400, 300}, true, {100, 50, 400, 300}},
        {true, {-20, 200, 300, 1000}, true, {100, 200, 180, 150}},
        {true, {10, 10, 0, 50}, false, {100, 200, 180, 150}}, // no width: refused
        {true, {600, 0, 50, 50}, true, {600, 200, 0, 0}},     // disjoint: pushed, empty clip
        {false, {}, true, {100, 200, 180, 150}},
        {false, {}, true, {100, 50, 400, 300}},
        {false, {}, true, {0, 0, 800, 600}},
        {false, {}, true, {0, 0, 800, 600}}, // pop of an empty stack changes nothing
    };
    // Before any push, the clip is the whole screen.
    EXPECT_TRUE(SameRect(m_pRender->GetClipRect(), bV_Rect(0, 0, kScreenW, kScreenH)));
    for (const Step& step : aSteps)
    {
        if (step.bPush)
            EXPECT_EQ(m_pRender->PushClipRect(step.rPush), step.bAccepted) << Text(step.rPush);
        else
            m_pRender->PopClipRect();
        EXPECT_TRUE(SameRect(m_pRender->GetClipRect(), step.rClip))
            << Text(m_pRender->GetClipRect()) << " expected " << Text(step.rClip);
    }
}

// Any change of the clip flushes what is queued under the clip that was current when it was
// queued. A push equal to the current clip, or a refused push, causes no flush.
TEST_F(RenderRecording, ClipChangesFlushUnderTheOldClip)
{
    m_pRender->BeginFrame();
    m_pRender->BeginDraw();
    m_pRender->DrawTexture(m_pA, At(100, 100));
    // Equal to the current clip: nothing changes, nothing is flushed.
    EXPECT_TRUE(m_pRender->PushClipRect({0, 0, kScreenW, kScreenH}));
    EXPECT_EQ(Draws().size(), 0u);
    // A refused rect changes nothing either.
    EXPECT_FALSE(m_pRender->PushClipRect({10, 10, 50, 0}));
    EXPECT_EQ(Draws().size(), 0u);

    // A smaller clip: what was queued reaches the device with the whole screen as viewport.
    EXPECT_TRUE(m_pRender->PushClipRect({10.7f, 20.2f, 300.9f, 200.5f}));
    ASSERT_EQ(Draws().size(), 1u);
    // The quad queued before the push goes out with the old whole-screen viewport.
    EXPECT_EQ(Draws()[0].states.viewport, (gpu::Viewport{0, 0, 800, 600, 0.0f, 1.0f}));

    m_pRender->DrawTexture(m_pA, At(100, 100));
    m_pRender->DrawTexture(m_pA, At(120, 100));
    m_pRender->PopClipRect();
    ASSERT_EQ(Draws().size(), 2u) << "the pop flushes the two merged draws under the inner clip";
    // Each value of the clip is rounded down.
    EXPECT_EQ(Draws()[1].states.viewport, (gpu::Viewport{10, 20, 300, 200, 0.0f, 1.0f}));
    // An orthographic map from the clip to −1..1 with y flipped. x 10 gives (20 − 320) / 300 = −1,
    // and y 20 gives (−40 + 240) / 200 = +1, so the clip's top-left maps to (−1, +1).
    const gpu::Matrix& p = Draws()[1].states.projection;
    EXPECT_FLOAT_EQ(p.m[0][0], 2.0f / 300);
    EXPECT_FLOAT_EQ(p.m[1][1], -2.0f / 200);
    EXPECT_FLOAT_EQ(p.m[2][2], 1.0f);
    EXPECT_FLOAT_EQ(p.m[3][0], (2.0f * 10 + 300) / -300);
    EXPECT_FLOAT_EQ(p.m[3][1], (2.0f * 20 + 200) / 200);
    EXPECT_FLOAT_EQ(p.m[3][3], 1.0f);

    // After the pop the clip is the screen again, so EndDraw flushes this quad with the full
    // viewport. That makes three draws in the frame.
    m_pRender->DrawTexture(m_pA, At(100, 100));
    m_pRender->EndDraw();
    ASSERT_EQ(Draws().size(), 3u);
    EXPECT_EQ(Draws()[2].states.viewport, (gpu::Viewport{0, 0, 800, 600, 0.0f, 1.0f}));
    EXPECT_EQ(bV_Render::GetNumDrawCalls(), 3);
}

// {900, 0, 100, 100} lies off the screen, so the clip has no area. The push is accepted, but
// neither the quad nor the line reaches the device, and no viewport is set.
TEST_F(RenderRecording, ClipWithoutAreaDrawsNothing)
{
    m_pRender->BeginDraw();
    ASSERT_TRUE(m_pRender->PushClipRect({900, 0, 100, 100}));
    m_pRender->DrawTexture(m_pA, At(100, 100));
    const float aWhite[3] = {1, 1, 1};
    m_pRender->DrawLine(0, 0, 0, 10, 10, 0, aWhite, bV_RenderState());
    m_pRender->EndDraw();

    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(m_pDevice->CountCalls("SetViewport"), 0u);
    // The projection divides by the clip's width and height, which are 0 here. The device's
    // projection must still hold no inf or NaN.
    for (const auto& row : m_pDevice->GetTransform(gpu::TransformKind::Projection).m)
        for (float f : row)
            EXPECT_TRUE(std::isfinite(f));
}

// A, B, A gives three batches. Before EndDraw, only the first two are flushed, each pushed out by
// the next texture change.
TEST_F(RenderRecording, DrawCallCounterRunsPerFrame)
{
    m_pRender->BeginFrame();
    m_pRender->BeginDraw();
    m_pRender->DrawTexture(m_pA, At(10, 10));
    m_pRender->DrawTexture(m_pB, At(10, 10));
    m_pRender->DrawTexture(m_pA, At(10, 10));
    EXPECT_EQ(bV_Render::GetNumDrawCalls(), 2) << "the last batch is still pending";
    m_pRender->EndDraw();
    m_pRender->EndFrame();
    // Between frames the counter keeps the last frame's total. The next BeginFrame zeroes it.
    EXPECT_EQ(bV_Render::GetNumDrawCalls(), 3) << "between frames: the last frame's total";

    m_pRender->BeginFrame();
    EXPECT_EQ(bV_Render::GetNumDrawCalls(), 0);
    m_pRender->BeginDraw();
    m_pRender->DrawTexture(m_pA, At(10, 10));
    m_pRender->EndDraw();
    m_pRender->EndFrame();
    EXPECT_EQ(bV_Render::GetNumDrawCalls(), 1);
}

// A flush outside BeginDraw and EndDraw drops the queued quad instead of drawing it.
TEST_F(RenderRecording, FlushOutsideDrawingEmptiesTheBatchWithoutDrawing)
{
    m_pRender->DrawTexture(m_pA, At(10, 10));
    m_pRender->Flush();
    EXPECT_TRUE(Draws().empty());
    m_pRender->BeginDraw();
    m_pRender->EndDraw();
    EXPECT_TRUE(Draws().empty()) << "the batch was emptied by the first flush";
}

// EndFrame empties the stack but leaves the current clip at the pushed rect. The pop then finds
// nothing to restore.
TEST_F(RenderRecording, EndFrameEmptiesTheClipStackWithoutRecomputingTheClip)
{
    m_pRender->BeginFrame();
    ASSERT_TRUE(m_pRender->PushClipRect({10, 10, 100, 100}));
    m_pRender->EndFrame();
    EXPECT_TRUE(SameRect(m_pRender->GetClipRect(), bV_Rect(10, 10, 100, 100)));
    m_pRender->PopClipRect(); // the stack is empty: nothing happens
    EXPECT_TRUE(SameRect(m_pRender->GetClipRect(), bV_Rect(10, 10, 100, 100)));
}

// Vertices take 24 bytes (120000 / 5000), so 96 bytes hold four. Indices take 2 bytes, so 8 bytes
// hold four. A buffer grows to exactly the size of the batch that overflows it.
TEST_F(RenderRecording, VertexBufferGrowsToTheLargestBatchAndIsReused)
{
    EXPECT_EQ(m_pRender->GetVertexBufferSize(), 96u);
    EXPECT_EQ(m_pRender->GetIndexBufferSize(), 8u);

    bV_VertexList big;
    for (int i = 0; i < 5000; ++i)
        big.AddVertex(static_cast<float>(i % 800), static_cast<float>(i % 600), 0, 0, 1, 1, 1, 1);
    bV_VertexList small;
    for (int i = 0; i < 10; ++i)
        small.AddVertex(static_cast<float>(i), 0, 0, 0, 1, 1, 1, 1);

    m_pRender->BeginDraw();
    m_pRender->DrawVertexList(m_pA, big, bV_RenderState());
    m_pRender->Flush();
    EXPECT_EQ(m_pRender->GetVertexBufferSize(), 120000u);
    // The log was cleared after Init, so this one creation is the buffer that grew.
    EXPECT_EQ(m_pDevice->CountCalls("CreateVertexBuffer"), 1u);

    m_pRender->DrawVertexList(m_pA, small, bV_RenderState());
    m_pRender->EndDraw();
    EXPECT_EQ(m_pRender->GetVertexBufferSize(), 120000u);
    EXPECT_EQ(m_pDevice->CountCalls("CreateVertexBuffer"), 1u) << "the small batch reuses the big buffer";
    ASSERT_EQ(Draws().size(), 2u);
    // Triangles are whole groups of three: 5000 / 3 = 1666, and the last two vertices are left
    // out.
    EXPECT_EQ(Draws()[0].primitiveCount, 1666u);
    // From 10 vertices, 9 are sent as 3 triangles and the tenth is dropped. Vertex 8 is the ninth,
    // at x 8.
    EXPECT_EQ(Draws()[1].primitiveCount, 3u);
    ASSERT_EQ(Draws()[1].vertices.size(), 9u);
    EXPECT_FLOAT_EQ(Draws()[1].vertices[8].x, 8.0f);
}

TEST_F(RenderRecording, IndexBufferGrowsLikeTheVertexBuffer)
{
    bV_VertexList vertices;
    bV_IndexList indices;
    for (int i = 0; i < 300; ++i)
    {
        vertices.AddVertex(static_cast<float>(i), 0, 0, 0, 1, 1, 1, 1);
        indices.Add(static_cast<std::uint16_t>(i));
    }
    m_pRender->BeginDraw();
    m_pRender->DrawIndexed(m_pA, vertices, indices, bV_RenderState());
    m_pRender->EndDraw();
    // 300 sixteen-bit indices take 600 bytes.
    EXPECT_EQ(m_pRender->GetIndexBufferSize(), 600u);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].indices.size(), 300u);
    EXPECT_EQ(Draws()[0].indices[299], 299);
}

TEST_F(RenderRecording, ReinitAfterReleaseStartsWithSmallBuffersAgain)
{
    bV_VertexList big;
    for (int i = 0; i < 600; ++i)
        big.AddVertex(static_cast<float>(i), 0, 0, 0, 1, 1, 1, 1);
    m_pRender->BeginDraw();
    m_pRender->DrawVertexList(m_pA, big, bV_RenderState());
    m_pRender->EndDraw();
    // 600 vertices × 24 bytes = 14400.
    ASSERT_EQ(m_pRender->GetVertexBufferSize(), 14400u);

    // A device reset: the buffers are made anew at their first size, so the next big
    // batch grows them again instead of overrunning a small buffer.
    m_pRender->Release();
    m_pRender->Init(kScreenW, kScreenH);
    EXPECT_EQ(m_pRender->GetVertexBufferSize(), 96u);
    m_pDevice->ClearLog();
    m_pRender->BeginDraw();
    m_pRender->DrawVertexList(m_pA, big, bV_RenderState());
    m_pRender->EndDraw();
    ASSERT_EQ(Draws().size(), 1u);
    // 600 / 3 = 200 triangles, drawn from a buffer that grew once more after the reset.
    EXPECT_EQ(Draws()[0].primitiveCount, 200u);
    EXPECT_EQ(m_pDevice->CountCalls("CreateVertexBuffer"), 1u);
}

// A gamma above 1 adds white at alpha 0.15, since 0.15 × 255 = 38.25 → 0x26. A gamma below 1 lays
// black at alpha 0.4 under normal blending. A gamma of exactly 1 draws nothing. The vertex colour
// keeps white RGB in both cases, so the darkening comes from the black texel.
TEST_F(RenderRecording, GammaOverlayCoversTheScreen)
{
    struct Case
    {
        float fGamma;
        bool bDraws;
        gpu::BlendFactor eDst;
        std::uint32_t uColour;
        std::uint32_t uTexel;
    };
    const Case aCases[] = {
        // White texture, additive, alpha 0.15.
        {1.5f, true, gpu::BlendFactor::One, 0x26FFFFFFu, 0xFFFFFFFFu},
        // Black texture, normal blending, alpha 0.4 (0.39999998 × 255 truncated: 101).
        {0.6f, true, gpu::BlendFactor::InvSrcAlpha, 0x65FFFFFFu, 0xFF000000u},
        {1.0f, false, gpu::BlendFactor::One, 0, 0},
    };
    for (const Case& c : aCases)
    {
        m_pDevice->ClearLog();
        // Called outside BeginDraw: the overlay makes its own draw and leaves the renderer not
        // drawing.
        m_pRender->DrawGammaOverlay(c.fGamma);
        ASSERT_EQ(Draws().size(), c.bDraws ? 1u : 0u) << c.fGamma;
        EXPECT_FALSE(m_pRender->IsDrawing());
        if (!c.bDraws)
            continue;
        const gpu::RecordedDraw& draw = Draws()[0];
        EXPECT_EQ(draw.states.srcBlend, gpu::BlendFactor::SrcAlpha);
        EXPECT_EQ(draw.states.dstBlend, c.eDst);
        ASSERT_EQ(draw.vertices.size(), 6u);
        EXPECT_EQ(draw.vertices[0].color, c.uColour) << c.fGamma;
        ASSERT_TRUE(draw.pTexture);
        EXPECT_EQ(draw.pTexture->GetWidth(), 4);
        gpu::LockedRect locked;
        // A read-only lock exposes the texel bits. memcpy reads the first texel without assuming
        // pBits is aligned, and the texture is unlocked right after.
        ASSERT_EQ(draw.pTexture->LockRect(locked, gpu::LockFlags::ReadOnly), gpu::Result::Ok);
        std::uint32_t uTexel = 0;
        std::memcpy(&uTexel, locked.pBits, sizeof(uTexel));
        draw.pTexture->UnlockRect();
        EXPECT_EQ(uTexel, c.uTexel) << c.fGamma;
        // Top-left and bottom-right corners: the 4x4 texture stretched over 800x600.
        EXPECT_FLOAT_EQ(draw.vertices[0].x, 0.0f);
        EXPECT_FLOAT_EQ(draw.vertices[0].y, 0.0f);
        EXPECT_FLOAT_EQ(draw.vertices[3].x, kScreenW);
        EXPECT_FLOAT_EQ(draw.vertices[3].y, kScreenH);
    }
}

// BeginRenderToTexture sets the clip to the target's size, whatever the screen clip stack holds.
// EndRenderToTexture flushes into the target, then restores the screen clip and the back buffer.
TEST_F(RenderRecording, RenderToTextureClipsToTheTargetAndBack)
{
    m_pRender->BeginFrame();
    m_pRender->BeginDraw();
    // The 2000x2000 rect intersected with the screen is the screen itself.
    ASSERT_TRUE(m_pRender->PushClipRect({0, 0, 2000, 2000})); // no change on screen
    m_pRender->BeginRenderToTexture(1000, 700);
    EXPECT_TRUE(m_pRender->IsRenderingToTexture());
    EXPECT_TRUE(SameRect(m_pRender->GetClipRect(), bV_Rect(0, 0, 1000, 700)));
    m_pRender->DrawTexture(m_pA, At(900, 650));
    std::shared_ptr<bV_Texture> pTarget = m_pRender->EndRenderToTexture();
    ASSERT_TRUE(pTarget);
    EXPECT_FLOAT_EQ(pTarget->GetWidth(), 1000.0f);
    EXPECT_TRUE(SameRect(m_pRender->GetClipRect(), bV_Rect(0, 0, kScreenW, kScreenH)));

    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].pRenderTarget, pTarget->GetDeviceTexture(0));
    EXPECT_EQ(Draws()[0].states.viewport, (gpu::Viewport{0, 0, 1000, 700, 0.0f, 1.0f}));
    EXPECT_EQ(m_pDevice->GetRenderTarget(), nullptr) << "the back buffer is render target 0 again";

    // The finished target is drawn like any texture, to the back buffer with the screen viewport.
    m_pRender->DrawTexture(pTarget, At(400, 300));
    m_pRender->EndDraw();
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[1].pRenderTarget, nullptr);
    EXPECT_EQ(Draws()[1].pTexture, pTarget->GetDeviceTexture(0));
    EXPECT_EQ(Draws()[1].states.viewport, (gpu::Viewport{0, 0, 800, 600, 0.0f, 1.0f}));
}

TEST_F(RenderRecording, FailedRenderTargetEndsRenderingToTextureAtOnce)
{
    // Texture rules under which the device refuses the render target. Rendering to a texture then
    // never starts, and the later draw and end have nothing to finish.
    m_pDevice->SetTextureRules({false, 0, true});
    m_pRender->BeginRenderToTexture(64, 64);
    EXPECT_FALSE(m_pRender->IsRenderingToTexture());
    m_pRender->DrawTexture(m_pA, At(10, 10));
    EXPECT_EQ(m_pRender->EndRenderToTexture(), nullptr);
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(SameRect(m_pRender->GetClipRect(), bV_Rect(0, 0, kScreenW, kScreenH)));

    // A screenshot without a render target writes nothing.
    const TempFolder scratch;
    const std::filesystem::path path = std::filesystem::path(scratch.GetPath()) / "no_target";
    // A screenshot renders through a render target too, so with these rules no file is written.
    m_pRender->SaveScreenshot(path.string());
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".jpg"));
}

// On the recording device a screenshot still yields a non-empty JPEG. Afterwards the renderer is
// no longer rendering to a texture and the back buffer is the target again.
TEST_F(RenderRecording, ScreenshotWritesTheTargetOnlyWhereItCan)
{
    const TempFolder scratch;
    const std::filesystem::path folder = scratch.GetPath();

    // Without a scene the shot is the cleared target; it still makes a file.
    m_pRender->SaveScreenshot((folder / "shot").string());
    EXPECT_TRUE(std::filesystem::exists(folder / "shot.jpg"));
    EXPECT_GT(std::filesystem::file_size(folder / "shot.jpg"), 0u);
    EXPECT_FALSE(m_pRender->IsRenderingToTexture());
    EXPECT_EQ(m_pDevice->GetRenderTarget(), nullptr);

    // A folder that does not exist: nothing is written, nothing breaks.
    m_pRender->SaveScreenshot((folder / "missing" / "shot").string());
    // The missing folder is not created.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

// The blur draws the frame into a first target, then draws nine offset copies of that target into
// a second target, which it returns.
TEST_F(RenderRecording, BlurMakesEvenSizedTargetsAndDrawsNineTaps)
{
    std::shared_ptr<bV_Texture> pSource = MakeColourTexture(301, 200, 1, 1, 1);
    ASSERT_FLOAT_EQ(pSource->GetWidth(), 302.0f) << "generated textures are even-sized";
    // A frame of odd width, so the blur rounds W up itself.
    auto pOdd = std::make_shared<TestAtlas>(pSource, std::vector<bV_Rect>{{0, 0, 301, 200}});

    // Radius 3 sets the tap offsets to ±3.
    std::shared_ptr<bV_Texture> pBlurred = m_pRender->BlurTexture(pOdd, 0, 0, 3.0f);
    ASSERT_TRUE(pBlurred);
    EXPECT_FLOAT_EQ(pBlurred->GetWidth(), 302.0f);
    EXPECT_FLOAT_EQ(pBlurred->GetHeight(), 200.0f);

    ASSERT_EQ(Draws().size(), 2u);
    // Pass 1 stretches the 301-wide frame over the 302-wide target.
    const auto& v1 = Draws()[0].vertices;
    ASSERT_EQ(v1.size(), 6u);
    EXPECT_FLOAT_EQ(v1[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v1[3].x, 302.0f);
    EXPECT_FLOAT_EQ(v1[3].y, 200.0f);
    // Pass 2: nine copies of pass 1 in one draw, into another target.
    const auto& v2 = Draws()[1].vertices;
    ASSERT_EQ(v2.size(), 54u);
    EXPECT_NE(Draws()[1].pRenderTarget, Draws()[0].pRenderTarget);
    EXPECT_EQ(Draws()[1].pTexture, Draws()[0].pRenderTarget);
    EXPECT_EQ(Draws()[1].pRenderTarget, pBlurred->GetDeviceTexture(0));
    const float aDx[9] = {0, -3, 3, -3, 3, -3, 3, 0, 0};
    const float aDy[9] = {0, -3, -3, 3, 3, 0, 0, -3, 3};
    // The centre tap is at full alpha. The four diagonal taps are at 0.2 × 255 = 51. The four on
    // the axes are at 0.1 × 255 = 25.5 → 25.
    const std::uint32_t aAlpha[9] = {255, 51, 51, 51, 51, 25, 25, 25, 25};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_FLOAT_EQ(v2[6 * i].x, aDx[i]) << i;
        EXPECT_FLOAT_EQ(v2[6 * i].y, aDy[i]) << i;
        EXPECT_EQ(v2[6 * i].color >> 24, aAlpha[i]) << i;
    }
    EXPECT_FALSE(m_pRender->IsRenderingToTexture());
    // A null source gives a null result.
    EXPECT_EQ(m_pRender->BlurTexture(nullptr, 0, 0, 3.0f), nullptr);
}

// When the device refuses a buffer at Init, one error line is logged and draws needing that buffer
// are skipped without further logging. A plain quad needs only the vertex buffer, so it still
// draws when only the index buffer is refused.
TEST_F(RenderRecording, RefusedBuffersAtInitAreLoggedAndLaterDrawsSkippedSilently)
{
    struct Case
    {
        gpu::BufferRules rules;
        const char* sLine;
        std::size_t uPlainDraws; // a plain quad needs only the vertex buffer
    };
    const Case aCases[] = {
        {{true, false}, "Error. Could not create CreateVertexBuffer.", 0},
        {{false, true}, "Error. Could not create CreateIndexBuffer.", 1},
    };
    bV_VertexList vertices;
    bV_IndexList indices;
    for (std::uint16_t i : {0, 1, 2})
    {
        // The vertices are (0, 0), (10, 0) and (20, 10): i == 2 adds 10 to y for the last one
        // only.
        vertices.AddVertex(i * 10.0f, 10.0f * (i == 2), 0, 0, 1, 1, 1, 1);
        indices.Add(i);
    }
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sLine);
        LogCapture log;
        // A device reset puts every state back to its default; a new renderer's Init
        // must set none of them now, nor make its overlay textures.
        m_pRender.reset();
        ASSERT_EQ(m_pDevice->Reset({static_cast<int>(kScreenW), static_cast<int>(kScreenH), false}), gpu::Result::Ok);
        m_pDevice->SetBufferRules(c.rules);
        m_pDevice->ClearLog();
        m_pRender = std::make_unique<bV_Render_Impl>(m_pDevice.get());
        m_pRender->Init(kScreenW, kScreenH);
        const std::vector<std::string> vLines = log.Lines();
        ASSERT_EQ(vLines.size(), 1u);
        EXPECT_NE(vLines[0].find(c.sLine), std::string::npos) << vLines[0];
        // Reset left blending at its default of off, and Init did not turn it on.
        EXPECT_FALSE(m_pDevice->GetStates().blendEnabled);
        EXPECT_EQ(m_pDevice->CountCalls("CreateTexture"), 0u) << "no overlay textures";

        m_pRender->DrawGammaOverlay(1.5f); // no white texture: nothing to draw
        EXPECT_TRUE(Draws().empty());
        m_pRender->BeginDraw();
        m_pRender->DrawTexture(m_pA, At(10, 10));
        m_pRender->DrawIndexed(m_pA, vertices, indices, bV_RenderState());
        m_pRender->EndDraw();
        EXPECT_EQ(Draws().size(), c.uPlainDraws);
        EXPECT_EQ(log.Lines().size(), 1u) << "later failures are not logged";

        // Once the device makes buffers again, they are made on demand.
        m_pDevice->SetBufferRules({});
        m_pDevice->ClearLog();
        m_pRender->BeginDraw();
        m_pRender->DrawTexture(m_pA, At(10, 10));
        m_pRender->DrawIndexed(m_pA, vertices, indices, bV_RenderState());
        m_pRender->EndDraw();
        ASSERT_EQ(Draws().size(), 2u);
        EXPECT_TRUE(Draws()[1].indexed);
    }
}

// EffectLog overrides SetShaderEffect to record each value the flush asks for. Blur above 0 wins
// over grayscale, and a negative blur counts as none.
TEST_F(RenderRecording, EachFlushAsksForTheBatchShaderEffect)
{
    // The effect is asked for before every device draw; blur wins over grayscale.
    class EffectLog : public bV_Render_Impl
    {
    public:
        using bV_Render_Impl::bV_Render_Impl;
        void SetShaderEffect(int iEffect) override { m_vEffects.push_back(iEffect); }
        std::vector<int> m_vEffects;
    };
    struct Case
    {
        float fGray, fBlur;
        int iEffect;
    };
    const Case aCases[] = {{0, 0, bV_ShaderEffect_None},
                           {1, 0, bV_ShaderEffect_Grayscale},
                           {0, 2, bV_ShaderEffect_Blur},
                           {1, 2, bV_ShaderEffect_Blur},
                           {0, -1, bV_ShaderEffect_None}};
    EffectLog render(m_pDevice.get());
    render.Init(kScreenW, kScreenH);
    render.BeginDraw();
    for (const Case& c : aCases)
    {
        bV_RenderState state = At(10, 10);
        state.grayscale = c.fGray;
        state.blurRadius = c.fBlur;
        render.DrawTexture(m_pA, state);
        // Cleared after DrawTexture, so only the calls made by this Flush are checked.
        render.m_vEffects.clear();
        render.Flush();
        EXPECT_EQ(render.m_vEffects, std::vector<int>{c.iEffect}) << c.fGray << " " << c.fBlur;
    }
    render.EndDraw();
}

// ReleaseAllRenderTargets is static and drops the device texture of every render target. The
// bV_Texture stays alive, but its device texture becomes empty.
TEST_F(RenderRecording, ReleasedRenderTargetsDrawNothingButStillCount)
{
    m_pRender->BeginRenderToTexture(32, 32);
    std::shared_ptr<bV_Texture> pTarget = m_pRender->EndRenderToTexture();
    ASSERT_TRUE(pTarget && pTarget->GetDeviceTexture(0));
    bV_Render_Impl::ReleaseAllRenderTargets();
    EXPECT_FALSE(pTarget->GetDeviceTexture(0));

    m_pDevice->ClearLog();
    m_pRender->BeginFrame();
    m_pRender->BeginDraw();
    m_pRender->DrawTexture(pTarget, At(100, 100));
    m_pRender->EndDraw();
    EXPECT_TRUE(Draws().empty()) << "without a device texture nothing is drawn, not even white";
    // The batch still counts as a draw call at its flush, though nothing reaches the device.
    EXPECT_EQ(bV_Render::GetNumDrawCalls(), 1);
}

// A line is drawn at once as a line strip without texture. The state's world matrix, blend mode
// and alpha apply to it, and it does not add to the draw-call count.
TEST_F(RenderRecording, LinesAreTransformedAndNotCounted)
{
    const float aRed[3] = {1, 0, 0};
    bV_RenderState state;
    state.alpha = 0.5f;
    state.blendmode = 2;
    state.worldMatrix.Translate(5, 7);

    // Outside BeginDraw and rendering to a texture, the line is dropped.
    m_pRender->DrawLine(0, 0, 0, 10, 10, 0, aRed, state); // neither drawing nor rendering to a texture
    EXPECT_TRUE(Draws().empty());

    m_pRender->BeginFrame();
    m_pRender->BeginDraw();
    m_pRender->DrawTexture(m_pA, At(10, 10));
    m_pRender->DrawLine(1, 2, 0, 30, 40, 0, aRed, state);
    m_pRender->EndDraw();
    ASSERT_EQ(Draws().size(), 2u) << "the line flushes the pending batch first";
    const gpu::RecordedDraw& line = Draws()[1];
    EXPECT_EQ(line.type, gpu::PrimitiveType::LineStrip);
    EXPECT_EQ(line.pTexture, nullptr);
    EXPECT_EQ(line.states.dstBlend, gpu::BlendFactor::One);
    EXPECT_EQ(line.states.magFilter, gpu::TextureFilter::Point);
    ASSERT_EQ(line.vertices.size(), 2u);
    // (1, 2) plus the translation (5, 7) gives (6, 9), and (30, 40) gives (35, 47).
    EXPECT_FLOAT_EQ(line.vertices[0].x, 6.0f);
    EXPECT_FLOAT_EQ(line.vertices[0].y, 9.0f);
    EXPECT_FLOAT_EQ(line.vertices[1].x, 35.0f);
    EXPECT_FLOAT_EQ(line.vertices[1].y, 47.0f);
    // Alpha 0.5 × 255 = 127.5 → 0x7F, and the red line colour gives 0xFF0000.
    EXPECT_EQ(line.vertices[0].color, 0x7FFF0000u);
    EXPECT_EQ(bV_Render::GetNumDrawCalls(), 1);
}
} // namespace
