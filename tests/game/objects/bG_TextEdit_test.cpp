#include "objects/bG_TextEdit.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/objects/FontScene.h"
#include "objects/bG_Utf8.h"
#include "host/gpu/recording/recording_device.h"
#include "host/window_sdl.h"
#include "platform/engine/bV_Application.h"
#include "platform/render/bV_Render.h"
#include "platform/window/Brimvault_Impl.h"
#include "support/Display.h"
#include "support/MessageBoxCapture.h"

namespace
{
constexpr int kEnter = bG_TextEdit::kKeyEnter;
constexpr int kLeft = bG_TextEdit::kKeyLeft;
constexpr int kRight = bG_TextEdit::kKeyRight;
constexpr int kBackspace = bG_TextEdit::kKeyBackspace;
constexpr int kDelete = bG_TextEdit::kKeyDelete;

// Keeps the lines it is asked to draw.
class LineRecorder : public bV_Render
{
public:
    struct Line
    {
        float fX1, fY1, fX2, fY2;
        float fAlpha;
    };
    void DrawLine(float fX1, float fY1, float, float fX2, float fY2, float, const float*,
                  const bV_RenderState& rState) override
    {
        m_vLines.push_back({fX1, fY1, fX2, fY2, rState.alpha});
    }
    void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList&, const bV_IndexList&,
                        const bV_DrawState&) override
    {
    }
    std::vector<Line> m_vLines;
};

class TextEditTest : public ::testing::Test
{
protected:
    // A field named "name" hit over a wide rectangle around its origin.
    bG_TextEdit* Add(const std::function<void(bV_DataTable&)>& fill = {})
    {
        bV_DataTable properties;
        properties.SetString("name", "name");
        properties.SetBool("inputrect_init", true);
        properties.SetFloat("inputrect_x", -200.0f);
        properties.SetFloat("inputrect_y", -50.0f);
        properties.SetFloat("inputrect_w", 400.0f);
        properties.SetFloat("inputrect_h", 100.0f);
        properties.Set("trg_enter", new bV_DataScriptFunction(m_scene.Scripts().Recorder("enter")));
        if (fill)
            fill(properties);
        return m_scene.Add<bG_TextEdit>(properties);
    }

    // The event offered to the scene as the scene manager offers it; the object it picked.
    bV_Object* Send(int iType, int iKey, int iValue)
    {
        bV_InputEvent event;
        event.type = iType;
        event.key = iKey;
        event.value = iValue;
        return m_scene.Scripts().Scene().GetOrigin()->Pick(event, nullptr, bV_RenderState());
    }
    void Type(const std::u16string& sUnits)
    {
        for (char16_t c : sUnits)
            Send(bV_InputEvent::Char, 0, c);
    }
    void Key(int iKey) { Send(bV_InputEvent::KeyDown, iKey, 0); }

    static std::vector<int32_t> Codes(const bG_TextEdit& edit)
    {
        std::vector<int32_t> vCodes;
        for (const SGlyph& glyph : edit.GetGlyphs())
            vCodes.push_back(glyph.code);
        return vCodes;
    }

    FontScene m_scene;
};
} // namespace

// Each character is measured as the font advances it and goes in at the caret; the
// caret keys move within the text and the erasing keys take out on their side.
TEST_F(TextEditTest, TypedCharactersGoInAtTheCaretAndTheKeysMoveAndErase)
{
    bG_TextEdit* pEdit = Add();
    const struct
    {
        const char* pWhat;
        std::function<void()> act;
        const char* pText;
        int iCaret;
    } aSteps[] = {
        {"typing", [&] { Type(u"Mar"); }, "Mar", 3},
        {"Right at the end stays", [&] { Key(kRight); }, "Mar", 3},
        {"Delete at the end does nothing", [&] { Key(kDelete); }, "Mar", 3},
        {"Left twice", [&] { Key(kLeft); Key(kLeft); }, "Mar", 1},
        {"typing in the middle, non-Latin too", [&] { Type(u"ё"); }, "Mёar", 2},
        {"Backspace takes the character before", [&] { Key(kBackspace); }, "Mar", 1},
        {"Delete takes the character after", [&] { Key(kDelete); }, "Mr", 1},
        {"Left at the start stays", [&] { Key(kLeft); Key(kLeft); }, "Mr", 0},
        {"Backspace at the start does nothing", [&] { Key(kBackspace); }, "Mr", 0},
        {"a surrogate pair is one character", [&] { Type(u"\U0001F600"); }, "\U0001F600Mr", 1},
        {"a broken pair and control characters type nothing", [&] { Type(u"\xD83D" u"a\x08\x0D\x1B"); }, "\U0001F600aMr", 2},
    };
    for (const auto& step : aSteps)
    {
        step.act();
        EXPECT_EQ(pEdit->GetText(), step.pText) << step.pWhat;
        EXPECT_EQ(pEdit->GetCaret(), step.iCaret) << step.pWhat;
    }
    m_scene.Font().SetCharSize(20);
    for (const SGlyph& glyph : pEdit->GetGlyphs())
        EXPECT_EQ(glyph.width, m_scene.Font().GetAdvance(static_cast<uint32_t>(glyph.code), 0)) << glyph.text;

    // The texture follows at the next update.
    pEdit->Process(bV_FrameInfo());
    EXPECT_TRUE(PixelsOf(pEdit->GetTexture()) == m_scene.PixelsOfText("\U0001F600aMr", 20));
    EXPECT_TRUE(m_scene.Scripts().Flush().empty()) << "Enter typed as a character is no Enter key";
    Key(kEnter);
    EXPECT_EQ(m_scene.Scripts().Flush(), std::vector<std::string>{"enter:name"});
}

