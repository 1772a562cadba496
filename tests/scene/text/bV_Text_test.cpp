/*
 * Tests bV_Text end to end, with a real font installed by the fixture and a string table of two
 * entries. The tests cover which string is shown, when the texture is rendered again, how
 * alignment places both the drawing and the hit area, and how properties convert and are written
 * back. They also cover how style numbers that can not be drawn are held, and what happens without
 * a usable font. Rendering is checked by comparing the text's device pixels with the font's own
 * rendering of the expected string.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/strings/bV_StringTable.h"
#include "host/gpu/texture.h"
#include "platform/font/bV_Font.h"
#include "platform/texture/bV_GeneratedTexture.h"
#include "scene/object/bV_Object.h"
#include "scene/text/bV_Text.h"
#include "support/TextureDrawRecorder.h"
#include "support/ScriptedScene.h"
#include "support/TestFonts.h"
#include "support/TextureDevice.h"

namespace
{
// The font resource that every text uses unless a case sets its own res.
const char* const kFont = "assets/fonts/sans";
// In the 'found' entry, %1% and %2% are filled from param0 and param1.
const char* const kStrings = R"(<strings><table name="main">
<row><id>found</id><text>The %1% was found %2% times.</text></row>
<row><id>story</id><text>Far below the hill the harbour lights come on one by one.</text></row>
</table></strings>)";

// A texture's size and pixels as the device holds them.
struct Pixels
{
    int iWidth = 0;
    int iHeight = 0;
    std::vector<uint32_t> vArgb;
    // The defaulted equality compares the size and every pixel, so == is a full image comparison.
    bool operator==(const Pixels&) const = default;
};

Pixels PixelsOf(const std::shared_ptr<bV_Texture>& pTexture)
{
    Pixels result;
    // A null texture gives 0 x 0 with no pixels.
    if (!pTexture)
        return result;
    result.iWidth = static_cast<int>(pTexture->GetWidth());
    result.iHeight = static_cast<int>(pTexture->GetHeight());
    // Pixels are read row by row from device texture 0, which gives width * height values in
    // order.
    for (int y = 0; y < result.iHeight; ++y)
        for (int x = 0; x < result.iWidth; ++x)
            result.vArgb.push_back(TextureDevice::PixelOf(*pTexture->GetDeviceTexture(0), x, y));
    return result;
}

// A text that counts how often it was asked to render.
class CountingText : public bV_Text
{
public:
    // Counts every render, then renders as the base class does, so the texture still changes.
    void Rebuild() override
    {
        ++m_iRebuilds;
        bV_Text::Rebuild();
    }
    // Tests zero this after the first render, so only later rebuilds are counted.
    int m_iRebuilds = 0;
};

class TextTest : public ::testing::Test
{
protected:
    TextTest()
    {
        InstallSansFont(m_env.Assets(), kFont);
        m_env.Assets().WriteAsset("assets/strings/main.xml", kStrings);
        // Loads the table just written, by its path without the .xml extension.
        m_strings.Load("assets/strings/main");
    }

    // The object in the drawn scene, its properties set first.
    template <typename Text = bV_Text>
    Text* AddText(const std::function<void(bV_DataTable&)>& fill)
    {
        auto* pText = new Text();
        bV_DataTable properties;
        // 'label' is the name that scripts and the logged error lines in these tests refer to.
        properties.SetString("name", "label");
        properties.SetString("res", kFont);
        // fill runs after the defaults, so a case may replace name or res.
        fill(properties);
        pText->SetProperties(properties);
        // Added last, once all its properties are set. From here on the text has a texture when
        // its font loads.
        m_scripts.Scene().GetOrigin()->AddChild(pText);
        return pText;
    }

    bV_Object* PickAt(float fX, float fY)
    {
        return m_scripts.Scene().GetOrigin()->Pick(PointerDownAt(fX, fY), nullptr, bV_RenderState());
    }

    std::vector<TextureDrawRecorder::Draw> DrawScene()
    {
        TextureDrawRecorder render;
        m_scripts.Scene().Draw(&render);
        // Returns the draw calls recorded during one draw of the whole scene.
        return render.m_vDraws;
    }

    FreeTypeScope m_freeType;  // outlives the hub and the fonts in it
    TextureDevice m_env;
    bV_StringTable m_strings;
    ScriptedScene m_scripts;
};
} // namespace

// The texture is the font's rendering of the shown string, so comparing it with a
// rendering of the expected string checks the string, the wrapping width and the style.
TEST_F(TextTest, ShowsTheStringTableEntryWithItsParametersOrTheTextAsItIs)
{
    const struct
    {
        const char* pWhat;
        std::function<void(bV_DataTable&)> fill;
        const char* pShown;
        int iMaxWidth;
    } aCases[] = {
        {"an entry with parameters",
         [](bV_DataTable& t) {
             t.SetString("text", "found");
             t.SetString("param0", "coin");
             // An int parameter is shown as its digits, here 3.
             t.SetInt("param1", 3);
         },
         "The coin was found 3 times.", -1},
        {"an id the table lacks", [](bV_DataTable& t) { t.SetString("text", "no_such_id"); }, "no_such_id", -1},
        {"a valid id shown raw",
         [](bV_DataTable& t) {
             t.SetString("text", "found");
             // With disprawtext the string is shown as given, even when it is a valid id.
             t.SetBool("disprawtext", true);
         },
         "found", -1},
        {"raw text with markup",
         [](bV_DataTable& t) {
             t.SetString("text", "<b>Bold</b> and <color r=\"1\" g=\"0\" b=\"0\">red</color>");
             // The string "1" is read as true, so the markup is shown exactly as typed.
             t.SetString("disprawtext", "1");
         },
         "<b>Bold</b> and <color r=\"1\" g=\"0\" b=\"0\">red</color>", -1},
        {"a wrapped entry",
         [](bV_DataTable& t) {
             t.SetString("text", "story");
             // maxwidth 150 wraps the long entry, and the expected rendering gets the same width.
             t.SetInt("maxwidth", 150);
         },
         "Far below the hill the harbour lights come on one by one.", 150},
    };
    for (const auto& c : aCases)
    {
        bV_Text* pText = AddText([&c](bV_DataTable& t) {
            t.SetInt("fontsize", 24);
            t.SetBool("display_outline", true);
            // Size 24 and the outline are set before c.fill, so every case shares them unless its
            // fill changes them.
            c.fill(t);
        });
        EXPECT_EQ(pText->GetShownText(), c.pShown) << c.pWhat;
        bV_TextStyle style;
        style.fontsize = 24;
        style.display_outline = true;
        // The expected image comes straight from the hub's font, rendered from the expected string
        // with the same width and style. The unwrapped cases pass -1.
        const Pixels expected = PixelsOf(m_env.Hub().GetFont(kFont)->RenderText(c.pShown, c.iMaxWidth, style));
        const Pixels seen = PixelsOf(pText->GetTexture());
        // Checked first, so an empty texture can not pass by matching an empty expectation.
        ASSERT_GT(seen.iWidth, 0) << c.pWhat;
        EXPECT_EQ(seen.iWidth, expected.iWidth) << c.pWhat;
        EXPECT_EQ(seen.iHeight, expected.iHeight) << c.pWhat;
        EXPECT_TRUE(seen == expected) << c.pWhat;
        delete pText;
    }
}

TEST_F(TextTest, RendersAgainOnlyWhenWhatItShowsMayHaveChanged)
{
    const struct
    {
        const char* pWhat;
        std::function<void(CountingText&)> change;
        int iRebuilds;
    } aCases[] = {
        {"the same text and parameters", [](CountingText& t) { t.SetText("found", {"coin", "3"}); }, 0},
        {"another parameter", [](CountingText& t) { t.SetText("found", {"coin", "4"}); }, 1},
        {"the font size", [](CountingText& t) { t.SetFontSize(30); }, 1},
        {"the wrapping width", [](CountingText& t) { t.SetMaxWidth(80); }, 1},
        {"raw or not", [](CountingText& t) { t.SetRawText(true); }, 0},
        {"the alignment", [](CountingText& t) { t.SetAlign(0); }, 0},
        {"the whole style", [](CountingText& t) { t.SetStyle(bV_TextStyle()); }, 0},
        {"a base property", [](CountingText& t) {
             bV_DataTable p;
             p.SetFloat("pos_x", 5.0f);
             // pos_x belongs to the base object and leaves the rendering alone.
             t.SetProperties(p);
         }, 0},
        {"several text properties at once", [](CountingText& t) {
             bV_DataTable p;
             p.SetFloat("fontcolor_r", 0.5f);
             p.SetInt("align", 2);
             p.SetString("param0", "ring");
             // Three text changes in one SetProperties call give one rebuild, not one per key.
             t.SetProperties(p);
         }, 1},
        {"a device reset", [](CountingText& t) { t.RefreshGraphics(false); }, 1},
    };
    for (const auto& c : aCases)
    {
        CountingText* pText = AddText<CountingText>([](bV_DataTable& t) {
            t.SetString("text", "found");
            t.SetString("param0", "coin");
            t.SetString("param1", "3");
        });
        // Each case gets a fresh text that has already rendered 'found' with coin and 3. Its
        // counter is zeroed after that render, so only the case's own change is counted.
        const std::shared_ptr<bV_Texture> pBefore = pText->GetTexture();
        ASSERT_NE(pBefore, nullptr) << c.pWhat;
        pText->m_iRebuilds = 0;
        c.change(*pText);
        EXPECT_EQ(pText->m_iRebuilds, c.iRebuilds) << c.pWhat;
        // A rebuild is expected to leave a new texture object. No rebuild keeps the old one.
        EXPECT_EQ(pText->GetTexture() != pBefore, c.iRebuilds > 0) << c.pWhat;
        delete pText;
    }
}

// The position is the text's left, centre or right edge and its top, middle or
// bottom, for the drawing and for the automatic hit area alike.
TEST_F(TextTest, AlignmentAnchorsTheTextAndItsHitAreaAtThePosition)
{
    const struct
    {
        // Read from the cases: 0, 1 and 2 pick the left, centre and right edge for align, and the
        // top, middle and bottom for align_v.
        int iAlign;
        int iAlignV;
        float fHalfWidths;  // where the drawn centre lies from the position, in half sizes
        float fHalfHeights;
    } aCases[] = {
        {0, 0, 1, 1}, {1, 1, 0, 0}, {2, 2, -1, -1}, {0, 2, 1, -1}, {2, 0, -1, 1}, {1, 0, 0, 1},
    };
    for (const auto& c : aCases)
    {
        const std::string sCase = "align " + std::to_string(c.iAlign) + ", align_v " + std::to_string(c.iAlignV);
        bV_Text* pText = AddText([&c](bV_DataTable& t) {
            t.SetString("text", "Harbour");
            t.SetFloat("pos_x", 300.0f);
            t.SetFloat("pos_y", 200.0f);
            t.SetInt("align", c.iAlign);
            t.SetInt("align_v", c.iAlignV);
        });
        const bV_Rect rect = pText->GetDrawRect();
        // A width above 40 shows the word really rendered, so the offsets differ between cases.
        ASSERT_GT(rect.w, 40.0f) << sCase;
        // For example, align 0 on a text w wide puts its centre w / 2 to the right of 300, so
        // drawoffX is +w / 2. Align 2 gives -w / 2.
        const float fOffX = c.fHalfWidths * rect.w / 2.0f;
        const float fOffY = c.fHalfHeights * rect.h / 2.0f;
        const std::vector<TextureDrawRecorder::Draw> vDraws = DrawScene();
        ASSERT_EQ(vDraws.size(), 1u) << sCase;
        EXPECT_EQ(vDraws[0].pTexture, pText->GetTexture()) << sCase;
        EXPECT_FLOAT_EQ(vDraws[0].state.drawoffX, fOffX) << sCase;
        EXPECT_FLOAT_EQ(vDraws[0].state.drawoffY, fOffY) << sCase;

        // The hit area moves with the drawing, so the drawn centre hits.
        EXPECT_EQ(PickAt(300.0f + fOffX, 200.0f + fOffY), pText) << sCase << ": the drawn centre";
        // Skipped when there is no offset, because for align 1, 1 the mirrored point is the centre
        // itself.
        if (fOffX != 0.0f || fOffY != 0.0f)
        {
            // Mirrored through the position, the point lies half a size outside the text, so
            // nothing is hit there.
            EXPECT_EQ(PickAt(300.0f - fOffX, 200.0f - fOffY), nullptr) << sCase << ": the centre mirrored";
        }
        delete pText;
    }
}

TEST_F(TextTest, SetAlignMovesTheAnchorAndHitAreaAtOnceAndTheLinesAtTheNextRender)
{
    bV_Text* pText = AddText([](bV_DataTable& t) {
        t.SetString("text", "Harbour");
        t.SetFloat("pos_x", 300.0f);
        t.SetFloat("pos_y", 200.0f);
        t.SetInt("align", 0);
    });
    // The pixels rendered with align 0, kept to show that SetAlign does not render again.
    const Pixels leftLines = PixelsOf(pText->GetTexture());
    const float fHalf = pText->GetDrawRect().w / 2.0f;
    // The offset and the hit area follow at once: the text's right edge now sits at 300.
    pText->SetAlign(2);
    EXPECT_FLOAT_EQ(DrawScene().at(0).state.drawoffX, -fHalf);
    EXPECT_EQ(PickAt(300.0f - fHalf, 200.0f), pText);
    EXPECT_EQ(PickAt(300.0f + fHalf, 200.0f), nullptr);
    // The lines keep their old layout until the next render.
    EXPECT_TRUE(PixelsOf(pText->GetTexture()) == leftLines);

    // An input rect of the text's own is left where it is.
    bV_DataTable own;
    own.SetBool("inputrect_init", true);
    own.SetFloat("inputrect_x", 0.0f);
    own.SetFloat("inputrect_w", 10.0f);
    pText->SetProperties(own);
    // inputrect_init marks the rect as the text's own, so SetAlign leaves its x and w where they
    // are.
    pText->SetAlign(1);
    EXPECT_FLOAT_EQ(pText->GetInputRect().x, 0.0f);
    EXPECT_FLOAT_EQ(pText->GetInputRect().w, 10.0f);
}

TEST_F(TextTest, PropertiesAreReadAndWrittenWithTheirTypes)
{
    bV_Text* pText = AddText([](bV_DataTable& t) {
        t.SetString("text", "found");
        // Every value is given as a string, to check each key's conversion to its own type.
        t.SetString("param4", "five");
        t.SetString("disprawtext", "1");
        t.SetString("maxwidth", "300");
        t.SetString("align", "2");
        t.SetString("align_v", "0");
        t.SetString("fontsize", "18");
        t.SetString("fonttype", "1");
        t.SetString("linespacing", "1.5");
        t.SetString("fontcolor_g", "0.25");
        t.SetString("display_shadow", "1");
        t.SetString("shadow_pos_y", "2");
        t.SetString("shadow_color_b", "0.75");
        // The style's shadow alpha is read under the key 'shadow_aplha', spelled as here.
        t.SetString("shadow_aplha", "0.5");
        t.SetString("display_outline", "1");
        t.SetString("outline_color_r", "0.125");
        t.SetString("outline_size", "3");
        t.SetString("outline_alpha", "0.375");
    });
    const bV_TextStyle& style = pText->GetStyle();
    EXPECT_FLOAT_EQ(style.shadow_alpha, 0.5f);
    EXPECT_EQ(style.fonttype, 1);
    EXPECT_EQ(pText->GetMaxWidth(), 300);
    EXPECT_TRUE(pText->GetRawText());

    bV_DataTable written;
    // Written back, each key carries its own type. Keys never set, such as param0, fontcolor_r and
    // shadow_pos_x, appear with their defaults.
    pText->GetProperties(written, false);
    const struct
    {
        const char* pKey;
        int iType;
        const char* pValue;
    } aExpected[] = {
        {"text", Data_String, "found"},     {"param0", Data_String, ""},          {"param4", Data_String, "five"},
        {"disprawtext", Data_Bool, "1"}, {"maxwidth", Data_Int, "300"},        {"align", Data_Int, "2"},
        {"align_v", Data_Int, "0"},         {"fontsize", Data_Int, "18"},         {"fonttype", Data_Int, "1"},
        {"linespacing", Data_Float, "1.5"}, {"fontcolor_r", Data_Float, "1"},     {"fontcolor_g", Data_Float, "0.25"},
        {"display_shadow", Data_Bool, "1"}, {"shadow_pos_x", Data_Float, "0"}, {"shadow_pos_y", Data_Float, "2"},
        {"shadow_color_b", Data_Float, "0.75"}, {"shadow_aplha", Data_Float, "0.5"},
        {"display_outline", Data_Bool, "1"}, {"outline_color_r", Data_Float, "0.125"},
        {"outline_size", Data_Int, "3"},    {"outline_alpha", Data_Float, "0.375"},
    };
    for (const auto& e : aExpected)
    {
        const bV_Data* pValue = written.Get(e.pKey);
        ASSERT_NE(pValue, nullptr) << e.pKey;
        EXPECT_EQ(pValue->GetType(), e.iType) << e.pKey;
        EXPECT_EQ(pValue->ToString(), e.pValue) << e.pKey;
    }
    // The shadow alpha is written only under 'shadow_aplha'.
    EXPECT_EQ(written.Get("shadow_alpha"), nullptr);

    bV_DataTable wrong;
    wrong.NewTable("fontsize");
    wrong.NewArray("text");
    m_env.Assets().ClearLog();
    // Wrong types are logged by key, and the earlier fontsize and text stay in place.
    pText->SetProperties(wrong);
    EXPECT_EQ(pText->GetFontSize(), 18);
    EXPECT_EQ(pText->GetText(), "found");
    EXPECT_TRUE(m_env.Assets().LogContains("Error: Can not convert a value of 'fontsize' (Data_Table) to Data_Int"));

    m_env.Assets().ClearLog();
    // The logged line carries the text property after the given indent.
    pText->LogInfo(false, "  ");
    EXPECT_TRUE(m_env.Assets().LogContains("    - ; text=found"));
}

// Style numbers that no texture could show, from a module file, a script's 0/0 or a
// cut-out animation's text, are held where they can be drawn (NaN at the key's
// default), each logged by its key; the text still renders.
TEST_F(TextTest, StyleNumbersThatCanNotBeDrawnAreHeldAndLoggedByKey)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    bV_Text* pText = AddText([&](bV_DataTable& t) {
        t.SetString("text", "found");
        t.SetFloat("linespacing", kNaN);
        t.SetFloat("shadow_pos_x", kInf);
        t.SetFloat("shadow_pos_y", -1e30f);
        t.SetInt("outline_size", INT_MAX);
        t.SetFloat("fontcolor_g", kNaN);
        t.SetFloat("outline_alpha", kInf);
    });
    // In Lua, 0/0 is NaN. A script's set goes through the same holding as the properties above.
    m_scripts.Run("bv.obj.Set('label', {shadow_color_b = 0/0})");
    const bV_TextStyle& style = pText->GetStyle();
    // NaN falls to the key's default: linespacing 1, fontcolor_g 1, shadow_color_b 0. Infinite or
    // huge values fall to the key's bound: shadow_pos ±32768, outline_size 1024, outline_alpha
    // 255.
    EXPECT_FLOAT_EQ(style.linespacing, 1.0f);
    EXPECT_FLOAT_EQ(style.shadow_pos_x, 32768.0f);
    EXPECT_FLOAT_EQ(style.shadow_pos_y, -32768.0f);
    EXPECT_EQ(style.outline_size, 1024);
    EXPECT_FLOAT_EQ(style.fontcolor_g, 1.0f);
    EXPECT_FLOAT_EQ(style.outline_alpha, 255.0f);
    EXPECT_FLOAT_EQ(style.shadow_color_b, 0.0f);
    for (const char* pLine : {"Error: text label: \"linespacing\" nan can not be drawn; held at 1",
                              "Error: text label: \"shadow_pos_x\" inf can not be drawn; held at 32768",
                              "Error: text label: \"shadow_pos_y\" -1e+30 can not be drawn; held at -32768",
                              "Error: text label: \"outline_size\" 2.14748e+09 can not be drawn; held at 1024",
                              "Error: text label: \"fontcolor_g\" nan can not be drawn; held at 1",
                              "Error: text label: \"outline_alpha\" inf can not be drawn; held at 255",
                              "Error: text label: \"shadow_color_b\" nan can not be drawn; held at 0"})
        EXPECT_TRUE(m_env.Assets().LogContains(pLine)) << pLine;
    // The held values still render.
    EXPECT_NE(pText->GetTexture(), nullptr);

    bV_TextStyle animated;
    animated.linespacing = -kInf;
    m_env.Assets().ClearLog();
    // SetStyle holds values in the same way. A linespacing of -inf goes to the lower bound of
    // -16384.
    pText->SetStyle(animated);
    EXPECT_FLOAT_EQ(pText->GetStyle().linespacing, -16384.0f);
    EXPECT_TRUE(m_env.Assets().LogContains("Error: text label: \"linespacing\" -inf can not be drawn; held at -16384"));
    // Only the one bad field of the new style is logged, since the rest keep bV_TextStyle
    // defaults.
    EXPECT_EQ(m_env.Assets().LogCount("can not be drawn"), 1);

    // A size that is no number is no size; one beyond any texture is refused by name.
    m_scripts.Run("bv.obj.Set('label', {fontsize = 0/0, maxwidth = 0/0})");
    // A NaN font size is logged as size 0 and leaves no texture.
    EXPECT_EQ(pText->GetTexture(), nullptr);
    EXPECT_TRUE(m_env.Assets().LogContains("Error: font assets/fonts/sans can not render text at size 0"));
    m_scripts.Run("bv.obj.Set('label', {fontsize = 20000, maxwidth = 1e300})");
    EXPECT_EQ(pText->GetTexture(), nullptr);
    // fontsize 20000 gives no texture, and the log names that size.
    EXPECT_TRUE(m_env.Assets().LogContains("can not render text at fontsize 20000"));
}

// The font is missing, cut short or no font at all: the failure is logged, the text
// shows nothing and takes no hits, and the scene goes on.
TEST_F(TextTest, WithoutAUsableFontATextDrawsNothingAndTakesNoHits)
{
    const std::vector<uint8_t> vSans = EngineFontFile(TestFace::Sans);
    // The first 200 bytes of a valid font file, so the font is cut short.
    m_env.Assets().WriteAsset("assets/fonts/short.bvfnt", std::vector<uint8_t>(vSans.begin(), vSans.begin() + 200));
    // A font file that holds plain words and no font data.
    m_env.Assets().WriteAsset("assets/fonts/words.bvfnt", std::string("these are words, not glyphs"));
    // 'none' has no file at all. All three fonts log the same 'could not find' error.
    for (const char* pFont : {"assets/fonts/none", "assets/fonts/short", "assets/fonts/words"})
    {
        m_env.Assets().ClearLog();
        bV_Text* pText = AddText([pFont](bV_DataTable& t) {
            t.SetString("res", pFont);
            t.SetString("text", "found");
        });
        EXPECT_TRUE(m_env.Assets().LogContains(std::string("Error: font ") + pFont + " could not find")) << pFont;
        EXPECT_EQ(pText->GetTexture(), nullptr) << pFont;
        // No texture means an empty draw rect, so nothing is drawn and nothing is hit.
        EXPECT_FLOAT_EQ(pText->GetDrawRect().w, 0.0f) << pFont;
        EXPECT_TRUE(DrawScene().empty()) << pFont;
        EXPECT_EQ(PickAt(0.0f, 0.0f), nullptr) << pFont;
        delete pText;
    }

    // The same text with its font, parked where graphics are not loaded, has none either.
    bV_Text* pParked = AddText([](bV_DataTable& t) { t.SetString("text", "found"); });
    ASSERT_NE(pParked->GetTexture(), nullptr);
    // Moving the text under storage drops the texture it had.
    m_scripts.Scene().GetStorage()->AddChild(pParked);
    EXPECT_EQ(pParked->GetTexture(), nullptr);
    EXPECT_FLOAT_EQ(pParked->GetDrawRect().w, 0.0f);
}
