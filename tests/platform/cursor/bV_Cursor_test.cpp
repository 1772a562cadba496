// The cursor manager over the host's system cursors and the recording device: which
// image a cursor gets, which system cursor the pointer shows, and where and when the
// game image is drawn.

#include "platform/cursor/bV_Cursor_Impl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/window_cursor.h"
#include "platform/cursor/CursorProbe.h"
#include "platform/engine/Brimvault.h"
#include "platform/render/RenderTestTextures.h"
#include "platform/render/bV_Render_Impl.h"
#include "support/TextureDevice.h"

using bvhost::CursorHandle;
using bvhost::SystemCursor;
namespace gpu = bvhost::gpu;

namespace
{
// Tests compare the host's current cursor with handles made here, so they rely on two loads of the
// same kind giving equal handles.
CursorHandle Shape(SystemCursor kind)
{
    return bvhost::LoadSystemCursor(kind);
}

// Each test gets a renderer over the recording device at 640 x 480, one 10 x 6 texture that every
// probe image draws, a probe maker and a cursor registered as the global. The pointer starts as
// the arrow, so a test can tell when the cursor manager changes it or hides it.
class CursorTest : public ::testing::Test
{
protected:
    CursorTest()
    {
        m_pRender = std::make_unique<bV_Render_Impl>(&m_textures.Device());
        m_pRender->Init(640.0f, 480.0f);
        m_pTexture = MakeColourTexture(10, 6, 1, 1, 1);
        m_pMaker = std::make_unique<ProbeImageMaker>(m_pTexture);
        m_pCursor = std::make_unique<bV_Cursor_Impl>();
        bV_Cursor::Set(m_pCursor.get());
        bvhost::SetCursor(Shape(SystemCursor::Arrow));
    }
    // The cursor goes first because it owns the probe images that the maker points at; the maker
    // then uninstalls itself, and the texture and renderer those images used go last.
    ~CursorTest() override
    {
        m_pCursor.reset();
        m_pMaker.reset();
        m_pTexture.reset();
        m_pRender.reset();
    }

    // An image file of the name (a stand-in: the probe maker reads nothing).
    void WriteAsset(const std::string& sPath) { m_textures.Assets().WriteAsset(sPath, "stand-in"); }

    // One frame of the renderer; the draws whose texture is the cursor image's.
    std::vector<gpu::RecordedDraw> RenderFrame(int* pCursorDraw = nullptr)
    {
        // Only this frame's draws are left in the device's record.
        m_textures.Device().ClearLog();
        m_pRender->BeginFrame();
        m_pRender->EndFrame();
        std::vector<gpu::RecordedDraw> vCursor;
        const auto& vDraws = m_textures.Device().GetDraws();
        // Only probe images draw this texture, so a draw that uses it is the cursor. pCursorDraw
        // gets that draw's index among all of the frame's draws, which lets a test check what was
        // drawn before it.
        for (size_t i = 0; i < vDraws.size(); ++i)
            if (vDraws[i].pTexture == m_pTexture->GetDeviceTexture(0))
            {
                vCursor.push_back(vDraws[i]);
                if (pCursorDraw)
                    *pCursorDraw = static_cast<int>(i);
            }
        return vCursor;
    }

