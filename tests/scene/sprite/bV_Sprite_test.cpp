/*
 * Exercises bV_Sprite against an atlas and a plain image that the fixture writes as assets. The
 * tests cover hit testing on opaque pixels or on an input rect of the sprite's own, drawing
 * through a recording device, the automatic input rect once graphics load, and the frame
 * property's conversions. A sprite gets its texture from the hub only while it sits under the
 * scene's origin. Parked under storage it has none, and its rects are empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/sprite/bV_Sprite.h"
#include "support/TextureDrawRecorder.h"
#include "support/ImageFiles.h"
#include "support/ScriptedScene.h"
#include "support/TextureDevice.h"

namespace
{
// An atlas of two 8 x 8 frames centred on their origins: in frame 0 only the left
// half is opaque, in frame 1 only the top half. A plain 6 x 4 image beside it.
const char* const kAtlas = "assets/pics/items";
const char* const kPlain = "assets/pics/dot";

class SpriteTest : public ::testing::Test
{
protected:
    SpriteTest()
    {
        m_env.Assets().WriteAsset(std::string(kAtlas) + "_page.png",
                                  EncodePngFromBgra(16, 8, MakeBgra(16, 8, [](int x, int y) {
                                      // Columns 0..7 hold frame 0, opaque where x < 4. Columns
                                      // 8..15 hold frame 1, opaque where y < 4.
                                      const bool bOpaque = x < 8 ? x < 4 : y < 4;
                                      return bOpaque ? 0xFFC02020u : 0x00000000u;
                                  })));
        // Each frame's x and y put its origin at the frame's centre, so an 8 x 8 frame spans -4..4
        // on both local axes.
        m_env.Assets().WriteAsset(std::string(kAtlas) + ".xml", R"(<frametexture>
  <frame texture="items_page" left="0" top="0" widht="8" height="8" x="4" y="4"/>
  <frame texture="items_page" left="8" top="0" widht="8" height="8" x="4" y="4"/>
</frametexture>)");
        m_env.Assets().WriteAsset(std::string(kPlain) + ".png",
                                  EncodePngFromBgra(6, 4, MakeBgra(6, 4, [](int, int) { return 0xFF2020C0u; })));
    }

    // A sprite of the resource in the drawn scene, at (100, 100) and twice its size.
    bV_Sprite* AddSprite(const std::string& sName, const std::string& sRes, int iFrame)
    {
        auto* pSprite = new bV_Sprite(sName);
        bV_DataTable properties;
        properties.SetString("res", sRes);
        properties.SetInt("frame", iFrame);
        properties.SetFloat("pos_x", 100.0f);
        properties.SetFloat("pos_y", 100.0f);
        properties.SetFloat("scale_x", 2.0f);
        properties.SetFloat("scale_y", 2.0f);
        // All properties are set in one call before the sprite joins the scene.
        pSprite->SetProperties(properties);
        // Adding it under the drawn root is the step that loads its texture.
        m_scripts.Scene().GetOrigin()->AddChild(pSprite);
        return pSprite;
    }

    bV_Object* PickAt(float fX, float fY)
    {
        // Picks from the origin down with a pointer-down at the point. It returns the object hit,
        // or null.
        return m_scripts.Scene().GetOrigin()->Pick(PointerDownAt(fX, fY), nullptr, bV_RenderState());
    }

    TextureDevice m_env;  // outlives the scene, whose sprites hold textures of its hub
    ScriptedScene m_scripts;
};

void ExpectRect(const bV_Rect& seen, const bV_Rect& expected, const std::string& sWhat)
{
    EXPECT_FLOAT_EQ(seen.x, expected.x) << sWhat;
    EXPECT_FLOAT_EQ(seen.y, expected.y) << sWhat;
    EXPECT_FLOAT_EQ(seen.w, expected.w) << sWhat;
    EXPECT_FLOAT_EQ(seen.h, expected.h) << sWhat;
}
} // namespace

// The frame on screen covers 92..108 on both axes.
TEST_F(SpriteTest, HitsOnlyOpaquePixelsOfItsFrameUnlessItHasAnInputRectOfItsOwn)
{
    // At scale 2 a screen point maps to frame pixel (p - 100) / 2 + 4. So 95 gives 1.5, in frame
    // 0's opaque left half, and 105 gives 6.5, in its clear right half.
    const struct
    {
        const char* pWhat;
        int iFrame;
        std::optional<bV_Rect> inputRect;
        float fX;
        float fY;
        bool bHit;
    } aCases[] = {
        {"opaque left half of frame 0", 0, std::nullopt, 95.0f, 100.0f, true},
        {"transparent right half of frame 0", 0, std::nullopt, 105.0f, 100.0f, false},
        {"beside the frame", 0, std::nullopt, 110.0f, 95.0f, false},
        {"opaque top half of frame 1", 1, std::nullopt, 105.0f, 95.0f, true},
        {"transparent bottom half of frame 1", 1, std::nullopt, 95.0f, 105.0f, false},
        {"own rect over a transparent pixel", 0, bV_Rect(-4, -4, 8, 8), 105.0f, 100.0f, true},
        {"own rect, an opaque pixel outside it", 0, bV_Rect(-4, -4, 1, 8), 95.0f, 100.0f, false},
    };
    for (const auto& c : aCases)
    {
        bV_Sprite* pSprite = AddSprite("item", kAtlas, c.iFrame);
        // An own rect takes the place of the pixel test. (-4, -4, 8, 8) accepts 105 even though
        // that pixel is clear. (-4, -4, 1, 8) covers only local x -4..-3, so it misses 95, which
        // maps to -2.5.
        if (c.inputRect)
        {
            bV_DataTable rect;
            rect.SetBool("inputrect_init", true);
            rect.SetFloat("inputrect_x", c.inputRect->x);
            rect.SetFloat("inputrect_y", c.inputRect->y);
            rect.SetFloat("inputrect_w", c.inputRect->w);
            rect.SetFloat("inputrect_h", c.inputRect->h);
            pSprite->SetProperties(rect);
        }
        // A miss is expected to return null, not some other object.
        EXPECT_EQ(PickAt(c.fX, c.fY), c.bHit ? pSprite : nullptr) << c.pWhat;
        // Each case builds its own sprite and deletes it before the next case.
        delete pSprite;
    }
}

TEST_F(SpriteTest, DrawsItsFrameOfTheTextureFromTheHub)
{
    AddSprite("atlas_item", kAtlas, 1);
    // pos_z 1 is expected to put the plain sprite second in the recorded draws. Its frame 7 still
    // reaches the draw state, although the plain image is no atlas.
    AddSprite("plain_item", kPlain, 7)->SetPosZ(1.0f);
    TextureDrawRecorder render;
    m_scripts.Scene().Draw(&render);

    ASSERT_EQ(render.m_vDraws.size(), 2u);
    EXPECT_EQ(render.m_vDraws[0].pTexture, m_env.Hub().GetTexture(kAtlas));
    EXPECT_EQ(render.m_vDraws[0].state.frame, 1);
    // m[12] of the world matrix holds the x translation, which is the sprite's pos_x of 100.
    EXPECT_FLOAT_EQ(render.m_vDraws[0].state.worldMatrix.m[12], 100.0f);
    EXPECT_EQ(render.m_vDraws[1].pTexture, m_env.Hub().GetTexture(kPlain));
    EXPECT_EQ(render.m_vDraws[1].state.frame, 7);

    // The drawn size is the frame's: an atlas frame, or a plain image whatever the frame.
    for (const auto& [sName, fWidth, fHeight] : {std::tuple{"atlas_item", 8.0f, 8.0f}, {"plain_item", 6.0f, 4.0f}})
    {
        bV_DataTable properties;
        FindObjectByName(sName)->GetProperties(properties, true);
        // draw_width and draw_height are the unscaled frame size: 8 x 8 for the atlas frame, even
        // though the sprite is drawn at scale 2.
        EXPECT_FLOAT_EQ(properties.Get("draw_width")->ToFloat(), fWidth) << sName;
        EXPECT_FLOAT_EQ(properties.Get("draw_height")->ToFloat(), fHeight) << sName;
    }
}

TEST_F(SpriteTest, TheAutomaticInputRectFollowsTheFrameOnceGraphicsAreLoaded)
{
    // Parked: no texture yet, so the frame changes alone.
    auto* pSprite = new bV_Sprite("item");
    pSprite->SetRes(kAtlas);
    // Under storage the sprite keeps its resource and takes a new frame, but it loads nothing, so
    // both rects stay empty.
    m_scripts.Scene().GetStorage()->AddChild(pSprite);
    pSprite->SetFrame(1);
    EXPECT_EQ(pSprite->GetFrame(), 1);
    EXPECT_EQ(pSprite->GetTexture(), nullptr);
    ExpectRect(pSprite->GetInputRect(), bV_Rect(), "without graphics");
    ExpectRect(pSprite->GetDrawRect(), bV_Rect(), "without graphics");

    // Moving it under the origin loads the texture and derives the input rect from the current
    // frame. The 8 x 8 frame with origin (4, 4) gives (-4, -4, 8, 8).
    m_scripts.Scene().GetOrigin()->AddChild(pSprite);
    ASSERT_NE(pSprite->GetTexture(), nullptr);
    ExpectRect(pSprite->GetInputRect(), bV_Rect(-4, -4, 8, 8), "loaded with frame 1");
    // A new resource reloads at once. The plain 6 x 4 image, centred, gives (-3, -2, 6, 4).
    pSprite->SetRes(kPlain);
    ExpectRect(pSprite->GetInputRect(), bV_Rect(-3, -2, 6, 4), "another resource");
    pSprite->SetRes(kAtlas);
    pSprite->SetFrame(5);  // past the atlas's end: an empty frame
    ExpectRect(pSprite->GetInputRect(), bV_Rect(), "frame 5");

    bV_DataTable own;
    own.SetBool("inputrect_init", true);
    own.SetFloat("inputrect_w", 30.0f);
    // inputrect_init marks the rect as the sprite's own, so later frame changes do not replace it.
    pSprite->SetProperties(own);
    pSprite->SetFrame(0);
    EXPECT_FLOAT_EQ(pSprite->GetInputRect().w, 30.0f) << "an input rect of its own stays";

    // Parked again: the texture goes back to the hub, which can let it go.
    m_scripts.Scene().GetStorage()->AddChild(pSprite);
    EXPECT_EQ(pSprite->GetTexture(), nullptr);
    // With the sprite's reference handed back, collecting removes the atlas, and Find no longer
    // sees it.
    m_env.Hub().CollectUnused(false);
    EXPECT_EQ(m_env.Hub().Find(kAtlas), nullptr);
}

TEST_F(SpriteTest, TheFramePropertyIsReadLikeAnIntAndWritten)
{
    bV_Sprite sprite;
    bV_DataTable text;
    text.SetString("frame", "3");  // as a module file gives it
    // The string "3" converts to the int frame 3.
    sprite.SetProperties(text);
    EXPECT_EQ(sprite.GetFrame(), 3);

    bV_DataTable wrong;
    wrong.NewTable("frame");
    m_env.Assets().ClearLog();
    // A table can not become an int. The error is logged by key, and the frame keeps 3.
    sprite.SetProperties(wrong);
    EXPECT_EQ(sprite.GetFrame(), 3);
    EXPECT_TRUE(m_env.Assets().LogContains("Error: Can not convert a value of 'frame' (Data_Table) to Data_Int"));

    bV_DataTable written;
    sprite.GetProperties(written, false);
    ASSERT_NE(written.Get("frame"), nullptr);
    // Written back, frame is a Data_Int whatever type it was set with.
    EXPECT_EQ(written.Get("frame")->GetType(), Data_Int);
    EXPECT_EQ(written.Get("frame")->ToInt(), 3);
    EXPECT_EQ(sprite.GetTypeName(), "spr");
}
