/*
 * Drives the grid object end to end against a sandboxed asset store. SetUp writes grid XML files
 * and an atlas page, and MakeGrid builds a bV_Grid whose "res" property loads them. Advance feeds
 * fixed time steps through Update, and VertexRecorder catches what Draw hands to the renderer. The
 * tests check the shared parsed resource, keyframe blending with each keyframe's easing, looping
 * and one-shot ends, clamping of the frame, pausing and stopping, per-grid vertex edits, and the
 * placed, coloured and atlas-mapped corners that are drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/bV_Render.h"
#include "platform/texture/bV_Texture.h"
#include "scene/grid/bV_Grid.h"
#include "scene/grid/bV_GridRes.h"
#include "support/ImageFiles.h"
#include "support/ScriptedScene.h"
#include "support/TextureDevice.h"

namespace
{
// Four vertices of a quad in three keyframes, at 4 keyframes per second. Vertex 1
// moves x 0 -> 100 -> 200 and tu 0 -> 0.5 -> 1; keyframe 1 is reached ease-in-out
// (3), keyframe 2 ease-in (1), and keyframe 0 (when looping) linearly. The third
// triangle names a vertex no keyframe has.
std::string GridFile(int iLoop, int iKeyframes = 3)
{
    // Indexed by keyframe, so iKeyframes must not exceed 3.
    const int aInterp[3] = {0, 3, 1};
    // Only the loop flag and the keyframe count differ between the files SetUp writes. The texture
    // path is relative to the grid file's folder.
    std::string sText = R"(<grid texture="pages/flag" frame="1" loop=")" + std::to_string(iLoop) +
                        R"(" fps="4"><frames>)";
    for (int i = 0; i < iKeyframes; ++i)
    {
        const std::string sX = std::to_string(100 * i);
        // std::to_string of a double gives six decimals, so tu reads "0.000000", "0.500000" and
        // "1.000000" for i = 0, 1 and 2.
        const std::string sTu = std::to_string(0.5 * i);
        // Only vertex 1 changes between keyframes. Vertex 3 sits at x = 10 in every keyframe, and
        // the blend test uses it as a fixed point.
        sText += "<frame interp=\"" + std::to_string(aInterp[i]) + "\">" +
                 "<vertex id=\"0\" pos_x=\"-10\" pos_y=\"-10\" tu=\"0\" tv=\"0\"/>" +
                 "<vertex id=\"1\" pos_x=\"" + sX + "\" pos_y=\"-10\" tu=\"" + sTu + "\" tv=\"0\"/>" +
                 "<vertex id=\"2\" pos_x=\"-10\" pos_y=\"10\" tu=\"0\" tv=\"1\"/>" +
                 "<vertex id=\"3\" pos_x=\"10\" pos_y=\"10\" tu=\"1\" tv=\"1\"/></frame>";
    }
    // Indices 0 1 2 and 2 1 3 form the quad. The load test expects the third triangle, which names
    // vertex 7, to be dropped and logged.
    sText += R"(</frames><triangles>
        <triangle vertex_0="0" vertex_1="1" vertex_2="2"/>
        <triangle vertex_0="2" vertex_1="1" vertex_2="3"/>
        <triangle vertex_0="0" vertex_1="7" vertex_2="3"/>
      </triangles></grid>)";
    return sText;
}

// A 64 x 32 atlas page with two frames; the grids map onto frame 1.
const char* kAtlas = R"(<frametexture>
  <frame texture="flag_page" left="0" top="0" widht="16" height="16" x="8" y="8"/>
  <frame texture="flag_page" left="32" top="8" widht="32" height="16" x="16" y="8"/>
</frametexture>)";

// A renderer that keeps every vertex list a grid hands it.
class VertexRecorder : public bV_Render
{
public:
    // Lines and indexed primitives are ignored; a grid is only expected to draw through
    // DrawVertexList.
    void DrawLine(float, float, float, float, float, float, const float*, const bV_RenderState&) override {}
    void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList&, const bV_IndexList&,
                        const bV_DrawState&) override
    {
    }
    void DrawVertexList(const std::shared_ptr<bV_Texture>& pTexture, const bV_VertexList& rVertices,
                        const bV_RenderState&) override
    {
        // Copies the float array of each call, so one Draw of the quad adds one entry of six
        // corners.
        m_vDrawn.push_back(rVertices.m_vVertices);
        // Only the last texture is kept; the draw test compares it with the grid's own.
        m_pTexture = pTexture;
    }

    std::vector<std::vector<float>> m_vDrawn;
    std::shared_ptr<bV_Texture> m_pTexture;
};

class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The page image and its atlas share the base name assets/grids/pages/flag, one as png and
        // one as xml.
        m_env.Assets().WriteAsset("assets/grids/pages/flag_page.png",
                                  EncodePngFromBgra(64, 32, MakeBgra(64, 32, [](int, int) { return 0xFF3060C0u; })));
        m_env.Assets().WriteAsset("assets/grids/pages/flag.xml", kAtlas);
        m_env.Assets().WriteAsset("assets/grids/loop.xml", GridFile(1));
        m_env.Assets().WriteAsset("assets/grids/once.xml", GridFile(0));
        m_env.Assets().WriteAsset("assets/grids/single.xml", GridFile(0, 1));
    }

    // Setting "res" through SetProperties is enough to load: the tests read frames right after,
    // with no separate load call. The "name" is what end recorders report.
    std::unique_ptr<bV_Grid> MakeGrid(const std::string& sName, const std::string& sRes)
    {
        auto pGrid = std::make_unique<bV_Grid>();
        bV_DataTable properties;
        properties.SetString("name", sName);
        properties.SetString("res", sRes);
        pGrid->SetProperties(properties);
        return pGrid;
    }

    // Each call is one Update with the same step in the first two bV_FrameInfo fields. The tests
    // use 0.0625 s, a quarter of a keyframe span at 4 fps.
    static void Advance(bV_Grid& rGrid, float fDt)
    {
        rGrid.Update(bV_FrameInfo{fDt, fDt, 0.0f});
    }

    // Routes a single int through SetProperties, so the "frame" property is tested alongside
    // SetFrame.
    static void SetInt(bV_Grid& rGrid, const char* sKey, int iValue)
    {
        bV_DataTable properties;
        properties.SetInt(sKey, iValue);
        rGrid.SetProperties(properties);
    }

    TextureDevice m_env;
    ScriptedScene m_scene;
};
} // namespace

TEST_F(GridTest, LoadsTheMeshOnceAndSkipsTrianglesThatNameMissingVertices)
{
    // The two grids name the same file, one with backslashes and one with forward slashes.
    const std::unique_ptr<bV_Grid> pA = MakeGrid("flag_a", "assets\\grids\\loop");
    const std::unique_ptr<bV_Grid> pB = MakeGrid("flag_b", "assets/grids/loop");
    ASSERT_EQ(pA->GetFrames().size(), 3u);
    EXPECT_EQ(pA->GetFrames()[1].interp, 3);
    EXPECT_EQ(pA->GetFrames()[2].vertices[1].x, 200.0f);
    // The texture attribute pages/flag is joined to the grid file's folder.
    EXPECT_EQ(pA->GetTexturePath(), "assets/grids/pages/flag");
    EXPECT_EQ(pA->GetRenderState().frame, 1);
    // Shown before anything plays: the first keyframe as it is.
    ASSERT_EQ(pA->GetBlendedVertices().size(), 4u);
    EXPECT_EQ(pA->GetBlendedVertices()[1].x, 0.0f);

    // The resource is found under the slash form plus "_grd", so pA's backslash path must have
    // reached the same key.
    auto pRes = std::dynamic_pointer_cast<bV_Grid::bV_GridRes>(
        m_env.Hub().Find("assets/grids/loop_grd", bV_ResourceKind::Grid));
    ASSERT_TRUE(pRes);
    // Six indices: the triangle naming vertex 7 is left out entirely, not clamped.
    EXPECT_EQ(pRes->GetTriangles(), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_TRUE(pRes->IsLooped());
    EXPECT_EQ(pRes->GetFPS(), 4.0f);
    // Read once for both grids, so the bad triangle is reported once.
    EXPECT_EQ(m_env.Assets().LogCount("triangle 2 names vertex 7"), 1);
}

// Three cases: a missing file, truncated XML, and a root that is not grid. Each is expected to
// cache an empty resource instead of failing, so the second grid reuses it, and the missing file
// is logged once over the whole loop.
TEST_F(GridTest, AFileThatCannotBeReadLeavesAnEmptyGridCachedThatDrawsNothing)
{
    m_env.Assets().WriteAsset("assets/grids/broken.xml", "<grid texture=\"x\"");
    m_env.Assets().WriteAsset("assets/grids/other.xml", "<mesh/>");
    for (const char* sRes : {"assets/grids/missing", "assets/grids/broken", "assets/grids/other"})
    {
        SCOPED_TRACE(sRes);
        const std::unique_ptr<bV_Grid> pFirst = MakeGrid("first", sRes);
        const std::unique_ptr<bV_Grid> pSecond = MakeGrid("second", sRes);
        EXPECT_TRUE(pFirst->GetFrames().empty());
        EXPECT_TRUE(m_env.Hub().Find(std::string(sRes) + "_grd", bV_ResourceKind::Grid));
        // Play, Update, LoadGraphic and Draw must all cope with zero keyframes, and the recorder
        // must stay empty.
        pFirst->Play(bV_DataScriptFunction());
        Advance(*pFirst, 0.5f);
        pFirst->LoadGraphic();
        VertexRecorder render;
        pFirst->Draw(&render, bV_RenderState());
        EXPECT_TRUE(render.m_vDrawn.empty());
    }
    EXPECT_EQ(m_env.Assets().LogCount("file not found assets/grids/missing.xml"), 1);
}

// Play at time 0, then updates of 1/16 s: a keyframe every four updates, blended
// with the curve of the keyframe being approached; the last keyframe blends back
// into the first.
TEST_F(GridTest, BlendsKeyframesWithTheirEasingAtExactTimes)
{
    const std::unique_ptr<bV_Grid> pGrid = MakeGrid("flag", "assets/grids/loop");
    // A default script function records no end event, which the final Flush check relies on.
    pGrid->Play(bV_DataScriptFunction());
    struct Case
    {
        int iUpdates;
        int iFrame;
        float fX;
        float fTu;
    };
    // Traced for vertex 1's x: ease-in-out gives 100 * (1 - cos(pi t)) / 2, so t = 1/4 gives
    // 14.6447. Ease-in gives 100 + 100 * (1 - cos(pi t / 2)), so t = 1/4 gives 107.612. tu follows
    // the same curves scaled by 0.5, e.g. 0.0732233 and 0.538060.
    const Case aCases[] = {
        {1, 0, 14.6447f, 0.0732233f},  // ease-in-out at t = 1/4
        {2, 0, 50.0f, 0.25f},          // ease-in-out at t = 1/2
        {3, 0, 85.3553f, 0.426777f},   // ease-in-out at t = 3/4
        {4, 1, 100.0f, 0.5f},          // keyframe 1 reached
        {5, 1, 107.612f, 0.538060f},   // ease-in at t = 1/4
        {6, 1, 129.289f, 0.646447f},   // ease-in at t = 1/2
        {8, 2, 200.0f, 1.0f},          // keyframe 2 reached
        {10, 2, 100.0f, 0.5f},         // linear back towards keyframe 0 at t = 1/2
        {12, 0, 0.0f, 0.0f},           // round again
        {13, 0, 14.6447f, 0.0732233f},
    };
    // Counts the updates already applied; the inner loop only tops up to each case's count, so the
    // cases must be in rising order.
    int iDone = 0;
    for (const Case& c : aCases)
    {
        for (; iDone < c.iUpdates; ++iDone)
            Advance(*pGrid, 0.0625f);
        SCOPED_TRACE(c.iUpdates);
        EXPECT_EQ(pGrid->GetFrame(), c.iFrame);
        ASSERT_EQ(pGrid->GetBlendedVertices().size(), 4u);
        EXPECT_NEAR(pGrid->GetBlendedVertices()[1].x, c.fX, 1e-3f);
        EXPECT_NEAR(pGrid->GetBlendedVertices()[1].tu, c.fTu, 1e-5f);
        // Vertex 3 has the same x in every keyframe, so any blend must leave it at exactly 10.
        EXPECT_EQ(pGrid->GetBlendedVertices()[3].x, 10.0f);
    }
    // Looping never ends play, so no end event is flushed.
    EXPECT_TRUE(pGrid->IsPlaying());
    EXPECT_TRUE(m_scene.Flush().empty());
}

TEST_F(GridTest, AGridThatDoesNotLoopStopsOnItsLastKeyframeAndFiresOnce)
{
    struct Case
    {
        const char* sRes;
        int iUpdatesToEnd;
        int iLastFrame;
        float fLastX;
    };
    // Play is expected to last one span of 4 updates per keyframe: 12 for the three keyframes of
    // once, 4 for single. The last keyframe is held a full span before play stops.
    const Case aCases[] = {{"assets/grids/once", 12, 2, 200.0f}, {"assets/grids/single", 4, 0, 0.0f}};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sRes);
        const std::unique_ptr<bV_Grid> pGrid = MakeGrid("flag", c.sRes);
        pGrid->Play(m_scene.Recorder("end"));
        // Starts at 1, so play stops one update short of the end.
        for (int i = 1; i < c.iUpdatesToEnd; ++i)
            Advance(*pGrid, 0.0625f);
        EXPECT_TRUE(pGrid->IsPlaying());
        EXPECT_TRUE(m_scene.Flush().empty());
        Advance(*pGrid, 0.0625f);
        EXPECT_FALSE(pGrid->IsPlaying());
        EXPECT_EQ(pGrid->GetFrame(), c.iLastFrame);
        EXPECT_EQ(pGrid->GetBlendedVertices()[1].x, c.fLastX);
        // One more update; by the flush the end callback must have run exactly once, reported with
        // the grid's name.
        Advance(*pGrid, 0.0625f);
        EXPECT_EQ(m_scene.Flush(), (std::vector<std::string>{"end:flag"}));
    }
}

TEST_F(GridTest, ALongFrameStepsOneKeyframeAndTheNextUpdateStepsAgain)
{
    const std::unique_ptr<bV_Grid> pGrid = MakeGrid("flag", "assets/grids/loop");
    pGrid->Play(bV_DataScriptFunction());
    // 0.6 s is 2.4 keyframe spans, but a single update is expected to move at most one keyframe.
    Advance(*pGrid, 0.6f);
    EXPECT_EQ(pGrid->GetFrame(), 1);
    // 0.1 s overdue: the blend towards keyframe 2 stands at its end.
    EXPECT_NEAR(pGrid->GetBlendedVertices()[1].x, 200.0f, 1e-3f);
    Advance(*pGrid, 0.0625f);
    EXPECT_EQ(pGrid->GetFrame(), 2);
}

TEST_F(GridTest, FramePropertyAndSetFrameAreClampedAndPlayingRestarts)
{
    const std::unique_ptr<bV_Grid> pGrid = MakeGrid("flag", "assets/grids/loop");
    struct Case
    {
        int iValue;
        int iFrame;
    };
    // 7 clamps to the last keyframe, 2; -1 clamps to 0; 1 is kept. Vertex 1 then shows the
    // keyframe unblended at 100 * frame.
    for (const Case& c : {Case{7, 2}, Case{-1, 0}, Case{1, 1}})
    {
        SCOPED_TRACE(c.iValue);
        SetInt(*pGrid, "frame", c.iValue);
        EXPECT_EQ(pGrid->GetFrame(), c.iFrame);
        EXPECT_EQ(pGrid->GetBlendedVertices()[1].x, 100.0f * c.iFrame);
        pGrid->SetFrame(c.iValue);
        EXPECT_EQ(pGrid->GetFrame(), c.iFrame);
    }
    const std::unique_ptr<bV_Grid> pEmpty = MakeGrid("empty", "assets/grids/missing");
    // With no keyframes the frame is expected to stay 0.
    pEmpty->SetFrame(3);
    EXPECT_EQ(pEmpty->GetFrame(), 0);

    // "playing" set true starts over from the first keyframe, whatever "frame" says.
    bV_DataTable properties;
    properties.SetInt("frame", 2);
    properties.SetBool("playing", true);
    // The end trigger is read back by GetProperties and compared by its text form.
    properties.Set("endtrig", new bV_DataScriptFunction(m_scene.Recorder("end")));
    pGrid->SetProperties(properties);
    bV_DataTable written;
    pGrid->GetProperties(written, false);
    int32_t iFrame = -1;
    bool bPlaying = false;
    bV_DataScriptFunction endtrig;
    // frame reads 0 although 2 was set together with playing.
    EXPECT_TRUE(written.GetInt("frame", iFrame) && iFrame == 0);
    EXPECT_TRUE(written.GetBool("playing", bPlaying) && bPlaying);
    ASSERT_TRUE(written.GetFunction("endtrig", endtrig));
    EXPECT_EQ(endtrig.ToString(), m_scene.Recorder("end").ToString());

    // Paused grids hold their blend; 0 plays on, 1 or more pauses.
    Advance(*pGrid, 0.125f);
    pGrid->Pause(1);
    Advance(*pGrid, 0.125f);
    EXPECT_NEAR(pGrid->GetBlendedVertices()[1].x, 50.0f, 1e-3f);
    // Pause(0) resumes, and the next 0.125 s completes the span, reaching keyframe 1.
    pGrid->Pause(0);
    Advance(*pGrid, 0.125f);
    EXPECT_EQ(pGrid->GetFrame(), 1);
    // Stopping shows the current keyframe unblended.
    Advance(*pGrid, 0.125f);
    pGrid->Stop();
    EXPECT_EQ(pGrid->GetBlendedVertices()[1].x, 100.0f);
}

TEST_F(GridTest, SetVertexChangesOnlyThisGridsOwnKeyframes)
{
    const std::unique_ptr<bV_Grid> pGrid = MakeGrid("flag_a", "assets/grids/loop");
    const std::unique_ptr<bV_Grid> pOther = MakeGrid("flag_b", "assets/grids/loop");
    bV_DataTable values;
    // Mixed kinds: a float, an int for tv, a string for tu, and pos_z. The checks expect tv to
    // read 2.0, tu to parse to 0.75 and z to stay 0.
    values.SetFloat("pos_x", 33.0f);
    values.SetInt("tv", 2);
    values.SetFloat("pos_z", 9.0f);
    values.SetString("tu", "0.75");
    pGrid->SetVertex(0, 1, values);
    // These frame and vertex indices lie outside the 3 keyframes and 4 vertices. They come after
    // the valid call, and the checks below still expect its values.
    for (const auto& [iFrame, iVertex] : {std::pair{3, 1}, std::pair{-1, 1}, std::pair{0, 4}, std::pair{0, -1}})
        pGrid->SetVertex(iFrame, iVertex, values);

    const SGridVertex& changed = pGrid->GetFrames()[0].vertices[1];
    EXPECT_EQ(changed.x, 33.0f);
    EXPECT_EQ(changed.y, -10.0f);
    EXPECT_EQ(changed.z, 0.0f);
    EXPECT_EQ(changed.tu, 0.75f);
    EXPECT_EQ(changed.tv, 2.0f);
    EXPECT_EQ(pGrid->GetFrames()[0].vertices[0].x, -10.0f);
    // The other grid of the same file still reads 0: each grid edits its own copy of the
    // keyframes.
    EXPECT_EQ(pOther->GetFrames()[0].vertices[1].x, 0.0f);
    // The change shows at the next update.
    Advance(*pGrid, 0.0625f);
    EXPECT_EQ(pGrid->GetBlendedVertices()[1].x, 33.0f);
}

TEST_F(GridTest, DrawsEachTriangleCornerPlacedAndMappedIntoTheAtlasFrame)
{
    const std::unique_ptr<bV_Grid> pGrid = MakeGrid("flag", "assets/grids/loop");
    bV_DataTable properties;
    // Traced: x = 100 + 2 * vx and y = 50 + vy. So vertex 0 at (-10, -10) lands at (80, 40), and
    // vertex 3 at (10, 10) at (120, 60).
    properties.SetFloat("pos_x", 100.0f);
    properties.SetFloat("pos_y", 50.0f);
    properties.SetFloat("scale_x", 2.0f);
    properties.SetFloat("alp", 0.5f);
    properties.SetFloat("color_g", 0.25f);
    pGrid->SetProperties(properties);
    pGrid->LoadGraphic();
    ASSERT_TRUE(pGrid->GetTexture());
    const bV_Rect uv = pGrid->GetTexture()->GetFrameUV(1);
    // Frame 1 of the atlas starts at left 32, so its U origin must be above 0.
    ASSERT_GT(uv.x, 0.0f);

    VertexRecorder render;
    pGrid->Draw(&render, bV_RenderState());
    ASSERT_EQ(render.m_vDrawn.size(), 1u);
    EXPECT_EQ(render.m_pTexture, pGrid->GetTexture());
    const std::vector<float>& vDrawn = render.m_vDrawn[0];
    // With the bad triangle dropped, two triangles give six corners.
    ASSERT_EQ(vDrawn.size(), 6u * bV_VertexList::kFloatsPerVertex);
    // Corners in triangle order 0 1 2, 2 1 3: x, y, u, v of each.
    const float aExpected[6][4] = {{80, 40, 0, 0}, {100, 40, 0, 0}, {80, 60, 0, 1},
                                   {80, 60, 0, 1}, {100, 40, 0, 0}, {120, 60, 1, 1}};
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const float* pCorner = &vDrawn[i * bV_VertexList::kFloatsPerVertex];
        EXPECT_FLOAT_EQ(pCorner[0], aExpected[i][0]);
        EXPECT_FLOAT_EQ(pCorner[1], aExpected[i][1]);
        // tu and tv are mapped into the frame's rectangle: u = uv.x + tu * uv.w, v = uv.y + tv *
        // uv.h.
        EXPECT_FLOAT_EQ(pCorner[2], uv.x + aExpected[i][2] * uv.w);
        EXPECT_FLOAT_EQ(pCorner[3], uv.y + aExpected[i][3] * uv.h);
        // Float 4 stays 1, float 5 carries color_g and float 7 carries alp; float 6 is not
        // checked.
        EXPECT_EQ(pCorner[4], 1.0f);
        EXPECT_EQ(pCorner[5], 0.25f);
        EXPECT_EQ(pCorner[7], 0.5f);
    }

    // Another texture, and the graphics gone: nothing is drawn without one.
    m_env.Assets().WriteAsset("assets/grids/cloth.png",
                              EncodePngFromBgra(8, 8, MakeBgra(8, 8, [](int, int) { return 0xFFFFFFFFu; })));
    // A plain image with no atlas; the expected width is 8, the image's own size.
    pGrid->SetTexturePath("assets/grids/cloth");
    ASSERT_TRUE(pGrid->GetTexture());
    EXPECT_EQ(pGrid->GetTexture()->GetWidth(), 8.0f);
    pGrid->UnloadGraphic();
    EXPECT_FALSE(pGrid->GetTexture());
    pGrid->Draw(&render, bV_RenderState());
    // After UnloadGraphic there is no texture, so Draw adds nothing and one entry remains.
    EXPECT_EQ(render.m_vDrawn.size(), 1u);
}
