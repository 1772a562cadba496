// The object functions from Lua on sprites and texts: made, set, read, cloned and
// compared through their own properties, draw rectangles and hit areas.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene/factory/bV_ObjectFactory.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/sprite/bV_Sprite.h"
#include "scene/text/bV_Text.h"
#include "support/ImageFiles.h"
#include "support/ScriptedScene.h"
#include "support/TextureDevice.h"

namespace
{
class SpriteTextScriptFunctionsTest : public ::testing::Test
{
protected:
    SpriteTextScriptFunctionsTest()
    {
        RegisterObjectType("spr", [] { return new bV_Sprite(); });
        RegisterObjectType("text", [] { return new bV_Text(); });
        // Frame 0 is 8 x 8, frame 1 is 16 x 4, both centred on their origins.
        m_env.Assets().WriteAsset("assets/pics/gems_page.png",
                                  EncodePngFromBgra(32, 8, MakeBgra(32, 8, [](int, int) { return 0xFFC02020u; })));
        m_env.Assets().WriteAsset("assets/pics/gems.xml", R"(<frametexture>
  <frame texture="gems_page" left="0" top="0" widht="8" height="8" x="4" y="4"/>
  <frame texture="gems_page" left="8" top="0" widht="16" height="4" x="8" y="2"/>
</frametexture>)");
    }
    std::string Text(const std::string& sExpression) { return m_scripts.Eval(sExpression)->ToString(); }

    TextureDevice m_env; // outlives the scene, whose sprites hold textures of its hub
    ScriptedScene m_scripts;
};
} // namespace

TEST_F(SpriteTextScriptFunctionsTest, ScriptsMakeSetReadAndCloneSprites)
{
    m_scripts.Run("bv.obj.Create('gem', 'spr'); bv.obj.Set('gem', {res = 'assets/pics/gems', frame = 1, pos_x = 50});"
                  "bv.obj.Attach('gem', 'bv_origin')");
    auto* pGem = dynamic_cast<bV_Sprite*>(FindObjectByName("gem"));
    ASSERT_NE(pGem, nullptr);
    ASSERT_NE(pGem->GetTexture(), nullptr) << "its graphics loaded once attached under the drawn root";
    EXPECT_EQ(Text("bv.obj.Get('gem').frame .. ',' .. ObjGet('gem').draw_width .. ',' .. ObjGet('gem').draw_height"),
              "1,16,4");

    m_scripts.Run("bv.obj.Clone('gem', '_copy', 0, 'bv_origin'); bv.obj.Set('gem_copy', {frame = 0, pos_x = 60})");
    EXPECT_EQ(Text("bv.obj.Get('gem_copy').res .. ',' .. bv.obj.Get('gem_copy').draw_width"), "assets/pics/gems,8");
    // Frame 1 spans x 42..58 around 50, frame 0 x 56..64 around 60: their hit areas meet.
    EXPECT_EQ(Text("tostring(bv.obj.Intersect('gem', 'gem_copy'))"), "true");
    m_scripts.Run("bv.obj.Set('gem_copy', {pos_x = 80})");
    EXPECT_EQ(Text("tostring(bv.obj.Intersect('gem', 'gem_copy'))"), "false");
}

TEST_F(SpriteTextScriptFunctionsTest, ScriptsSetAndReadATextsOwnProperties)
{
    m_scripts.Run("bv.obj.Create('label', 'text');"
                  "bv.obj.Set('label', {text = 'harbour_title', disprawtext = true, maxwidth = 300})");
    EXPECT_EQ(Text("bv.obj.Get('label').text .. ',' .. tostring(bv.obj.Get('label').disprawtext) .. ',' .."
                   "bv.obj.Get('label').maxwidth"),
              "harbour_title,true,300");
}