TEST_F(TextEditTest, MaxcharsRefusesTheCharacterBeyondWithoutAskingTheObject)
{
    bG_TextEdit* pEdit = Add([](bV_DataTable& t) { t.SetInt("maxchars", 3); });
    for (char16_t c : std::u16string(u"abc"))
        EXPECT_EQ(Send(bV_InputEvent::Char, 0, c), pEdit) << "the field is hit where the event is";
    EXPECT_EQ(Send(bV_InputEvent::Char, 0, u'd'), nullptr) << "refused at once";
    EXPECT_EQ(pEdit->GetText(), "abc");
    Key(kBackspace);
    Type(u"e");
    EXPECT_EQ(pEdit->GetText(), "abe");
}

// Allowed characters are whole characters of the text: a code below 255 is not a byte of it.
TEST_F(TextEditTest, OnlyAllowedCharactersAreTaken)
{
    const struct
    {
        const char* pAllowed;
        std::u16string sTyped;
        const char* pText;
    } aCases[] = {
        {"0123456789", u"a1b2", "12"},
        {"äöü€", u"aäo€ö", "ä€ö"},
        {"\xC3\xA4", u"\x00C3", ""},  // the byte of Ã is in the text, the character is not
        {"", u"any", "any"},
    };
    for (const auto& c : aCases)
    {
        bG_TextEdit* pEdit = Add([&c](bV_DataTable& t) { t.SetString("allowed_characters", c.pAllowed); });
        Type(c.sTyped);
        EXPECT_EQ(pEdit->GetText(), c.pText) << c.pAllowed;
        delete pEdit;
    }
}

TEST_F(TextEditTest, AFieldClearedOnFirstInputLosesItsTextToTheFirstCharacterOrBackspace)
{
    const auto withHint = [](bV_DataTable& t) {
        t.SetString("text", "Your name");
        t.SetBool("clearonfirstinput", true);
        t.SetString("allowed_characters", "abcdefghijklmnopqrstuvwxyzAB");
    };
    bG_TextEdit* pTyped = Add(withHint);
    Type(u"!");
    EXPECT_EQ(pTyped->GetText(), "Your name") << "a refused character clears nothing";
    Key(kEnter);
    Type(u"\r");
    EXPECT_EQ(pTyped->GetText(), "Your name") << "nor does Enter";
    Type(u"An");
    EXPECT_EQ(pTyped->GetText(), "An");
    Key(kLeft);
    Key(kBackspace);
    EXPECT_EQ(pTyped->GetText(), "n") << "once only";
    delete pTyped;

    bG_TextEdit* pErased = Add(withHint);
    Key(kBackspace);
    EXPECT_EQ(pErased->GetText(), "");
    EXPECT_EQ(pErased->GetCaret(), 0);
}