    TextureDevice m_textures;
    std::unique_ptr<bV_Render_Impl> m_pRender;
    std::shared_ptr<bV_Texture> m_pTexture;
    std::unique_ptr<ProbeImageMaker> m_pMaker;
    std::unique_ptr<bV_Cursor_Impl> m_pCursor;
};

TEST_F(CursorTest, TheFilesChooseTheImage)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> vExtensions;
        const char* asked; // "" when no image is asked for
        bool bAnimated;
        bool bImage;
    };
    // An .xml or .anm file asks for an animation and a .png for a sprite; with both a .png and an
    // .xml the animation wins. A name ending in "broken" makes the maker return nothing, and such
    // an entry ends with no image and is not marked animated, even for an .anm. With no file, or
    // only a .jpg, the maker is not asked at all.
    const std::vector<Case> vCases = {
        {"an animation description", {".xml"}, "anim", true, true},
        {"a binary animation", {".anm"}, "anim", true, true},
        {"a picture", {".png"}, "spr", false, true},
        {"an animation before a picture", {".png", ".xml"}, "anim", true, true},
        {"a picture whose image cannot be made", {".png"}, "spr", false, false},
        {"an animation whose image cannot be made", {".anm"}, "anim", false, false},
        {"no file", {}, "", false, false},
        {"only a jpeg", {".jpg"}, "", false, false},
    };
    for (size_t i = 0; i < vCases.size(); ++i)
    {
        const Case& c = vCases[i];
        SCOPED_TRACE(c.name);
        // Each case gets its own name, so files written for earlier cases cannot change what this
        // one finds. The "_broken" suffix is what makes the probe maker refuse.
        const std::string sName = "assets/cursors/c" + std::to_string(i) + (c.bImage ? "" : "_broken");
        for (const char* sExtension : c.vExtensions)
            WriteAsset(sName + sExtension);
        m_pMaker->m_vAsked.clear();
        m_pCursor->Load(sName, 2);
        // Load adds an entry even when no image could be made, so after case i there are i + 1
        // entries.
        ASSERT_EQ(m_pCursor->GetCount(), static_cast<int>(i) + 1);
        const bV_Cursor::Entry& entry = m_pCursor->GetEntry(static_cast<int>(i));
        EXPECT_EQ(m_pMaker->m_vAsked, *c.asked ? std::vector<std::string>{std::string(c.asked) + " " + sName}
                                               : std::vector<std::string>{});
        EXPECT_EQ(entry.animated, c.bAnimated);
        EXPECT_EQ(entry.image != nullptr, c.bImage);
    }
    EXPECT_EQ(m_pCursor->GetCurrent(), -1) << "loading never selects";

    // c2 still has its .png from case 2, so the missing image below comes only from there being no
    // maker.
    m_pMaker.reset(); // no maker registered: the cursor goes without an image
    m_pCursor->Load("assets/cursors/c2", 2);
    EXPECT_EQ(m_pCursor->GetEntry(m_pCursor->GetCount() - 1).image, nullptr);
}

TEST_F(CursorTest, SelectTakesOnlyAnotherLoadedEntry)
{
    // With the system cursor on, selecting an entry sets the host pointer, so the pointer shows
    // whether a Select took effect.
    m_pCursor->SetSystem(true);
    for (int iKind : {4, 6, 15})
        m_pCursor->Load("assets/cursors/none", iKind);
    // With three entries, -1, 3 and 5 are all out of range: nothing is selected and the pointer
    // stays the arrow.
    for (int iIndex : {-1, 3, 5})
    {
        m_pCursor->Select(iIndex);
        EXPECT_EQ(m_pCursor->GetCurrent(), -1) << iIndex;
        EXPECT_EQ(bvhost::GetCursor(), Shape(SystemCursor::Arrow)) << iIndex;
    }
    m_pCursor->Select(1);
    EXPECT_EQ(m_pCursor->GetCurrent(), 1);
    EXPECT_EQ(bvhost::GetCursor(), Shape(SystemCursor::IBeam));

    // The host pointer is changed behind the cursor's back, so if reselecting entry 1 set the
    // pointer again it would no longer be the hand.
    bvhost::SetCursor(Shape(SystemCursor::Hand));
    m_pCursor->Select(1);
    EXPECT_EQ(bvhost::GetCursor(), Shape(SystemCursor::Hand)) << "selecting the current entry sets nothing";
    m_pCursor->Select(2);
    EXPECT_EQ(m_pCursor->GetCurrent(), 2);
    EXPECT_EQ(bvhost::GetCursor(), Shape(SystemCursor::Wait));
}

