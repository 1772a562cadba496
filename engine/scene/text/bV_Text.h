#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/bV_TextStyle.h"
#include "scene/object/bV_Object.h"

class bV_Font;
class bV_GeneratedTexture;

// A scene object that shows a text rendered by its font (its "res") into a texture
// of its own. The text is a string-table id, filled in with up to five parameters,
// or, with "disprawtext", shown as it is; it may carry the font's markup. The style
// lays it out; its alignment also says where the text sits against the object's
// position: the left, centre or right edge, and the top, middle or bottom.
//
// Changing the text, its parameters, the size, the wrapping width or any property
// renders the texture again (Rebuild); SetRawText, SetAlign and SetStyle do not.
class bV_Text : public bV_Object
{
public:
    static constexpr int kParamCount = 5;
    using Params = std::array<std::string, kParamCount>;

    bV_Text();
    explicit bV_Text(const std::string& sName);

    // The rendered text's texture, or empty.
    std::shared_ptr<bV_Texture> GetTexture() override;
    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    std::string GetTypeName() const override;
    // The rendered texture's rectangle, centred on the origin; empty without one.
    bV_Rect GetDrawRect() override;
    // A device reset loses the rendered texture: it is rendered again.
    void RefreshGraphics(bool bRecursive) override;
    void Reset() override;
    // The font comes from the resource hub; the text is then rendered.
    void LoadGraphic() override;
    void UnloadGraphic() override;
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;
    void LogInfo(bool bSkip, const std::string& sIndent) override;

    // Renders again unless the text and all parameters are the ones shown.
    virtual void SetText(const std::string& sText, const Params& params = Params());
    virtual std::string GetText() const;
    virtual void SetFontSize(int iSize);
    virtual int GetFontSize() const;
    // Wrapping width in pixels; below 1, lines are not wrapped.
    virtual void SetMaxWidth(int iWidth);
    virtual int GetMaxWidth() const;
    virtual bool GetRawText() const;
    virtual void SetRawText(bool bRaw);
    virtual int GetAlign() const;
    // Moves the anchor at once; the lines inside the texture follow at the next Rebuild.
    virtual void SetAlign(int iAlign);
    // The style's numbers are held where they can be drawn (logged).
    virtual void SetStyle(const bV_TextStyle& style);
    // Renders the shown string into a new texture; nothing without a font.
    virtual void Rebuild();

    const bV_TextStyle& GetStyle() const { return m_style; }
    const Params& GetParams() const { return m_aParams; }
    // The string the texture shows: the text or its string-table entry.
    std::string GetShownText() const;

protected:
    // How far the texture is moved from the centred position by the alignment.
    void AlignmentOffset(float& rX, float& rY);
    // The automatic input rectangle: the texture's, moved as it is drawn.
    void FitInputRect();
    // The text's own keys; true when any of them applied.
    bool ReadProperties(const bV_DataTable& table);
    // Style numbers that no texture could show are held where they can be drawn,
    // each logged with its key.
    void LimitStyle();
    // Logs each number that was held, by its key.
    void LogHeld(const std::vector<bV_TextStyle::Change>& vChanges);

    std::shared_ptr<bV_Font> m_pFont;
    std::shared_ptr<bV_GeneratedTexture> m_pTextTexture;
    int m_iMaxWidth = -1;
    bool m_bRawText = false;
    bV_TextStyle m_style;
    std::string m_sText;
    Params m_aParams;
};