// The "text" property is read as UTF-8 into whole characters, without the typing limits;
// a field made in storage (without its font) gets its characters once it is shown.
TEST_F(TextEditTest, TheTextPropertyIsReadIntoWholeCharacters)
{
    bG_TextEdit* pEdit = Add([](bV_DataTable& t) {
        t.SetString("text", "Жук № 5");
        t.SetInt("maxchars", 2);
        t.SetString("allowed_characters", "x");
    });
    EXPECT_EQ(Codes(*pEdit), (std::vector<int32_t>{0x416, 0x443, 0x43A, ' ', 0x2116, ' ', '5'}));
    EXPECT_EQ(pEdit->GetCaret(), 7);
    EXPECT_EQ(pEdit->GetText(), "Жук № 5");

    auto* pParked = new bG_TextEdit();
    bV_DataTable properties;
    properties.SetString("res", FontScene::kFont);
    properties.SetString("text", "Ёж");
    pParked->SetProperties(properties);
    m_scene.Scripts().Scene().GetStorage()->AddChild(pParked);
    EXPECT_TRUE(pParked->GetGlyphs().empty());
    m_scene.Scripts().Scene().GetOrigin()->AddChild(pParked);
    EXPECT_EQ(Codes(*pParked), (std::vector<int32_t>{0x401, 0x436}));
    EXPECT_EQ(pParked->GetText(), "Ёж");
    EXPECT_TRUE(PixelsOf(pParked->GetTexture()) == m_scene.PixelsOfText("Ёж", 20));

    bV_DataTable written;
    pEdit->GetProperties(written, false);
    int iMax = 0;
    std::string sAllowed;
    EXPECT_TRUE(written.GetInt("maxchars", iMax) && iMax == 2);
    EXPECT_TRUE(written.GetString("allowed_characters", sAllowed) && sAllowed == "x");
    EXPECT_TRUE(written.Get("trg_enter") && written.Get("clearonfirstinput"));
}

// A character is as wide as half its doubled text rendered at the field's width
// would be, less the font's margins; the field finds that without making a texture
// for each character, so a long text is set in one pass. A character the font
// gives no width is left out.
TEST_F(TextEditTest, CharactersAreMeasuredAsTheirDoubledTextWouldRenderWithoutRenderingIt)
{
    const std::string sText = "Wide field, narrow: ok? Жук \xE4\xB8\xAD!";
    for (int iMaxWidth : {-1, 12, 30})
    {
        bG_TextEdit* pEdit = Add([&](bV_DataTable& t) { t.SetInt("maxwidth", iMaxWidth); });
        const size_t uBefore = m_scene.Device().CountCalls("CreateTexture");
        bV_DataTable text;
        text.SetString("text", sText);
        pEdit->SetProperties(text);
        EXPECT_EQ(m_scene.Device().CountCalls("CreateTexture") - uBefore, 1u) << "only the field's own text";

        std::vector<std::pair<int32_t, int32_t>> vExpected;
        for (uint32_t uCode : DecodeUtf8Codes(sText))
        {
            const std::string sChar = EncodeUtf8(uCode);
            const std::shared_ptr<bV_GeneratedTexture> pDoubled = m_scene.Render(sChar + sChar, 20, iMaxWidth);
            const int iWidth = pDoubled ? (static_cast<int>(pDoubled->GetWidth()) - 10) / 2 : 0;
            if (iWidth > 0)
                vExpected.emplace_back(static_cast<int32_t>(uCode), iWidth);
        }
        std::vector<std::pair<int32_t, int32_t>> vMeasured;
        for (const SGlyph& glyph : pEdit->GetGlyphs())
            vMeasured.emplace_back(glyph.code, glyph.width);
        EXPECT_EQ(vMeasured, vExpected) << "at " << iMaxWidth;
        EXPECT_LT(vExpected.size(), DecodeUtf8Codes(sText).size()) << "the ideograph has no width in this font";
        delete pEdit;
    }
}

// The caret stands after the character before it, by the field's alignment, and
// blinks: drawn for 0.7 of every second, faded with the field.
TEST_F(TextEditTest, TheCaretIsPlacedByTheAlignmentAndBlinks)
{
    const struct
    {
        int iAlign;
        int iAlignV;
        float fY;  // the caret's foot
    } aCases[] = {{0, 0, 25.0f}, {1, 1, -15.0f + 25.0f}, {2, 2, -5.0f}};
    for (const auto& c : aCases)
    {
        bG_TextEdit* pEdit = Add([&c](bV_DataTable& t) {
            t.SetInt("align", c.iAlign);
            t.SetInt("align_v", c.iAlignV);
            t.SetString("text", "Ab");
        });
        Key(kLeft);
        pEdit->Process(bV_FrameInfo());
        const int iA = pEdit->GetGlyphs()[0].width;
        const int iLine = iA + pEdit->GetGlyphs()[1].width;
        const int aX[] = {20 / 4 + iA + 1, -iLine / 2 + iA + 1, -iLine + iA - 20 / 4 + 1};
        EXPECT_FLOAT_EQ(pEdit->GetCaretX(), static_cast<float>(aX[c.iAlign])) << "align " << c.iAlign;
        EXPECT_FLOAT_EQ(pEdit->GetCaretY(), c.fY) << "align_v " << c.iAlignV;
        delete pEdit;
    }

    bG_TextEdit* pEdit = Add();
    pEdit->Process(bV_FrameInfo());
    const auto drawn = [pEdit](float fAlpha) {
        LineRecorder render;
        bV_RenderState state;
        state.alpha = fAlpha;
        state.drawoffX = 3.0f;
        pEdit->DrawSelf(&render, state);
        return render.m_vLines;
    };
    const std::vector<LineRecorder::Line> vLines = drawn(0.5f);
    ASSERT_EQ(vLines.size(), 1u);
    EXPECT_FLOAT_EQ(vLines[0].fX1, pEdit->GetCaretX() + 3.0f);
    EXPECT_FLOAT_EQ(vLines[0].fY1 - vLines[0].fY2, 22.0f) << "1.1 font sizes high";
    EXPECT_FLOAT_EQ(vLines[0].fAlpha, 0.5f);
    EXPECT_TRUE(drawn(0.0f).empty()) << "a field faded out shows no caret";
    pEdit->Process(bV_FrameInfo(0.75f, 0.75f, 0.0f));
    EXPECT_TRUE(drawn(1.0f).empty()) << "off for the rest of the second";
    pEdit->Process(bV_FrameInfo(0.3f, 0.3f, 0.0f));
    EXPECT_EQ(drawn(1.0f).size(), 1u) << "on again in the next second";
}