TEST_F(CursorTest, EachKindShowsItsDesktopCursor)
{
    // Kinds -1, 0 and 16 map to no desktop cursor. Several kinds the desktop lacks fall back to
    // the arrow, and 9 and 10 share SizeAll.
    const std::vector<std::pair<int, std::optional<SystemCursor>>> vKinds = {
        {-1, std::nullopt},
        {0, std::nullopt},
        {1, SystemCursor::WaitArrow},
        {2, SystemCursor::Arrow},
        {3, SystemCursor::Crosshair},
        {4, SystemCursor::Hand},
        {5, SystemCursor::Arrow}, // help: the desktop has no such pointer
        {6, SystemCursor::IBeam},
        {7, SystemCursor::Arrow}, // icon
        {8, SystemCursor::No},
        {9, SystemCursor::SizeAll},
        {10, SystemCursor::SizeAll},
        {11, SystemCursor::SizeNESW},
        {12, SystemCursor::SizeNS},
        {13, SystemCursor::SizeWE},
        {14, SystemCursor::Arrow}, // up arrow
        {15, SystemCursor::Wait},
        {16, std::nullopt},
    };
    for (const auto& [iKind, expected] : vKinds)
    {
        // A fresh cursor for each kind makes index 0 the entry just loaded, so Select(0) is never
        // a reselect that sets nothing.
        bV_Cursor_Impl cursor;
        cursor.SetSystem(true);
        cursor.Load("assets/cursors/none", iKind);
        // Clearing the pointer first tells a kind that sets nothing (the pointer stays null) apart
        // from one that maps to the arrow.
        bvhost::SetCursor(nullptr);
        cursor.Select(0);
        EXPECT_EQ(bvhost::GetCursor(), expected ? Shape(*expected) : nullptr) << "kind " << iKind;
    }
}

