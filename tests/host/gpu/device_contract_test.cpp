// What both backends promise alike: resource creation and its test switches, locks,
// render targets and viewports, draw checks, the lost-and-reset cycle. Every test
// runs on the GL device and on the recording device.

#include "gpu_drawing.h"
#include "gpu_hosts.h"
#include "support/Display.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

using namespace gputest;
namespace gpu = bvhost::gpu;
using gpu::Result;

// Runs each test once per backend. A GL case without a display is skipped before any device is
// made, so the recording backend runs anywhere. The host is 32 x 24, which the viewport, clear and
// back-buffer checks below rely on.
class DeviceContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Gl) {
            BV_SKIP_WITHOUT_DISPLAY();
        }
        // ASSERT in SetUp ends the test at once if no device was made, so Device() is never called
        // on an empty pointer.
        m_host = MakeHost(GetParam(), 32, 24);
        ASSERT_TRUE(m_host.pDevice);
    }
    // Valid only while m_host still holds the device; ResourcesOutliveTheirDevice drops it and
    // makes no device calls afterwards.
    gpu::Device& Device() { return *m_host.pDevice; }

    DeviceHost m_host;
};

// The name generator turns each backend into a readable test name suffix.
INSTANTIATE_TEST_SUITE_P(Backends, DeviceContract, ::testing::Values(Backend::Gl, Backend::Recording),
                         [](const auto& info) { return std::string(BackendName(info.param)); });

struct RulesCase {
    const char* pName;
    gpu::TextureRules rules;
    int iWidth;
    int iHeight;
    Result eExpected;
};

TEST_P(DeviceContract, TextureCreationFollowsTheTestSwitches)
{
    // Every case sets its own rules, so none carries over from the one before. failAll gives
    // OutOfVideoMemory, while sizes the rules forbid give InvalidCall; 16385 is refused even with
    // default rules.
    const RulesCase aCases[] = {
        {"any size", {}, 300, 301, Result::Ok},
        {"zero width", {}, 0, 16, Result::InvalidCall},
        {"negative height", {}, 16, -1, Result::InvalidCall},
        {"powers of two refuse 300x301", {true, 0, false}, 300, 301, Result::InvalidCall},
        {"powers of two refuse 512x300", {true, 0, false}, 512, 300, Result::InvalidCall},
        {"powers of two take 512x512", {true, 0, false}, 512, 512, Result::Ok},
        {"powers of two take 1x2", {true, 0, false}, 1, 2, Result::Ok},
        {"maximum 64 takes 64", {false, 64, false}, 64, 64, Result::Ok},
        {"maximum 64 refuses 65 high", {false, 64, false}, 8, 65, Result::InvalidCall},
        {"fail all", {false, 0, true}, 4, 4, Result::OutOfVideoMemory},
        {"beyond the device", {}, 16385, 4, Result::InvalidCall},
    };
    for (const RulesCase& c : aCases) {
        SCOPED_TRACE(c.pName);
        Device().SetTextureRules(c.rules);
        // Both usages follow the same switches, and the texture pointer must be set exactly when
        // the result is Ok.
        for (gpu::TextureUsage eUsage : {gpu::TextureUsage::Plain, gpu::TextureUsage::RenderTarget}) {
            std::shared_ptr<gpu::Texture> pTexture;
            EXPECT_EQ(Device().CreateTexture(c.iWidth, c.iHeight, eUsage, pTexture), c.eExpected);
            EXPECT_EQ(pTexture != nullptr, c.eExpected == Result::Ok);
            if (pTexture) {
                EXPECT_EQ(pTexture->GetWidth(), c.iWidth);
                EXPECT_EQ(pTexture->GetHeight(), c.iHeight);
                EXPECT_EQ(pTexture->IsRenderTarget(), eUsage == gpu::TextureUsage::RenderTarget);
            }
        }
        // Made from pixels, a plain texture follows the same switches.
        const std::vector<std::uint8_t> vPixels(std::size_t(std::max(c.iWidth, 1)) * std::max(c.iHeight, 1) * 4);
        // The pixel buffer above raises each side to at least 1, so the zero and negative cases
        // still pass a real pointer: for 0 x 16 it holds 1 * 16 * 4 = 64 bytes, and the call must
        // fail on the size, not on a null pointer.
        std::shared_ptr<gpu::Texture> pFromPixels;
        EXPECT_EQ(Device().CreateTextureFromPixels(c.iWidth, c.iHeight, vPixels.data(), pFromPixels), c.eExpected);
        EXPECT_EQ(pFromPixels != nullptr, c.eExpected == Result::Ok);
    }
    // The limit given in the rules is the size the device then reports.
    Device().SetTextureRules(gpu::TextureRules{false, 100, false});
    EXPECT_EQ(Device().GetMaxTextureSize(), 100);
}