namespace
{
// The platform engine on a real window with a recording device.
class WindowEngine : public Brimvault_Impl
{
public:
    using Brimvault_Impl::PumpMessages;

    bvhost::gpu::Result MakeDevice(const bvhost::gpu::PresentParams& params,
                                   std::unique_ptr<bvhost::gpu::Device>& rpDevice, std::string&) override
    {
        rpDevice = bvhost::gpu::CreateRecordingDevice(params);
        return bvhost::gpu::Result::Ok;
    }
};

class WindowApp : public bV_Application
{
public:
    bV_DisplayMode GetDisplayMode() override { return bV_DisplayMode{false, 320, 240, m_sTitle}; }
    bV_DisplayMode GetDisplayModeFor(bool) override { return GetDisplayMode(); }
    void AfterProcess(const bV_FrameInfo&) override {}
    // Unique per process: parallel test processes must not share a single-instance beacon.
    std::string m_sTitle = "Brimvault text entry test " + std::to_string(getpid());
};

SDL_Event KeyDownEvent(SDL_Keycode sym, SDL_Scancode scancode, Uint16 uMods)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = uMods;
    return event;
}

SDL_Event TextEvent(const char* pUtf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", pUtf8);
    return event;
}
} // namespace

// Text typed on the desktop reaches the field as the display system delivers it:
// a character of an AltGr combination, letters of a non-Latin layout and a character
// beyond 16 bits, with the keys pressed for them.
TEST_F(TextEditTest, TextTypedOnTheDesktopArrivesThroughTheWindow)
{
    BV_SKIP_WITHOUT_DISPLAY();
    MessageBoxCapture boxes;
    WindowApp app;
    WindowEngine engine;
    const std::filesystem::path assetsFolder = std::filesystem::current_path();
    ASSERT_TRUE(engine.Start(&app));
    // The engine moves to its program's folder and takes the device for textures; the
    // test's assets and textures stay where they were.
    std::filesystem::current_path(assetsFolder);
    m_scene.ReclaimTextureDevice();
    engine.PumpMessages();
    bG_TextEdit* pEdit = Add();

    const Uint32 uWindow = SDL_GetWindowID(bvhost::SdlWindowOf(*engine.GetWindow()));
    std::vector<SDL_Event> vEvents = {
        // AltGr+E on a German layout types the euro sign.
        KeyDownEvent(SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT),
        KeyDownEvent(SDLK_e, SDL_SCANCODE_E, KMOD_RALT),
        TextEvent("\xE2\x82\xAC"),
        // A Russian layout.
        KeyDownEvent(SDLK_q, SDL_SCANCODE_Q, KMOD_NONE),
        TextEvent("й"),
        TextEvent("\xF0\x9F\x98\x80"),
        // Backspace sends its control character after the key: it erases once.
        KeyDownEvent(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE),
        TextEvent("ж"),
    };
    for (SDL_Event& event : vEvents)
    {
        (event.type == SDL_TEXTINPUT ? event.text.windowID : event.key.windowID) = uWindow;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    engine.PumpMessages();

    EXPECT_EQ(Codes(*pEdit), (std::vector<int32_t>{0x20AC, 0x439, 0x436}));
    EXPECT_EQ(pEdit->GetText(), "€йж");
    delete pEdit;
    engine.Shutdown();
}