TEST_F(CursorTest, WhileTheGameDrawsItsCursorEverySelectAndMoveHidesThePointer)
{
    m_pCursor->Load("assets/cursors/none", 4);
    // With the system cursor off the game draws its own image; Load alone leaves the host pointer
    // as it was.
    EXPECT_EQ(bvhost::GetCursor(), Shape(SystemCursor::Arrow)) << "loading leaves the pointer alone";
    m_pCursor->SetPosition(3.0f, 4.0f);
    EXPECT_EQ(bvhost::GetCursor(), nullptr) << "the first pointer event hides it";
    EXPECT_FLOAT_EQ(m_pCursor->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(m_pCursor->GetPosition().y, 4.0f);
    // The cursor keeps a z of 0.
    EXPECT_FLOAT_EQ(m_pCursor->GetPosition().z, 0.0f);
    // A position update also marks the pointer as inside the window.
    EXPECT_FALSE(m_pCursor->IsOutside());

    // Something else shows the arrow again; both Select and the next move must hide it once more.
    bvhost::SetCursor(Shape(SystemCursor::Arrow));
    m_pCursor->Select(0);
    EXPECT_EQ(bvhost::GetCursor(), nullptr);
    bvhost::SetCursor(Shape(SystemCursor::Arrow));
    m_pCursor->SetPosition(5.0f, 6.0f);
    EXPECT_EQ(bvhost::GetCursor(), nullptr);
}

TEST_F(CursorTest, WithTheSystemCursorEveryMoveShowsTheCurrentEntrysCursor)
{
    m_pCursor->Load("assets/cursors/none", 4);
    m_pCursor->Load("assets/cursors/none", 0);
    m_pCursor->Select(0);
    EXPECT_EQ(bvhost::GetCursor(), nullptr);
    // Turning the system cursor on changes nothing at once; entry 0 (kind 4) shows its hand at the
    // next move.
    m_pCursor->SetSystem(true);
    EXPECT_EQ(bvhost::GetCursor(), nullptr) << "the pointer follows at the next event";
    m_pCursor->SetPosition(1.0f, 1.0f);
    EXPECT_EQ(bvhost::GetCursor(), Shape(SystemCursor::Hand));
    // Each move sets the entry's cursor again, over whatever was set in between.
    bvhost::SetCursor(Shape(SystemCursor::Arrow));
    m_pCursor->SetPosition(2.0f, 2.0f);
    EXPECT_EQ(bvhost::GetCursor(), Shape(SystemCursor::Hand));

    // Entry 1 is kind 0, which has no desktop cursor.
    m_pCursor->Select(1);
    EXPECT_EQ(bvhost::GetCursor(), Shape(SystemCursor::Hand)) << "an entry without a system cursor leaves it";
    m_pCursor->SetPosition(3.0f, 3.0f);
    EXPECT_EQ(bvhost::GetCursor(), nullptr) << "and the next move hides it";

    // This cursor is never registered as the global; it only shows that with nothing selected a
    // move leaves the pointer untouched.
    bV_Cursor_Impl unselected;
    unselected.SetSystem(true);
    unselected.Load("assets/cursors/none", 4);
    bvhost::SetCursor(Shape(SystemCursor::Arrow));
    unselected.SetPosition(1.0f, 1.0f);
    EXPECT_EQ(bvhost::GetCursor(), Shape(SystemCursor::Arrow)) << "nothing selected, nothing to show";
}

TEST_F(CursorTest, TheImageIsDrawnAfterTheBrightnessOverlayWithItsOriginAtThePointer)
{
    WriteAsset("assets/cursors/hand.png");
    m_pCursor->Load("assets/cursors/hand", 4);
    m_pCursor->Select(0);
    m_pCursor->SetPosition(100.0f, 50.0f);
    // A gamma above 1 makes the frame draw a brightening overlay before the cursor.
    Brimvault::GetEngine()->SetGamma(1.5f);
    int iCursorDraw = -1;
    const std::vector<gpu::RecordedDraw> vDraws = RenderFrame(&iCursorDraw);
    // Gamma is set back right after the frame, before any ASSERT below could end the test and
    // leave it at 1.5 for the tests that follow.
    Brimvault::GetEngine()->SetGamma(1.0f);
    ASSERT_EQ(vDraws.size(), 1u);
    const auto& vAll = m_textures.Device().GetDraws();
    ASSERT_EQ(vAll.size(), 2u);
    EXPECT_EQ(iCursorDraw, 1) << "the overlay first, the cursor on top of it";
    EXPECT_EQ(vAll[0].states.dstBlend, gpu::BlendFactor::One) << "the brightening overlay";
    // The 10 x 6 picture's origin is its centre.
    ASSERT_EQ(vDraws[0].vertices.size(), 6u);
    // The 10 x 6 picture is centred on the pointer at (100, 50): one corner at (100 - 5, 50 - 3) =
    // (95, 47), the opposite one at (105, 53).
    EXPECT_FLOAT_EQ(vDraws[0].vertices[0].x, 95.0f);
    EXPECT_FLOAT_EQ(vDraws[0].vertices[0].y, 47.0f);
    EXPECT_FLOAT_EQ(vDraws[0].vertices[3].x, 105.0f);
    EXPECT_FLOAT_EQ(vDraws[0].vertices[3].y, 53.0f);
}

TEST_F(CursorTest, TheImageIsDrawnOnlyWhileItIsTheCursorThePlayerSees)
{
    WriteAsset("assets/cursors/hand.png");
    struct Case
    {
        const char* name;
        std::function<void(bV_Cursor&)> steps;
        bool bDrawn;
    };
    // The image is drawn only when the selected entry has one, the pointer has come in and not
    // left, and the system cursor is off.
    const auto moveTo = [](bV_Cursor& c) { c.SetPosition(20.0f, 20.0f); };
    const std::vector<Case> vCases = {
        {"selected, pointer over the window", [&](bV_Cursor& c) { c.Select(0); moveTo(c); }, true},
        {"nothing selected", [&](bV_Cursor& c) { moveTo(c); }, false},
        {"the pointer never came in", [](bV_Cursor& c) { c.Select(0); }, false},
        {"the pointer left", [&](bV_Cursor& c) { c.Select(0); moveTo(c); c.SetOutside(); }, false},
        {"the pointer is back", [&](bV_Cursor& c) { c.Select(0); moveTo(c); c.SetOutside(); moveTo(c); }, true},
        {"the system cursor is on", [&](bV_Cursor& c) { c.SetSystem(true); c.Select(0); moveTo(c); }, false},
        {"a cursor without an image", [&](bV_Cursor& c) { c.Select(1); moveTo(c); }, false},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        // The assignment has just destroyed the previous cursor, so the global has to point at the
        // new one.
        m_pCursor = std::make_unique<bV_Cursor_Impl>();
        bV_Cursor::Set(m_pCursor.get());
        // Entry 0 gets the image from hand.png; no file was written for "none", so entry 1 has no
        // image.
        m_pCursor->Load("assets/cursors/hand", 2);
        m_pCursor->Load("assets/cursors/none", 2);
        c.steps(*m_pCursor);
        EXPECT_EQ(RenderFrame().size(), c.bDrawn ? 1u : 0u);
    }
}
} // namespace
