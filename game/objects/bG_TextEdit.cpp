/*
 * Keeps a typed text as a list of measured glyphs, with m_sText always rejoined from them.
 * Character events pass through TakeUnit and OnCharacter into InsertChar, key events through
 * OnKeyDown; an edit only sets m_bRebuildText and m_bRelayout. Process consumes those flags,
 * rendering the text first and then placing the caret through PlaceCaret, and DrawSelf draws the
 * caret at that place. A text set before the font exists waits in m_sText until LoadGraphic
 * measures it.
 */
#include "objects/bG_TextEdit.h"

#include <algorithm>

#include "core/script/bV_ScriptHub.h"
#include "objects/bG_Utf8.h"
#include "platform/font/bV_Font.h"
#include "platform/render/bV_Render.h"

namespace
{
constexpr uint32_t kFirstHighSurrogate = 0xD800;
constexpr uint32_t kFirstLowSurrogate = 0xDC00;
constexpr uint32_t kPastLowSurrogates = 0xE000;
constexpr uint32_t kFirstPairCode = 0x10000;
constexpr uint32_t kFirstPrintable = 0x20;
constexpr uint32_t kDelete = 0x7F;
// The caret shows for this share of each second.
constexpr float kCaretOnShare = 0.7f;
constexpr float kCaretHeight = 1.1f;

std::string JoinGlyphs(const std::vector<SGlyph>& vGlyphs)
{
    std::string sText;
    for (const SGlyph& glyph : vGlyphs)
        sText += glyph.text;
    return sText;
}
} // namespace

bG_TextEdit::bG_TextEdit()
{
    Reset();
}

void bG_TextEdit::SetProperties(const bV_DataTable& table)
{
    bV_Object::SetProperties(table);
    table.GetInt("maxchars", m_iMaxChars);
    table.GetBool("clearonfirstinput", m_bClearOnFirstInput);
    table.GetString("allowed_characters", m_sAllowedCharacters);
    table.GetFunction("trg_enter", m_trgEnter);
    const bool bApplied = ReadProperties(table);
    // A "text" key remakes the glyphs, which rebuilds as well; otherwise any applied key rebuilds
    // what is shown.
    if (table.Get("text"))
        SetGlyphsFromText(m_sText);
    else if (bApplied)
        Rebuild();
}

void bG_TextEdit::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Text::GetProperties(table, bFull);
    table.SetInt("maxchars", m_iMaxChars);
    table.SetBool("clearonfirstinput", m_bClearOnFirstInput);
    table.SetString("allowed_characters", m_sAllowedCharacters);
    table.SetClone("trg_enter", &m_trgEnter);
}

void bG_TextEdit::Reset()
{
    bV_Text::Reset();
    m_bRawText = true;
    m_iMaxChars = 40;
    m_bClearOnFirstInput = false;
    m_bFirstInputDone = false;
    m_sAllowedCharacters.clear();
    m_vGlyphs.clear();
    m_iCaret = 0;
    m_bRelayout = true;
    m_bRebuildText = false;
    m_fBlink = 0.0f;
    m_uHighSurrogate = 0;
}

// The base has rendered the text with the font.
void bG_TextEdit::LoadGraphic()
{
    bV_Text::LoadGraphic();
    if (!m_pFont)
        return;
    // After a reload, "clearonfirstinput" clears once more.
    if (m_bClearOnFirstInput)
        m_bFirstInputDone = false;
    if (m_vGlyphs.empty() && !m_sText.empty())
        SetGlyphsFromText(m_sText);
    m_bRelayout = true;
}

// A character measures half of itself twice over, so that the font's margins
// around the text cancel out. The font lays the doubled character out without
// drawing it: a long text is measured character by character without a texture
// for each.
bool bG_TextEdit::MeasureGlyph(uint32_t uCode, SGlyph& rGlyph)
{
    const std::string sChar = EncodeUtf8(uCode);
    int iTextureWidth = 0;
    int iTextureHeight = 0;
    if (!m_pFont || sChar.empty() ||
        !m_pFont->MeasureText(sChar + sChar, m_iMaxWidth, m_style, iTextureWidth, iTextureHeight))
        return false;
    // Example: a font size of 20 and a doubled character measured 34 wide give (34 - 10) / 2 = 12.
    // A width of 0 or less drops the character.
    const int iWidth = (iTextureWidth - m_style.fontsize / 2) / 2;
    if (iWidth <= 0)
        return false;
    rGlyph = SGlyph{sChar, static_cast<int32_t>(uCode), iWidth, false};
    return true;
}