TEST_P(DeviceContract, TextureLocksGiveATightZeroFilledCopy)
{
    std::shared_ptr<gpu::Texture> pTexture;
    ASSERT_EQ(Device().CreateTexture(5, 3, gpu::TextureUsage::Plain, pTexture), Result::Ok);
    gpu::LockedRect locked;
    ASSERT_EQ(pTexture->LockRect(locked, gpu::LockFlags::Normal), Result::Ok);
    // 5 pixels of 4 bytes, so 20 bytes a row with no padding; the zero check covers all 60 bytes.
    EXPECT_EQ(locked.iPitch, 5 * 4);
    const auto* pBytes = static_cast<std::uint8_t*>(locked.pBits);
    EXPECT_TRUE(std::all_of(pBytes, pBytes + 5 * 4 * 3, [](std::uint8_t b) { return b == 0; }));
    gpu::LockedRect second;
    // A second lock while one is held is refused; so is an unlock with none held, below.
    EXPECT_EQ(pTexture->LockRect(second, gpu::LockFlags::ReadOnly), Result::InvalidCall);
    // Memory order blue, green, red, alpha.
    const std::uint8_t aPixel[4] = {0x11, 0x22, 0x33, 0x44};
    // Row 2 at 2 * 20 bytes, column 4 at 16 more: byte 56, the last pixel of the 5 x 3 texture.
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + 2 * locked.iPitch + 4 * 4, aPixel, 4);
    EXPECT_EQ(pTexture->UnlockRect(), Result::Ok);
    EXPECT_EQ(pTexture->UnlockRect(), Result::InvalidCall);

    ASSERT_EQ(pTexture->LockRect(locked, gpu::LockFlags::ReadOnly), Result::Ok);
    std::uint32_t uArgb = 0;
    std::memcpy(&uArgb, static_cast<std::uint8_t*>(locked.pBits) + 2 * locked.iPitch + 4 * 4, 4);
    // On a little-endian host the bytes 11 22 33 44 read back as 0x44332211, so alpha lands in the
    // top byte of the 32-bit value.
    EXPECT_EQ(uArgb, 0x44332211u);
    EXPECT_EQ(pTexture->UnlockRect(), Result::Ok);

    // A render target cannot be locked at all; its pixels come back only through
    // GetRenderTargetData.
    const auto pTarget = TargetOf(Device(), 4, 4);
    EXPECT_EQ(pTarget->LockRect(locked, gpu::LockFlags::ReadOnly), Result::InvalidCall);
    EXPECT_EQ(pTarget->UnlockRect(), Result::InvalidCall);
}

