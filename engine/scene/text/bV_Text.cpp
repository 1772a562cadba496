/*
 * Implements the text object. LoadGraphic fetches the font, and Rebuild renders GetShownText with
 * the wrapping width and style into m_pTextTexture, then refits the automatic input rectangle. The
 * text, size and width setters call Rebuild. Alignment and style changes only refit the input
 * rectangle. Drawing and the input rectangle both shift the texture by AlignmentOffset, so hits
 * land where the text shows. Until a font is loaded, the setters only store their values.
 */
#include "scene/text/bV_Text.h"

#include "core/log/bV_Log.h"
#include "core/strings/bV_StringTable.h"
#include "platform/font/bV_Font.h"
#include "platform/render/bV_Render.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_GeneratedTexture.h"

bV_Text::bV_Text()
{
    Reset();
}

bV_Text::bV_Text(const std::string& sName) : bV_Object(sName)
{
    Reset();
}

std::shared_ptr<bV_Texture> bV_Text::GetTexture()
{
    return m_pTextTexture;
}

std::string bV_Text::GetTypeName() const
{
    return "text";
}

bV_Rect bV_Text::GetDrawRect()
{
    return m_pTextTexture ? m_pTextTexture->GetFrameRect(m_state.frame) : bV_Object::GetDrawRect();
}

void bV_Text::RefreshGraphics(bool bRecursive)
{
    bV_Object::RefreshGraphics(bRecursive);
    // Base refresh first, then a re-render; Rebuild does nothing if no font was loaded.
    Rebuild();
}

// The base defaults are the constructors' business; the style, the text and its
// parameters are kept.
void bV_Text::Reset()
{
    m_iMaxWidth = -1;
    m_bRawText = false;
}

void bV_Text::LoadGraphic()
{
    if (m_bGraphicsLoaded)
        return;
    // Marked loaded before the fetch, so a failed fetch is not retried until UnloadGraphic.
    m_bGraphicsLoaded = true;
    if (bV_ResHub* pHub = GetResHub())
        m_pFont = pHub->GetFont(m_sRes);
    if (m_pFont)
        Rebuild();
}

void bV_Text::UnloadGraphic()
{
    if (!m_bGraphicsLoaded)
        return;
    m_pFont.reset();
    // Both are dropped, so GetTexture and DrawSelf show nothing until LoadGraphic renders again.
    m_pTextTexture.reset();
    m_bGraphicsLoaded = false;
}

void bV_Text::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    // Without a rendered texture nothing is drawn; this is also the case when the font is missing.
    if (!m_pTextTexture)
        return;
    // The offset goes into a copy, so the caller's state is left unchanged.
    bV_RenderState aligned = state;
    AlignmentOffset(aligned.drawoffX, aligned.drawoffY);
    pRender->DrawTexture(m_pTextTexture, aligned);
}

void bV_Text::LogInfo(bool bSkip, const std::string& sIndent)
{
    bV_Object::LogInfo(bSkip, sIndent);
    if (!bSkip)
        Log("%s  - ; text=%s", sIndent.c_str(), m_sText.c_str());
}

void bV_Text::SetText(const std::string& sText, const Params& params)
{
    // Example: the same text with param1 changed from "3" to "4" renders again; an identical text
    // and identical parameters skip the render.
    if (sText == m_sText && params == m_aParams)
        return;
    m_sText = sText;
    m_aParams = params;
    Rebuild();
}

std::string bV_Text::GetText() const
{
    return m_sText;
}

void bV_Text::SetFontSize(int iSize)
{
    m_style.fontsize = iSize;
    Rebuild();
}

int bV_Text::GetFontSize() const
{
    return m_style.fontsize;
}

void bV_Text::SetMaxWidth(int iWidth)
{
    m_iMaxWidth = iWidth;
    Rebuild();
}

int bV_Text::GetMaxWidth() const
{
    return m_iMaxWidth;
}

bool bV_Text::GetRawText() const
{
    return m_bRawText;
}

void bV_Text::SetRawText(bool bRaw)
{
    m_bRawText = bRaw;
}

int bV_Text::GetAlign() const
{
    return m_style.align;
}

void bV_Text::SetAlign(int iAlign)
{
    m_style.align = iAlign;
    FitInputRect();
}

void bV_Text::SetStyle(const bV_TextStyle& style)
{
    m_style = style;
    // The style is limited before refitting but not rendered again, so the held values reach the
    // texture only at the next Rebuild.
    LimitStyle();
    FitInputRect();
}

void bV_Text::LimitStyle()
{
    LogHeld(m_style.Limit());
}

void bV_Text::LogHeld(const std::vector<bV_TextStyle::Change>& vChanges)
{
    // One log line per held value: its key, the number asked for and the number kept.
    for (const bV_TextStyle::Change& change : vChanges)
        Log("Error: text %s: \"%s\" %g can not be drawn; held at %g", GetName().c_str(), change.sKey, change.dWas,
            change.dHeld);
}

void bV_Text::Rebuild()
{
    if (!m_pFont)
        return;
    // The old texture is released before the render, so this object never holds both at once.
    m_pTextTexture.reset();
    m_pTextTexture = m_pFont->RenderText(GetShownText(), m_iMaxWidth, m_style);
    // Refit after the render, because the automatic input rectangle follows the new texture's
    // size.
    FitInputRect();
}

std::string bV_Text::GetShownText() const
{
    const bV_StringTable* pStrings = GetStringTable();
    // Raw text, or no string table, shows m_sText as it is; otherwise m_sText is the table key,
    // and the five parameters are passed in order.
    if (m_bRawText || !pStrings)
        return m_sText;
    return pStrings->Get(m_sText, m_aParams[0], m_aParams[1], m_aParams[2], m_aParams[3], m_aParams[4]);
}

// The texture is centred on the position; left and top alignment move it right and
// down by half its size, so the position becomes its left or top edge.
void bV_Text::AlignmentOffset(float& rX, float& rY)
{
    const bV_Rect rect = GetDrawRect();
    // Example: align 0 with a width of 100 adds 50 to x, so the left edge sits at the position;
    // align 2 subtracts 50; any other value leaves the texture centred.
    if (m_style.align == 0)
        rX += rect.w / 2.0f;
    else if (m_style.align == 2)
        rX -= rect.w / 2.0f;
    // The vertical case works the same way with align_v and the height.
    if (m_style.align_v == 0)
        rY += rect.h / 2.0f;
    else if (m_style.align_v == 2)
        rY -= rect.h / 2.0f;
}

// The automatic rectangle covers what is drawn: a text that draws nothing takes no hits.
void bV_Text::FitInputRect()
{
    if (m_bInputRectInit)
        return;
    // Without a texture GetDrawRect falls back to the base rectangle; the rectangle is then
    // shifted like the drawing, so it covers the drawn area.
    m_inputRect = GetDrawRect();
    AlignmentOffset(m_inputRect.x, m_inputRect.y);
}