void bG_TextEdit::InsertChar(uint32_t uCode)
{
    SGlyph glyph;
    if (!MeasureGlyph(uCode, glyph))
        return;
    m_vGlyphs.insert(m_vGlyphs.begin() + m_iCaret, glyph);
    ++m_iCaret;
    OnGlyphsChanged();
}

// Without a font nothing can be measured: the text waits for the font (LoadGraphic).
void bG_TextEdit::SetGlyphsFromText(const std::string& sText)
{
    m_iCaret = 0;
    m_vGlyphs.clear();
    m_bFirstInputDone = false;
    m_bRelayout = true;
    if (!m_pFont)
    {
        m_sText = sText;
        return;
    }
    for (uint32_t uCode : DecodeUtf8Codes(sText))
    {
        SGlyph glyph;
        if (MeasureGlyph(uCode, glyph))
            m_vGlyphs.push_back(glyph);
    }
    // Characters the font cannot measure are dropped and m_sText is rejoined from the glyphs that
    // are kept; the caret goes to the end. "maxchars" and "allowed_characters" do not apply here.
    m_iCaret = static_cast<int>(m_vGlyphs.size());
    m_sText = JoinGlyphs(m_vGlyphs);
    // The rebuild happens just below, so no pending one is left for Process.
    m_bRebuildText = false;
    Rebuild();
}

void bG_TextEdit::OnGlyphsChanged()
{
    m_sText = JoinGlyphs(m_vGlyphs);
    m_bRebuildText = true;
    m_bRelayout = true;
}

void bG_TextEdit::ClearOnFirstInput()
{
    // Only the first input after a text was set clears; SetGlyphsFromText and LoadGraphic reset
    // m_bFirstInputDone.
    if (!m_bClearOnFirstInput || m_bFirstInputDone)
        return;
    m_vGlyphs.clear();
    m_iCaret = 0;
    OnGlyphsChanged();
    m_bFirstInputDone = true;
}

uint32_t bG_TextEdit::TakeUnit(uint32_t uUnit)
{
    // The pending high surrogate is taken and cleared first, so any unit but a low surrogate drops
    // it.
    const uint32_t uHigh = m_uHighSurrogate;
    m_uHighSurrogate = 0;
    if (uUnit >= kFirstHighSurrogate && uUnit < kFirstLowSurrogate)
    {
        m_uHighSurrogate = uUnit;
        return 0;
    }
    if (uUnit >= kFirstLowSurrogate && uUnit < kPastLowSurrogates)
        return uHigh ? kFirstPairCode + ((uHigh - kFirstHighSurrogate) << 10) + (uUnit - kFirstLowSurrogate) : 0;
    return uUnit;
}

// Compared as whole encoded characters, so any character can be allowed.
bool bG_TextEdit::Accepts(uint32_t uCode) const
{
    if (m_sAllowedCharacters.empty())
        return true;
    const std::string sChar = EncodeUtf8(uCode);
    // A code above the last code point encodes to an empty string and is refused.
    return !sChar.empty() && m_sAllowedCharacters.find(sChar) != std::string::npos;
}

bool bG_TextEdit::OnCharacter(uint32_t uCode)
{
    // Control and refused characters return true: the event goes on to the base with nothing
    // typed.
    if (uCode < kFirstPrintable || uCode == kDelete || !Accepts(uCode))
        return true;
    // Clearing comes before the limit, so a full field that was given a text still takes the first
    // character after it clears.
    ClearOnFirstInput();
    if (static_cast<int>(m_vGlyphs.size()) >= m_iMaxChars)
        return false;
    InsertChar(uCode);
    return true;
}