TEST_P(DeviceContract, ATextureMadeFromPixelsHoldsThemUntilALockChangesSome)
{
    // 3 x 2 pixels, rows top first, each pixel's four bytes its own.
    std::vector<std::uint8_t> vPixels(3 * 2 * 4);
    // i * 9 + 1 gives the 24 bytes distinct values from 1 to 208, none of them zero, so a
    // zero-filled copy or a shifted row would show.
    for (std::size_t i = 0; i < vPixels.size(); ++i) {
        vPixels[i] = static_cast<std::uint8_t>(i * 9 + 1);
    }
    std::shared_ptr<gpu::Texture> pTexture;
    // Null pixels are refused and the texture pointer stays empty.
    EXPECT_EQ(Device().CreateTextureFromPixels(3, 2, nullptr, pTexture), Result::InvalidCall);
    EXPECT_FALSE(pTexture);
    ASSERT_EQ(Device().CreateTextureFromPixels(3, 2, vPixels.data(), pTexture), Result::Ok);
    EXPECT_FALSE(pTexture->IsRenderTarget());

    // Copies vPixels.size() bytes straight from pBits, which holds only because the pitch is
    // tight: 3 * 4 = 12 bytes a row.
    const auto readAll = [&] {
        gpu::LockedRect locked;
        EXPECT_EQ(pTexture->LockRect(locked, gpu::LockFlags::ReadOnly), Result::Ok);
        const auto* pBytes = static_cast<const std::uint8_t*>(locked.pBits);
        std::vector<std::uint8_t> vSeen(pBytes, pBytes + vPixels.size());
        EXPECT_EQ(pTexture->UnlockRect(), Result::Ok);
        return vSeen;
    };
    EXPECT_EQ(readAll(), vPixels);

    // A writing lock that changes one pixel keeps the others.
    gpu::LockedRect locked;
    ASSERT_EQ(pTexture->LockRect(locked, gpu::LockFlags::Normal), Result::Ok);
    // Row 1 at one pitch, column 1 at 4 more bytes; in the tight layout that is bytes 16 to 19,
    // which the fill below mirrors in the expected pixels.
    std::memset(static_cast<std::uint8_t*>(locked.pBits) + locked.iPitch + 4, 0xEE, 4);
    ASSERT_EQ(pTexture->UnlockRect(), Result::Ok);
    std::fill(vPixels.begin() + 3 * 4 + 4, vPixels.begin() + 3 * 4 + 8, 0xEE);
    EXPECT_EQ(readAll(), vPixels);
}

TEST_P(DeviceContract, BufferLocksStayInsideTheBuffer)
{
    std::shared_ptr<gpu::VertexBuffer> pVertices;
    // 96 bytes hold 4 vertices here. (90, 8) ends at 98, past the end; (97, 0) starts past the
    // end; 0xFFFFFFF0 + 0x20 wraps around in 32 bits, and the lock must still be refused.
    ASSERT_EQ(Device().CreateVertexBuffer(96, pVertices), Result::Ok);
    EXPECT_EQ(pVertices->GetSize(), 96u);
    EXPECT_EQ(pVertices->GetVertexCount(), 4u);
    void* pData = nullptr;
    EXPECT_EQ(pVertices->Lock(90, 8, &pData), Result::InvalidCall);
    EXPECT_EQ(pVertices->Lock(97, 0, &pData), Result::InvalidCall);
    EXPECT_EQ(pVertices->Lock(0xFFFFFFF0u, 0x20, &pData), Result::InvalidCall);
    EXPECT_EQ(pVertices->Unlock(), Result::InvalidCall);
    ASSERT_EQ(pVertices->Lock(24, 0, &pData), Result::Ok);
    // A lock held blocks any further lock until its unlock.
    EXPECT_EQ(pVertices->Lock(0, 0, &pData), Result::InvalidCall);
    EXPECT_EQ(pVertices->Unlock(), Result::Ok);

    std::shared_ptr<gpu::IndexBuffer> pIndices;
    // 8 bytes hold 4 indices here; a zero-size buffer is refused and its pointer stays empty.
    ASSERT_EQ(Device().CreateIndexBuffer(8, pIndices), Result::Ok);
    EXPECT_EQ(pIndices->GetIndexCount(), 4u);
    std::shared_ptr<gpu::IndexBuffer> pEmpty;
    EXPECT_EQ(Device().CreateIndexBuffer(0, pEmpty), Result::InvalidCall);
    EXPECT_FALSE(pEmpty);
}

