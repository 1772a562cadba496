// The cursor's images as the engine makes them: sprites from pictures and animations
// that play "DoAnim", drawn through the renderer on the recording device; and the
// sample game's own cursors.

#include "assembly/CursorImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/math/bV_FrameInfo.h"
#include "platform/cursor/bV_Cursor_Impl.h"
#include "platform/render/bV_Render_Impl.h"
#include "support/ImageFiles.h"
#include "support/TextureDevice.h"

namespace gpu = bvhost::gpu;

namespace
{
// Where a drawn quad lies: its top-left and bottom-right corners.
struct Quad
{
    // In the renderer's pixels, for a 640×480 screen.
    float left, top, right, bottom;
};

class CursorImagesTest : public ::testing::Test
{
protected:
    CursorImagesTest()
    {
        // Installs the cursor image maker that the destructor removes again, so no later test sees
        // it.
        RegisterCursorImages();
        m_pRender = std::make_unique<bV_Render_Impl>(&m_textures.Device());
        m_pRender->Init(640.0f, 480.0f);
        m_pCursor = std::make_unique<bV_Cursor_Impl>();
        // The renderer draws the cursor through this global, so it has to be set before any frame
        // is rendered.
        bV_Cursor::Set(m_pCursor.get());
    }
    ~CursorImagesTest() override
    {
        // The cursor goes before the renderer, in the reverse of the order they were made.
        m_pCursor.reset();
        m_pRender.reset();
        SetCursorImageMaker(nullptr);
    }

    void WritePng(const std::string& sPath, int iWidth, int iHeight)
    {
        // Every pixel has the same opaque colour, so only the size of the image matters.
        m_textures.Assets().WriteAsset(sPath, EncodePngFromBgra(iWidth, iHeight, MakeBgra(iWidth, iHeight, [](int, int) {
                                                                    return 0xFF336699u;
                                                                })));
    }

    // The quads of one rendered frame (at brightness 1 only the cursor draws).
    std::vector<Quad> RenderFrame()
    {
        // Clearing the log first keeps the draws of earlier frames out of the result.
        m_textures.Device().ClearLog();
        m_pRender->BeginFrame();
        m_pRender->EndFrame();
        std::vector<Quad> vQuads;
        // Each quad is six vertices; vertex 0 gives the top-left corner and vertex 3 the
        // bottom-right; an incomplete set at the end is dropped.
        for (const gpu::RecordedDraw& draw : m_textures.Device().GetDraws())
            for (size_t i = 0; i + 5 < draw.vertices.size(); i += 6)
                vQuads.push_back({draw.vertices[i].x, draw.vertices[i].y, draw.vertices[i + 3].x, draw.vertices[i + 3].y});
        return vQuads;
    }

    void Step(float fDt)
    {
        bV_Drawable* pImage = m_pCursor->GetAnimatedImage();
        // A failed ASSERT returns from Step only; the test keeps running.
        ASSERT_NE(pImage, nullptr);
        pImage->Update(bV_FrameInfo(fDt, fDt, 0.0f));
    }