void bG_TextEdit::OnKeyDown(int iKey)
{
    switch (iKey)
    {
    case kKeyEnter:
        if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
            pHub->CallFunction(m_trgEnter, m_sName, true);
        break;
    case kKeyLeft:
        m_iCaret = std::max(m_iCaret - 1, 0);
        m_bRelayout = true;
        // Resetting the blink shows the caret at once after a move.
        m_fBlink = 0.0f;
        break;
    case kKeyRight:
        m_iCaret = std::min(m_iCaret + 1, static_cast<int>(m_vGlyphs.size()));
        m_bRelayout = true;
        m_fBlink = 0.0f;
        break;
    case kKeyBackspace:
        // Backspace also clears on first input; after a clear the caret is 0 and nothing more is
        // erased. Delete does not clear.
        ClearOnFirstInput();
        if (m_iCaret > 0)
        {
            m_vGlyphs.erase(m_vGlyphs.begin() + m_iCaret - 1);
            --m_iCaret;
            OnGlyphsChanged();
        }
        break;
    case kKeyDelete:
        if (m_iCaret < static_cast<int>(m_vGlyphs.size()))
        {
            m_vGlyphs.erase(m_vGlyphs.begin() + m_iCaret);
            OnGlyphsChanged();
        }
        break;
    default:
        break;
    }
}

bool bG_TextEdit::OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state)
{
    if (event.type == bV_InputEvent::Char)
    {
        const uint32_t uCode = TakeUnit(static_cast<uint32_t>(event.value));
        // A full field returns false without passing the event to the base.
        if (uCode != 0 && !OnCharacter(uCode))
            return false;
    }
    else if (event.type == bV_InputEvent::KeyDown)
    {
        OnKeyDown(event.key);
    }
    return bV_Text::OnInput(event, pPicked, state);
}

void bG_TextEdit::Process(const bV_FrameInfo& frameInfo)
{
    // Rebuild runs before Layout, so the texture and the caret follow the same glyphs.
    if (m_bRebuildText)
    {
        Rebuild();
        m_bRebuildText = false;
    }
    if (m_bRelayout)
    {
        m_bRelayout = false;
        Layout();
    }
    bV_Text::Process(frameInfo);
    m_fBlink += frameInfo.dt;
    // The blink cycles through one second; the caret shows for the first 0.7 of it.
    if (m_fBlink > 1.0f)
        m_fBlink -= 1.0f;
}

void bG_TextEdit::Layout()
{
    const bG_CaretPlace place = PlaceCaret(m_vGlyphs, m_iCaret, m_iMaxWidth);
    const int iSize = m_style.fontsize;
    const auto fSize = static_cast<float>(iSize);
    switch (m_style.align)
    {
    case 0:
        // Example, left-aligned: size 20 and 30 pixels before the caret give 20 / 4 + 30 + 1 = 36.
        // Centred and right-aligned lines are placed back from the line's width.
        m_fCaretX = static_cast<float>(iSize / 4 + place.iX + 1);
        break;
    case 1:
        m_fCaretX = static_cast<float>(-place.iLineWidth / 2 + place.iX + 1);
        break;
    default:
        m_fCaretX = static_cast<float>(-place.iLineWidth + place.iX - iSize / 4 + 1);
        break;
    }
    const float fLineStep = fSize * m_style.linespacing;
    switch (m_style.align_v)
    {
    case 0:
        m_fCaretY = fSize * 1.25f + fLineStep * static_cast<float>(place.iLine);
        break;
    case 1:
        m_fCaretY = -GetDrawRect().h / 2.0f + fSize * 1.25f + fLineStep * static_cast<float>(place.iLine);
        break;
    default:
        m_fCaretY = -fSize * 0.25f - fLineStep * static_cast<float>(place.iLineCount - place.iLine - 1);
        break;
    }
}

// The caret fades with the field: it takes the field's alpha while it blinks on.
void bG_TextEdit::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    bV_Text::DrawSelf(pRender, state);
    if (!m_pFont || m_fBlink >= kCaretOnShare || !(state.alpha > 0.0f))
        return;
    const float fX = m_fCaretX + state.drawoffX;
    const float fY = m_fCaretY + state.drawoffY;
    const float aColour[3] = {state.colorR, state.colorG, state.colorB};
    // The caret is a line from its base upward by 1.1 font sizes, in the field's colour.
    pRender->DrawLine(fX, fY, m_fCaretZ, fX, fY - static_cast<float>(m_style.fontsize) * kCaretHeight, m_fCaretZ,
                      aColour, state);
}