TEST_P(DeviceContract, BufferCreationFollowsTheTestSwitches)
{
    struct Case {
        gpu::BufferRules rules;
        Result eVertex;
        Result eIndex;
    };
    // Each switch fails only its own kind of buffer, and a failure gives OutOfVideoMemory, not
    // InvalidCall.
    const Case aCases[] = {
        {{false, false}, Result::Ok, Result::Ok},
        {{true, false}, Result::OutOfVideoMemory, Result::Ok},
        {{false, true}, Result::Ok, Result::OutOfVideoMemory},
        {{true, true}, Result::OutOfVideoMemory, Result::OutOfVideoMemory},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(::testing::Message() << c.rules.failVertexBuffers << c.rules.failIndexBuffers);
        Device().SetBufferRules(c.rules);
        EXPECT_EQ(Device().GetBufferRules().failIndexBuffers, c.rules.failIndexBuffers);
        std::shared_ptr<gpu::VertexBuffer> pVertices;
        std::shared_ptr<gpu::IndexBuffer> pIndices;
        EXPECT_EQ(Device().CreateVertexBuffer(96, pVertices), c.eVertex);
        EXPECT_EQ(Device().CreateIndexBuffer(8, pIndices), c.eIndex);
        EXPECT_EQ(pVertices != nullptr, c.eVertex == Result::Ok);
        EXPECT_EQ(pIndices != nullptr, c.eIndex == Result::Ok);
    }
}

TEST_P(DeviceContract, RenderTargetsSetTheViewportToTheirSize)
{
    // The device starts with a viewport over the whole 32 x 24 back buffer. Setting a target
    // replaces any viewport, even an odd one such as {-5, 3, 100, 100}, with the target's size,
    // and going back to the back buffer restores 32 x 24.
    EXPECT_EQ(Device().GetViewport(), (gpu::Viewport{0, 0, 32, 24, 0.0f, 1.0f}));
    const auto pTarget = TargetOf(Device(), 10, 6);
    ASSERT_EQ(Device().SetViewport(gpu::Viewport{-5, 3, 100, 100, 0.0f, 1.0f}), Result::Ok);
    ASSERT_EQ(Device().SetRenderTarget(pTarget), Result::Ok);
    EXPECT_EQ(Device().GetRenderTarget(), pTarget);
    EXPECT_EQ(Device().GetViewport(), (gpu::Viewport{0, 0, 10, 6, 0.0f, 1.0f}));
    ASSERT_EQ(Device().SetRenderTarget(nullptr), Result::Ok);
    EXPECT_EQ(Device().GetViewport(), (gpu::Viewport{0, 0, 32, 24, 0.0f, 1.0f}));

    std::shared_ptr<gpu::Texture> pPlain;
    ASSERT_EQ(Device().CreateTexture(4, 4, gpu::TextureUsage::Plain, pPlain), Result::Ok);
    // A plain texture is refused as a target and the current target stays the back buffer; a
    // negative width is refused as a viewport.
    EXPECT_EQ(Device().SetRenderTarget(pPlain), Result::InvalidCall);
    EXPECT_EQ(Device().GetRenderTarget(), nullptr);
    EXPECT_EQ(Device().SetViewport(gpu::Viewport{0, 0, -1, 4, 0.0f, 1.0f}), Result::InvalidCall);
}

TEST_P(DeviceContract, ReadBackNeedsASurfaceOfTheTargetSize)
{
    const auto pTarget = TargetOf(Device(), 6, 4);
    // Read-back needs a surface of exactly the target's size: 6 x 5 fails for a 6 x 4 target, 6 x
    // 4 fails for the 32 x 24 back buffer, and a plain texture fails whatever its size.
    gpu::Surface wrong(6, 5);
    EXPECT_EQ(Device().GetRenderTargetData(pTarget.get(), wrong), Result::InvalidCall);
    gpu::Surface backWrong(6, 4);
    EXPECT_EQ(Device().GetRenderTargetData(nullptr, backWrong), Result::InvalidCall);
    std::shared_ptr<gpu::Texture> pPlain;
    ASSERT_EQ(Device().CreateTexture(6, 4, gpu::TextureUsage::Plain, pPlain), Result::Ok);
    EXPECT_EQ(Device().GetRenderTargetData(pPlain.get(), backWrong), Result::InvalidCall);

    std::unique_ptr<gpu::Surface> pSurface;
    // A zero-wide surface is refused; a 6 x 4 one has a pitch of 6 * 4 = 24.
    EXPECT_EQ(Device().CreateOffscreenSurface(0, 4, pSurface), Result::InvalidCall);
    ASSERT_EQ(Device().CreateOffscreenSurface(6, 4, pSurface), Result::Ok);
    EXPECT_EQ(pSurface->GetPitch(), 24);
    EXPECT_EQ(Device().GetRenderTargetData(pTarget.get(), *pSurface), Result::Ok);
}

