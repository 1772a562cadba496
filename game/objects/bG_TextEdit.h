#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/values/bV_Data.h"
#include "objects/bG_TextEditLayout.h"
#include "scene/text/bV_Text.h"

// The game's object type "textedit": a text field that the player types into. Every
// field in the drawn scene that takes input receives the keyboard: typed characters
// go in at the caret (up to "maxchars", and only those in "allowed_characters" when
// it is set), Backspace and Delete remove, Left and Right move the caret, Enter
// queues "trg_enter". With "clearonfirstinput" the first typed character or
// Backspace clears the text it was given. Its text is shown as it is, never looked
// up in the string table. A blinking caret is drawn where its own word wrap puts it.
//
// Characters arrive as UTF-16 units of character events: a surrogate pair makes one
// character; control characters (Enter, Tab, Escape, Backspace as characters) type
// nothing.
class bG_TextEdit : public bV_Text
{
public:
    static constexpr int kKeyBackspace = 8;
    static constexpr int kKeyEnter = 13;
    static constexpr int kKeyLeft = 37;
    static constexpr int kKeyRight = 39;
    static constexpr int kKeyDelete = 46;

    bG_TextEdit();

    // "text" replaces the characters, measured anew (without the typing limits).
    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    std::string GetTypeName() const override { return "textedit"; }
    void Reset() override;
    // A text given before the font came is measured into characters now.
    void LoadGraphic() override;
    // Renders what was typed, places the caret, then runs the blink.
    void Process(const bV_FrameInfo& frameInfo) override;
    bool OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state) override;
    // The text, then the caret while it blinks on.
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;

    // Puts the character at the caret when the font gives it a width.
    void InsertChar(uint32_t uCode);

    const std::vector<SGlyph>& GetGlyphs() const { return m_vGlyphs; }
    int GetCaret() const { return m_iCaret; }
    float GetCaretX() const { return m_fCaretX; }
    float GetCaretY() const { return m_fCaretY; }

private:
    // The glyph of the character; false when the font gives it no width.
    bool MeasureGlyph(uint32_t uCode, SGlyph& rGlyph);
    void SetGlyphsFromText(const std::string& sText);
    // The text follows the glyphs; it is rendered and the caret placed at the next Process.
    void OnGlyphsChanged();
    void ClearOnFirstInput();
    // The character of a UTF-16 unit, or 0 while a pair is incomplete or broken.
    uint32_t TakeUnit(uint32_t uUnit);
    bool Accepts(uint32_t uCode) const;
    // False when the field is full: the event is refused.
    bool OnCharacter(uint32_t uCode);
    void OnKeyDown(int iKey);
    // The caret's place from the glyphs, wrapped as the field's width wraps them.
    void Layout();

    int m_iMaxChars = 40;
    bool m_bClearOnFirstInput = false;
    bool m_bFirstInputDone = false;
    std::string m_sAllowedCharacters;
    bV_DataScriptFunction m_trgEnter;
    std::vector<SGlyph> m_vGlyphs;
    int m_iCaret = 0;
    float m_fCaretX = 0.0f;
    float m_fCaretY = 0.0f;
    float m_fCaretZ = 0.0f;
    bool m_bRelayout = true;
    bool m_bRebuildText = false;
    float m_fBlink = 0.0f;
    uint32_t m_uHighSurrogate = 0;
};
