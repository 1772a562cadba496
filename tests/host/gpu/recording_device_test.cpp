// The recording device logs every call and keeps a copy of every draw, so renderer
// logic can be checked without a display.

#include "gpu_drawing.h"

#include "host/gpu/recording/recording_device.h"

#include <string>
#include <vector>

namespace {

using namespace gputest;
namespace gpu = bvhost::gpu;
using gpu::Result;

// Each test gets a fresh 16 by 8 recording device, so its log, draws and live-resource count start
// empty, and ReadBack of the back buffer covers 16 * 8 pixels.
class Recording : public ::testing::Test {
protected:
    std::unique_ptr<gpu::RecordingDevice> m_pDevice = gpu::CreateRecordingDevice(gpu::PresentParams{16, 8, false});
    gpu::RecordingDevice& Device() { return *m_pDevice; }
};

TEST_F(Recording, LogsEveryCallInOrderWithFailuresMarked)
{
    Device().SetBlendEnabled(true);
    Device().SetBlendFactors(gpu::BlendFactor::SrcAlpha, gpu::BlendFactor::InvSrcAlpha);
    Device().SetSeparateAlphaBlend(true);
    Device().SetAlphaBlendFactors(gpu::BlendFactor::One, gpu::BlendFactor::InvSrcAlpha);
    Device().SetSamplerFilter(gpu::TextureFilter::Linear, gpu::TextureFilter::Point);
    Device().SetSamplerAddress(gpu::TextureAddress::Wrap, gpu::TextureAddress::Clamp);
    Device().SetTextureStage(gpu::TextureOp::Modulate, gpu::TextureOp::Modulate);
    // The log writes a matrix as its 16 values in order, with the translation in the last four:
    // -0.5 -0.5 0 1.
    Device().SetTransform(gpu::TransformKind::World, gpu::Matrix::Translation(-0.5f, -0.5f, 0.0f));
    // Only the first four viewport fields reach the log line; the depth range 0 to 1 does not.
    ASSERT_EQ(Device().SetViewport(gpu::Viewport{1, 2, 3, 4, 0.0f, 1.0f}), Result::Ok);
    ASSERT_EQ(Device().Clear(0xFF000000), Result::Ok);
    ASSERT_EQ(Device().BeginScene(), Result::Ok);
    // Nothing is bound to draw from here; the refused draw still goes into the log with its result
    // after an arrow, but GetDraws stays empty.
    EXPECT_EQ(Device().DrawPrimitive(gpu::PrimitiveType::TriangleList, 0, 2), Result::InvalidCall);
    ASSERT_EQ(Device().EndScene(), Result::Ok);
    ASSERT_EQ(Device().Present(), Result::Ok);

    const std::vector<std::string> vExpected = {
        "SetBlendEnabled(true)",
        "SetBlendFactors(SrcAlpha, InvSrcAlpha)",
        "SetSeparateAlphaBlend(true)",
        "SetAlphaBlendFactors(One, InvSrcAlpha)",
        "SetSamplerFilter(Linear, Point)",
        "SetSamplerAddress(Wrap, Clamp)",
        "SetTextureStage(Modulate, Modulate)",
        "SetTransform(World, [1 0 0 0 0 1 0 0 0 0 1 0 -0.5 -0.5 0 1])",
        "SetViewport(1, 2, 3, 4)",
        "Clear(0xFF000000)",
        "BeginScene()",
        "DrawPrimitive(TriangleList, 0, 2) -> InvalidCall",
        "EndScene()",
        "Present()",
    };
    EXPECT_EQ(Device().GetLog(), vExpected);
    // CountCalls counts log entries that begin with the given text: the nine entries from
    // SetBlendEnabled through SetViewport all begin with "Set".
    EXPECT_EQ(Device().CountCalls("Set"), 9u);
    EXPECT_EQ(Device().CountCalls("DrawPrimitive"), 1u);
    EXPECT_EQ(Device().GetPresentCount(), 1);
    EXPECT_TRUE(Device().GetDraws().empty());

    // ClearLog empties only the text log; the present count and the draws are other records.
    Device().ClearLog();
    EXPECT_TRUE(Device().GetLog().empty());
}

TEST_F(Recording, KeepsEachDrawWithItsStatesSourcesAndVertices)
{
    const auto pTexture = TextureOf(Device(), 2, 2, {0, 0, 0, 0});
    const auto pTarget = TargetOf(Device(), 4, 4);
    ASSERT_EQ(Device().SetRenderTarget(pTarget), Result::Ok);
    ASSERT_EQ(Device().SetTexture(pTexture), Result::Ok);
    Device().SetBlendEnabled(true);
    Device().SetBlendFactors(gpu::BlendFactor::SrcAlpha, gpu::BlendFactor::One);
    // DrawQuad records six vertices, two triangles, and the fourth of them lands at (3, 4) with
    // the quad's colour.
    ASSERT_EQ(DrawQuad(Device(), Quad{1, 2, 3, 4, 0x80FF0000}), Result::Ok);

    // An indexed quad from vertices 2..5 of the stream.
    const auto pStream = StreamOf(Device(), {{9, 9, 0, 0, 0, 0},
                                             {9, 9, 0, 0, 0, 0},
                                             {0, 0, 0, 1, 0, 0},
                                             {1, 0, 0, 2, 0, 0},
                                             {0, 1, 0, 3, 0, 0},
                                             {1, 1, 0, 4, 0, 0}});
    // Six indices, two triangles, for the indexed draw below.
    std::shared_ptr<gpu::IndexBuffer> pIndices;
    ASSERT_EQ(Device().CreateIndexBuffer(6 * sizeof(gpu::Index), pIndices), Result::Ok);
    void* pData = nullptr;
    // Lock with offset 0 and size 0 hands back the buffer's memory for all six indices, which must
    // be unlocked before the draw reads them.
    ASSERT_EQ(pIndices->Lock(0, 0, &pData), Result::Ok);
    const gpu::Index aIndices[6] = {0, 1, 2, 3, 2, 1};
    std::copy(std::begin(aIndices), std::end(aIndices), static_cast<gpu::Index*>(pData));
    ASSERT_EQ(pIndices->Unlock(), Result::Ok);
    Device().SetIndices(pIndices);
    // Unbinding the target and texture before the second draw shows that each draw keeps what was
    // bound when it ran, while the first draw still holds pTexture and pTarget.
    ASSERT_EQ(Device().SetRenderTarget(nullptr), Result::Ok);
    ASSERT_EQ(Device().SetTexture(nullptr), Result::Ok);
    // With base 2 the record keeps four vertices counted from stream vertex 2, so indices[3] = 3
    // names stream vertex 5, whose colour field is 4.
    ASSERT_EQ(Device().DrawIndexedPrimitive(gpu::PrimitiveType::TriangleList, 2, 0, 4, 0, 2), Result::Ok);

    const std::vector<gpu::RecordedDraw>& vDraws = Device().GetDraws();
    ASSERT_EQ(vDraws.size(), 2u);
    const gpu::RecordedDraw& quad = vDraws[0];
    EXPECT_FALSE(quad.indexed);
    EXPECT_EQ(quad.primitiveCount, 2u);
    EXPECT_EQ(quad.pTexture, pTexture);
    EXPECT_EQ(quad.pRenderTarget, pTarget);
    EXPECT_TRUE(quad.states.blendEnabled);
    EXPECT_EQ(quad.states.dstBlend, gpu::BlendFactor::One);
    // Binding the 4 by 4 target set the viewport to the whole target, 0, 0, 4, 4.
    EXPECT_EQ(quad.states.viewport, (gpu::Viewport{0, 0, 4, 4, 0.0f, 1.0f}));
    ASSERT_EQ(quad.vertices.size(), 6u);
    EXPECT_EQ(quad.vertices[3].x, 3.0f);
    EXPECT_EQ(quad.vertices[3].y, 4.0f);
    EXPECT_EQ(quad.vertices[3].color, 0x80FF0000u);

    const gpu::RecordedDraw& indexed = vDraws[1];
    EXPECT_TRUE(indexed.indexed);
    EXPECT_EQ(indexed.pTexture, nullptr);
    EXPECT_EQ(indexed.pRenderTarget, nullptr);
    EXPECT_EQ(indexed.indices, std::vector<gpu::Index>(std::begin(aIndices), std::end(aIndices)));
    ASSERT_EQ(indexed.vertices.size(), 4u);
    EXPECT_EQ(indexed.vertices[indexed.indices[3]].color, 4u);
}

TEST_F(Recording, NegativeBaseVertexRecordsOnlyTheStream)
{
    // Indices 2..5 with base -2 name vertices 0..3; the slots before the stream stay empty.
    const auto pStream = StreamOf(Device(), {{0, 0, 0, 1, 0, 0}, {1, 0, 0, 2, 0, 0}, {0, 1, 0, 3, 0, 0},
                                             {1, 1, 0, 4, 0, 0}});
    std::shared_ptr<gpu::IndexBuffer> pIndices;
    ASSERT_EQ(Device().CreateIndexBuffer(6 * sizeof(gpu::Index), pIndices), Result::Ok);
    void* pData = nullptr;
    ASSERT_EQ(pIndices->Lock(0, 0, &pData), Result::Ok);
    const gpu::Index aIndices[6] = {2, 3, 4, 5, 4, 3};
    std::copy(std::begin(aIndices), std::end(aIndices), static_cast<gpu::Index*>(pData));
    ASSERT_EQ(pIndices->Unlock(), Result::Ok);
    Device().SetIndices(pIndices);
    // Base -2 maps indices 2..5 to stream vertices 0..3; the record keeps six slots, so the
    // indices stay valid, and slots 0 and 1 are left zeroed.
    ASSERT_EQ(Device().DrawIndexedPrimitive(gpu::PrimitiveType::TriangleList, -2, 2, 4, 0, 2), Result::Ok);
    // One index short of the stream start is refused, not read.
    ASSERT_EQ(Device().DrawIndexedPrimitive(gpu::PrimitiveType::TriangleList, -3, 2, 4, 0, 2), Result::InvalidCall);

    ASSERT_EQ(Device().GetDraws().size(), 1u);
    const gpu::RecordedDraw& draw = Device().GetDraws()[0];
    ASSERT_EQ(draw.vertices.size(), 6u);
    // Index 2 reads stream vertex 0, colour 1, so every colour is its index minus one.
    for (std::size_t i = 0; i < draw.indices.size(); ++i)
        EXPECT_EQ(draw.vertices[draw.indices[i]].color, draw.indices[i] - 1u) << i;
    EXPECT_EQ(draw.vertices[0].color, 0u);
    EXPECT_EQ(draw.vertices[1].color, 0u);
}

TEST_F(Recording, ClearFillsTheTargetThatReadBackReturns)
{
    const auto pTarget = TargetOf(Device(), 3, 2);
    ASSERT_EQ(Device().SetRenderTarget(pTarget), Result::Ok);
    ASSERT_EQ(Device().Clear(0x11223344), Result::Ok);
    // ReadBack copies the target into a surface; all 3 * 2 = 6 pixels hold the clear colour.
    const gpu::Surface target = ReadBack(Device(), pTarget.get());
    EXPECT_EQ(CoverageOf(target, 0x11223344, 0, 0, 3, 2).iInsideMatching, 6);
    // The back buffer was not touched.
    EXPECT_EQ(CoverageOf(ReadBack(Device(), nullptr), 0, 0, 0, 16, 8).iInsideMatching, 16 * 8);
}

TEST_F(Recording, CountsTheResourcesStillAlive)
{
    // Only resources made by this device count, and each stays counted while any shared pointer,
    // the device's own bindings included, still holds it.
    EXPECT_EQ(Device().GetLiveResourceCount(), 0);
    auto pTexture = TargetOf(Device(), 4, 4);
    std::shared_ptr<gpu::VertexBuffer> pVertices;
    ASSERT_EQ(Device().CreateVertexBuffer(96, pVertices), Result::Ok);
    std::shared_ptr<gpu::IndexBuffer> pIndices;
    ASSERT_EQ(Device().CreateIndexBuffer(8, pIndices), Result::Ok);
    EXPECT_EQ(Device().GetLiveResourceCount(), 3);
    // A bound resource stays alive while the device holds it.
    ASSERT_EQ(Device().SetTexture(pTexture), Result::Ok);
    // Dropping the test's texture pointer leaves the device's binding holding it, while the index
    // buffer goes, so 3 falls to 2.
    pTexture.reset();
    pIndices.reset();
    EXPECT_EQ(Device().GetLiveResourceCount(), 2);
    ASSERT_EQ(Device().SetTexture(nullptr), Result::Ok);
    // Unbinding releases the last holder of the texture, leaving the vertex buffer alone.
    EXPECT_EQ(Device().GetLiveResourceCount(), 1);
    // Buffer creation is logged with its byte size, so this prefix matches exactly the one 96-byte
    // vertex buffer.
    EXPECT_EQ(Device().CountCalls("CreateVertexBuffer(96)"), 1u);
}

} // namespace