TEST_P(DeviceContract, ClearFillsTheWholeTargetWhateverTheViewport)
{
    const auto pTarget = TargetOf(Device(), 7, 5);
    ASSERT_EQ(Device().SetRenderTarget(pTarget), Result::Ok);
    ASSERT_EQ(Device().SetViewport(gpu::Viewport{2, 2, 2, 2, 0.0f, 1.0f}), Result::Ok);
    // The 2 x 2 viewport covers only 4 pixels, yet all 7 * 5 = 35 are expected to match, alpha
    // included: Clear ignores the viewport.
    ASSERT_EQ(Device().Clear(0x80336699), Result::Ok);
    EXPECT_EQ(CoverageOf(ReadBack(Device(), pTarget.get()), 0x80336699, 0, 0, 7, 5).iInsideMatching, 35);

    ASSERT_EQ(Device().SetRenderTarget(nullptr), Result::Ok);
    ASSERT_EQ(Device().Clear(0xFF102030), Result::Ok);
    EXPECT_EQ(CoverageOf(ReadBack(Device(), nullptr), 0xFF102030, 0, 0, 32, 24).iInsideMatching, 32 * 24);
    // The target kept its own content.
    EXPECT_EQ(ReadBack(Device(), pTarget.get()).GetPixel(6, 4), 0x80336699u);
}

TEST_P(DeviceContract, DrawsAreCheckedAgainstTheirSources)
{
    // TriangleList from 0 with 2 triangles needs all 6 vertices, so starting at 1 would need 7;
    // LineStrip with 5 lines also needs 6; a start of 0xFFFFFFFF must not wrap around into range.
    const auto pStream = StreamOf(Device(), QuadVertices(Quad{0, 0, 4, 4}));   // 6 vertices
    std::shared_ptr<gpu::IndexBuffer> pIndices;
    ASSERT_EQ(Device().CreateIndexBuffer(6 * sizeof(gpu::Index), pIndices), Result::Ok);
    void* pData = nullptr;
    ASSERT_EQ(pIndices->Lock(0, 0, &pData), Result::Ok);
    const gpu::Index aIndices[6] = {0, 1, 2, 3, 4, 5};
    std::memcpy(pData, aIndices, sizeof aIndices);
    ASSERT_EQ(pIndices->Unlock(), Result::Ok);
    Device().SetIndices(pIndices);

    using gpu::PrimitiveType;
    EXPECT_EQ(Device().DrawPrimitive(PrimitiveType::TriangleList, 0, 2), Result::Ok);
    EXPECT_EQ(Device().DrawPrimitive(PrimitiveType::TriangleList, 1, 2), Result::InvalidCall);
    EXPECT_EQ(Device().DrawPrimitive(PrimitiveType::TriangleList, 0, 0), Result::InvalidCall);
    EXPECT_EQ(Device().DrawPrimitive(PrimitiveType::LineStrip, 0, 5), Result::Ok);
    EXPECT_EQ(Device().DrawPrimitive(PrimitiveType::LineStrip, 1, 5), Result::InvalidCall);
    EXPECT_EQ(Device().DrawPrimitive(PrimitiveType::TriangleList, 0xFFFFFFFFu, 1), Result::InvalidCall);
    EXPECT_EQ(Device().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 6, 0, 2), Result::Ok);
    // With 3 as the start index, 2 triangles would read indices 3 to 8 from a buffer of 6.
    EXPECT_EQ(Device().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 6, 3, 2), Result::InvalidCall);
    // Index 5 plus base vertex 1 names a seventh vertex that the stream lacks.
    EXPECT_EQ(Device().DrawIndexedPrimitive(PrimitiveType::TriangleList, 1, 0, 6, 0, 2), Result::InvalidCall);
    // A negative base vertex is refused.
    EXPECT_EQ(Device().DrawIndexedPrimitive(PrimitiveType::TriangleList, -1, 0, 6, 0, 2), Result::InvalidCall);

    // A locked buffer is not drawn from.
    ASSERT_EQ(pStream->Lock(0, 0, &pData), Result::Ok);
    EXPECT_EQ(Device().DrawPrimitive(PrimitiveType::TriangleList, 0, 2), Result::InvalidCall);
    ASSERT_EQ(pStream->Unlock(), Result::Ok);

    // The texture being drawn into cannot be sampled at the same time.
    const auto pTarget = TargetOf(Device(), 4, 4);
    // The same texture bound as target and as sampler makes the draw fail; unbinding the texture
    // afterwards leaves the device fit to draw again.
    ASSERT_EQ(Device().SetRenderTarget(pTarget), Result::Ok);
    ASSERT_EQ(Device().SetTexture(pTarget), Result::Ok);
    EXPECT_EQ(Device().DrawPrimitive(PrimitiveType::TriangleList, 0, 2), Result::InvalidCall);
    ASSERT_EQ(Device().SetTexture(nullptr), Result::Ok);

    // With no indices bound, indexed draws fail; with no stream, every draw fails.
    Device().SetIndices(nullptr);
    EXPECT_EQ(Device().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 6, 0, 2), Result::InvalidCall);
    Device().SetStreamSource(nullptr);
    EXPECT_EQ(Device().DrawPrimitive(PrimitiveType::TriangleList, 0, 2), Result::InvalidCall);
}