    TextureDevice m_textures;
    std::unique_ptr<bV_Render_Impl> m_pRender;
    std::unique_ptr<bV_Cursor_Impl> m_pCursor;
};

void ExpectQuad(const std::vector<Quad>& vQuads, const Quad& expected)
{
    // Exactly one quad, the cursor's, or nothing else is checked.
    ASSERT_EQ(vQuads.size(), 1u);
    EXPECT_FLOAT_EQ(vQuads[0].left, expected.left);
    EXPECT_FLOAT_EQ(vQuads[0].top, expected.top);
    EXPECT_FLOAT_EQ(vQuads[0].right, expected.right);
    EXPECT_FLOAT_EQ(vQuads[0].bottom, expected.bottom);
}

TEST_F(CursorImagesTest, APictureIsDrawnCentredOnThePointer)
{
    WritePng("assets/cursors/pointer.png", 20, 12);
    m_pCursor->Load("assets/cursors/pointer", 2);
    ASSERT_NE(m_pCursor->GetEntry(0).image, nullptr);
    EXPECT_FALSE(m_pCursor->GetEntry(0).animated);
    m_pCursor->Select(0);
    m_pCursor->SetPosition(40.0f, 30.0f);
    // A 20×12 picture centred on (40, 30) runs from 40−10 to 40+10 across and from 30−6 to 30+6
    // down.
    ExpectQuad(RenderFrame(), {30.0f, 24.0f, 50.0f, 36.0f});
}

TEST_F(CursorImagesTest, AnAnimationPlaysItsDoAnimFunctionFromItsOrigin)
{
    // Frame n of the atlas is 8 (n + 1) pixels square with its origin at the top-left.
    WritePng("assets/cursors/spin_page.png", 64, 32);
    m_textures.Assets().WriteAsset("assets/cursors/spin_atlas.xml", R"(<frametexture>
  <frame texture="spin_page" left="0" top="0" widht="8" height="8"/>
  <frame texture="spin_page" left="8" top="0" widht="16" height="16"/>
  <frame texture="spin_page" left="24" top="0" widht="24" height="24"/>
</frametexture>)");
    // "Other" comes first, so the 24-pixel frame would show if the first function were played
    // instead of DoAnim.
    m_textures.Assets().WriteAsset("assets/cursors/spin.xml", R"(<animation type="frame" frame_texture="spin_atlas">
  <function name="Other" frametime="100" loop="1"><frame idx="2"/></function>
  <function name="DoAnim" frametime="100" loop="1"><frame idx="0"/><frame idx="1"/></function>
</animation>)");
    m_pCursor->Load("assets/cursors/spin", 15);
    ASSERT_TRUE(m_pCursor->GetEntry(0).animated);
    m_pCursor->Select(0);
    m_pCursor->SetPosition(100.0f, 200.0f);

    // Frame 0 is 8 pixels with its origin at the top-left, so it reaches from (100, 200) to (108,
    // 208).
    ExpectQuad(RenderFrame(), {100.0f, 200.0f, 108.0f, 208.0f});
    Step(0.1f);
    // 0.1 s equals the 100 ms frame time, so frame 1 shows: 16 pixels, out to (116, 216).
    ExpectQuad(RenderFrame(), {100.0f, 200.0f, 116.0f, 216.0f});
    Step(0.1f); // and round again
    ExpectQuad(RenderFrame(), {100.0f, 200.0f, 108.0f, 208.0f});
}

TEST_F(CursorImagesTest, TheSampleGamesCursorsArePictureAndAnimation)
{
    // The real cursor files from the source tree are copied into the test's asset store.
    const std::string sSource = std::string(BV_SOURCE_DIR) + "/assets/cursors/";
    for (const char* sFile : {"pointer.png", "wheel.xml", "wheel_atlas.xml", "wheel_page.png"})
    {
        const std::vector<uint8_t> vBytes = ReadFileBytes(sSource + sFile);
        ASSERT_FALSE(vBytes.empty()) << sFile;
        m_textures.Assets().WriteAsset(std::string("assets/cursors/") + sFile, vBytes);
    }
    m_pCursor->Load("assets/cursors/pointer", 2);
    m_pCursor->Load("assets/cursors/wheel", 15);
    EXPECT_FALSE(m_pCursor->GetEntry(0).animated);
    EXPECT_TRUE(m_pCursor->GetEntry(1).animated);

    // The pointer's tip is the picture's centre, so the arrow lies right of and below it.
    m_pCursor->Select(0);
    m_pCursor->SetPosition(300.0f, 200.0f);
    const std::vector<Quad> vPointer = RenderFrame();
    ASSERT_EQ(vPointer.size(), 1u);
    // left + right = 600 puts the centre at x = 300, the pointer's position.
    EXPECT_FLOAT_EQ(vPointer[0].left + vPointer[0].right, 600.0f);
    EXPECT_FLOAT_EQ(vPointer[0].top + vPointer[0].bottom, 400.0f);

    // The wheel turns about the pointer: its frames stay centred on it and change.
    m_pCursor->Select(1);
    std::vector<float> vFirstU;
    // Sixty steps of 1/60 s play one second; each frame's first texture coordinate u is recorded.
    for (int i = 0; i < 60; ++i)
    {
        const std::vector<Quad> vWheel = RenderFrame();
        ASSERT_FALSE(vWheel.empty());
        EXPECT_FLOAT_EQ(vWheel[0].left + vWheel[0].right, 600.0f);
        EXPECT_FLOAT_EQ(vWheel[0].top + vWheel[0].bottom, 400.0f);
        vFirstU.push_back(m_textures.Device().GetDraws()[0].vertices[0].u);
        Step(1.0f / 60.0f);
    }
    std::sort(vFirstU.begin(), vFirstU.end());
    // After sorting, unique counts the distinct u values; at least four means at least four
    // different frames were drawn.
    EXPECT_GE(std::unique(vFirstU.begin(), vFirstU.end()) - vFirstU.begin(), 4) << "a second shows several frames";
}
} // namespace