TEST_P(DeviceContract, ResourcesOfAnotherDeviceAreRefused)
{
    // A second recording device: its texture and buffer are refused in every use even when this
    // device is a recording one too, so the check is by owning device, not by backend.
    const auto pOther = gpu::CreateRecordingDevice(gpu::PresentParams{8, 8, false});
    std::shared_ptr<gpu::Texture> pForeign;
    ASSERT_EQ(pOther->CreateTexture(4, 4, gpu::TextureUsage::RenderTarget, pForeign), Result::Ok);
    EXPECT_EQ(Device().SetTexture(pForeign), Result::InvalidCall);
    EXPECT_EQ(Device().SetRenderTarget(pForeign), Result::InvalidCall);
    gpu::Surface surface(4, 4);
    EXPECT_EQ(Device().GetRenderTargetData(pForeign.get(), surface), Result::InvalidCall);

    std::shared_ptr<gpu::VertexBuffer> pForeignStream;
    ASSERT_EQ(pOther->CreateVertexBuffer(6 * sizeof(gpu::Vertex), pForeignStream), Result::Ok);
    Device().SetStreamSource(pForeignStream);
    EXPECT_EQ(Device().DrawPrimitive(gpu::PrimitiveType::TriangleList, 0, 2), Result::InvalidCall);
}

TEST_P(DeviceContract, LostDeviceComesBackThroughReset)
{
    // Only a lost state can be forced; InvalidCall as the asked state is refused.
    EXPECT_EQ(Device().TestCooperativeLevel(), Result::Ok);
    EXPECT_EQ(Device().ForceCooperativeLevel(Result::InvalidCall), Result::InvalidCall);

    // While DeviceLost, Present and Reset both answer DeviceLost and the state does not move: no
    // reset can happen in this state.
    ASSERT_EQ(Device().ForceCooperativeLevel(Result::DeviceLost), Result::Ok);
    EXPECT_EQ(Device().TestCooperativeLevel(), Result::DeviceLost);
    EXPECT_EQ(Device().Present(), Result::DeviceLost);
    EXPECT_EQ(Device().Reset(gpu::PresentParams{40, 30, false}), Result::DeviceLost);
    EXPECT_EQ(Device().TestCooperativeLevel(), Result::DeviceLost);

    // In DeviceNotReset, Present still answers DeviceLost and a reset with a zero width fails
    // without changing the state; a valid reset brings the device back to Ok.
    ASSERT_EQ(Device().ForceCooperativeLevel(Result::DeviceNotReset), Result::Ok);
    EXPECT_EQ(Device().TestCooperativeLevel(), Result::DeviceNotReset);
    EXPECT_EQ(Device().Present(), Result::DeviceLost);
    EXPECT_EQ(Device().Reset(gpu::PresentParams{0, 30, false}), Result::InvalidCall);
    EXPECT_EQ(Device().TestCooperativeLevel(), Result::DeviceNotReset);
    ASSERT_EQ(Device().Reset(gpu::PresentParams{40, 30, true}), Result::Ok);
    EXPECT_EQ(Device().TestCooperativeLevel(), Result::Ok);
    EXPECT_EQ(Device().Present(), Result::Ok);
}

TEST_P(DeviceContract, AFailedResetLeavesTheDeviceNeedingOneUntilASuccess)
{
    // A reset asked for by a mode change, on a device that was fine until then.
    gpu::TextureRules refuseAll;
    // With every texture creation failing, the reset fails with OutOfVideoMemory and turns a
    // healthy device into one needing a reset; the back buffer keeps the 32 width from SetUp.
    refuseAll.failAll = true;
    Device().SetTextureRules(refuseAll);
    EXPECT_EQ(Device().Reset(gpu::PresentParams{40, 30, true}), Result::OutOfVideoMemory);
    EXPECT_EQ(Device().TestCooperativeLevel(), Result::DeviceNotReset);
    EXPECT_EQ(Device().Present(), Result::DeviceLost);
    EXPECT_EQ(Device().GetBackBufferWidth(), 32) << "the size of the last successful reset stays";

    // Lifting the rules alone does not heal the device; an invalid reset leaves it waiting, and
    // only a successful one brings it back.
    Device().SetTextureRules(gpu::TextureRules{});
    EXPECT_EQ(Device().Reset(gpu::PresentParams{0, 30, true}), Result::InvalidCall);
    EXPECT_EQ(Device().TestCooperativeLevel(), Result::DeviceNotReset);
    ASSERT_EQ(Device().Reset(gpu::PresentParams{40, 30, true}), Result::Ok);
    EXPECT_EQ(Device().TestCooperativeLevel(), Result::Ok);
    EXPECT_EQ(Device().Present(), Result::Ok);
}

TEST_P(DeviceContract, ResetGivesANewBackBufferAndDefaultStates)
{
    // States changed beforehand so the reset can be seen to drop the target, restore blending,
    // filtering and transforms, and unbind the stream made here.
    const auto pTarget = TargetOf(Device(), 4, 4);
    ASSERT_EQ(Device().SetRenderTarget(pTarget), Result::Ok);
    Device().SetBlendEnabled(true);
    Device().SetBlendFactors(gpu::BlendFactor::SrcAlpha, gpu::BlendFactor::InvSrcAlpha);
    Device().SetSamplerFilter(gpu::TextureFilter::Linear, gpu::TextureFilter::Linear);
    Device().SetTransform(gpu::TransformKind::View, gpu::Matrix::Translation(1, 2, 3));
    const auto pStream = StreamOf(Device(), QuadVertices(Quad{0, 0, 4, 4}));

    ASSERT_EQ(Device().Reset(gpu::PresentParams{40, 30, false}), Result::Ok);
    EXPECT_EQ(Device().GetBackBufferWidth(), 40);
    EXPECT_EQ(Device().GetBackBufferHeight(), 30);
    EXPECT_TRUE(Device().GetPresentParams().width == 40 && !Device().GetPresentParams().fullscreen);
    EXPECT_EQ(Device().GetRenderTarget(), nullptr);
    const gpu::StateBlock& states = Device().GetStates();
    EXPECT_FALSE(states.blendEnabled);
    EXPECT_EQ(states.srcBlend, gpu::BlendFactor::One);
    EXPECT_EQ(states.magFilter, gpu::TextureFilter::Point);
    EXPECT_EQ(Device().GetTransform(gpu::TransformKind::View), gpu::Matrix::Identity());
    EXPECT_EQ(Device().GetViewport(), (gpu::Viewport{0, 0, 40, 30, 0.0f, 1.0f}));
    // The stream source was unbound.
    EXPECT_EQ(Device().DrawPrimitive(gpu::PrimitiveType::TriangleList, 0, 2), Result::InvalidCall);

    // A 40 x 30 read-back of the back buffer succeeding shows the new size is in place.
    gpu::Surface surface(40, 30);
    EXPECT_EQ(Device().GetRenderTargetData(nullptr, surface), Result::Ok);
    // Render targets made before the reset still work.
    EXPECT_EQ(Device().SetRenderTarget(pTarget), Result::Ok);
}

// An EndScene without a BeginScene and nested BeginScene calls are all accepted.
TEST_P(DeviceContract, SceneBracketsNestHarmlessly)
{
    EXPECT_EQ(Device().EndScene(), Result::Ok);
    EXPECT_EQ(Device().BeginScene(), Result::Ok);
    EXPECT_EQ(Device().BeginScene(), Result::Ok);
    EXPECT_EQ(Device().Clear(0xFF000000), Result::Ok);
    EXPECT_EQ(Device().EndScene(), Result::Ok);
    EXPECT_EQ(Device().EndScene(), Result::Ok);
}

TEST_P(DeviceContract, ResourcesOutliveTheirDevice)
{
    // The four pixels here are given as 32-bit values; value 1 is read back below.
    auto pTexture = TextureOf(Device(), 2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF});
    auto pTarget = TargetOf(Device(), 4, 4);
    auto pStream = StreamOf(Device(), QuadVertices(Quad{0, 0, 1, 1}));
    // Device first, then window; the resources stay alive through their own shared pointers.
    m_host.pDevice.reset();
    m_host.pWindow.reset();
    // The pixels stay readable and writable; releasing last is safe.
    gpu::LockedRect locked;
    ASSERT_EQ(pTexture->LockRect(locked, gpu::LockFlags::Normal), Result::Ok);
    EXPECT_EQ(static_cast<std::uint32_t*>(locked.pBits)[1], 0xFF00FF00u);
    EXPECT_EQ(pTexture->UnlockRect(), Result::Ok);
    pTexture.reset();
    pTarget.reset();
    pStream.reset();
}

TEST(GpuResult, EveryResultHasItsOwnReadableText)
{
    std::set<std::string> texts;
    // Six results, each with text longer than 10 characters and all six different, as the set size
    // shows.
    for (Result eResult : {Result::Ok, Result::InvalidCall, Result::OutOfVideoMemory, Result::NotAvailable,
                           Result::DeviceLost, Result::DeviceNotReset}) {
        const std::string sText = gpu::ErrorText(eResult);
        EXPECT_GT(sText.size(), 10u);
        texts.insert(sText);
    }
    EXPECT_EQ(texts.size(), 6u);
    // rfind from position 0 only matches at the start, so this checks that the text begins with
    // the result's name.
    EXPECT_EQ(std::string(gpu::ErrorText(Result::DeviceLost)).rfind("DeviceLost:", 0), 0u);
    EXPECT_TRUE(gpu::Succeeded(Result::Ok));
    // DeviceNotReset counts as a failure.
    EXPECT_TRUE(gpu::Failed(Result::DeviceNotReset));
}

// Translation sits in m[3][0], so a point (x, 0, 0, 1) goes to m[0][0] * x + m[3][0]. Scale times
// translation gives 2 * 1 + 3 = 5: scale first; translation times scale gives (1 + 3) * 2 = 8,
// with m[3][0] scaled to 6.
TEST(GpuMatrix, ProductAppliesTheLeftMatrixFirst)
{
    gpu::Matrix scale = gpu::Matrix::Identity();
    scale.m[0][0] = 2.0f;
    const gpu::Matrix product = scale * gpu::Matrix::Translation(3.0f, 0.0f, 0.0f);
    // (1, 0, 0, 1) scaled to 2, then moved to 5.
    EXPECT_FLOAT_EQ(product.m[0][0] * 1.0f + product.m[3][0], 5.0f);
    const gpu::Matrix reverse = gpu::Matrix::Translation(3.0f, 0.0f, 0.0f) * scale;
    EXPECT_FLOAT_EQ(reverse.m[0][0] * 1.0f + reverse.m[3][0], 8.0f);
}

} // namespace
