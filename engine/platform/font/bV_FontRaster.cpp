// Drawing of bV_Font: shadow, outline and text passes over the laid-out records.
#include "platform/font/bV_Font.h"
#include "platform/font/bV_FreeType.h"
#include "platform/font/bV_TextStyle.h"

void bV_Font::RasterizeText(const bV_TextCanvas& rCanvas, const bV_GlyphList& rGlyphs, const bV_TextStyle& rStyle)
{
    FT_Stroker pStroker = nullptr;
    // The outline exists only when asked for and a stroker could be made; otherwise no outline
    // pass runs and the shadow covers only filled shapes. outline_size 4 gives 128, a 2-pixel
    // radius.
    if (rStyle.display_outline && FT_Stroker_New(GetFreeTypeLibrary(), &pStroker) == 0)
    {
        // Radius in 26.6 units: half a pixel per unit of outline size.
        FT_Stroker_Set(pStroker, static_cast<FT_Fixed>(rStyle.outline_size) * 32, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    // Each pass blends over the pixels the earlier ones left, so drawing the text last keeps it
    // above its outline and shadow.
    if (rStyle.display_shadow)
        DrawPass(Pass::Shadow, rCanvas, rGlyphs, rStyle, pStroker);
    if (pStroker)
        DrawPass(Pass::Outline, rCanvas, rGlyphs, rStyle, pStroker);
    DrawPass(Pass::Main, rCanvas, rGlyphs, rStyle, pStroker);
    // Freed after every pass; the cached stroked bitmaps are copies and stay usable.
    if (pStroker)
        FT_Stroker_Done(pStroker);
}

// Alignment 1 centres and 2 right-aligns; any other value keeps the left margin. At fontsize 20, a
// 112-wide canvas and a 101-wide line: left 5, centre 5, right 6.
int64_t bV_Font::LineStart(const bV_GlyphList& rGlyphs, size_t uStart, int iCanvasWidth, const bV_TextStyle& rStyle)
{
    int64_t iPenX = rStyle.fontsize / 4;
    if (rStyle.align == 1)
        iPenX = (iCanvasWidth - MeasureLine(rGlyphs, uStart)) / 2;
    else if (rStyle.align == 2)
        iPenX = iCanvasWidth - rStyle.fontsize / 4 - MeasureLine(rGlyphs, uStart);
    // A line wider than the canvas starts at 0, so its left end shows and the overflow is cut at
    // the right edge.
    return iPenX < 0 ? 0 : iPenX;
}

void bV_Font::DrawPass(Pass ePass, const bV_TextCanvas& rCanvas, const bV_GlyphList& rGlyphs,
                       const bV_TextStyle& rStyle, FT_Stroker pStroker)
{
    const float aShadow[3] = {rStyle.shadow_color_r, rStyle.shadow_color_g, rStyle.shadow_color_b};
    const float aOutline[3] = {rStyle.outline_color_r, rStyle.outline_color_g, rStyle.outline_color_b};
    const float aText[3] = {rStyle.fontcolor_r, rStyle.fontcolor_g, rStyle.fontcolor_b};
    const int iShadowX = static_cast<int>(rStyle.shadow_pos_x);
    const int iShadowY = static_cast<int>(rStyle.shadow_pos_y);
    // Truncated once, so every line moves by the same whole number: fontsize 15 at linespacing 1.1
    // steps 16, not 16.5.
    const int iLineStep = static_cast<int>(rStyle.fontsize * rStyle.linespacing);
    const int iOutline = rStyle.outline_size;

    // Many lines stepping up or down take the baseline beyond an int's range.
    int64_t iBaseline = rStyle.fontsize;
    int64_t iPenX = 0;
    bool bLineStart = true;
    for (size_t i = 0; i < rGlyphs.size(); ++i)
    {
        const bV_Glyph& rGlyph = rGlyphs[i];
        // Code point 0 takes no room and draws nothing, as in MeasureLine and WrapLines.
        if (rGlyph.code == kGlyphEnd)
            continue;
        if (rGlyph.code == kGlyphLineBreak)
        {
            iBaseline += iLineStep;
            bLineStart = true;
            continue;
        }
        if (bLineStart)
        {
            // The pen is placed at the first drawable record of each line, so a line holding only
            // breaks is never measured.
            iPenX = LineStart(rGlyphs, i, rCanvas.iWidth, rStyle);
            bLineStart = false;
        }
        FT_Face pFace = FaceOf(rGlyph.style);
        // A record without a face is skipped without moving the pen; GetAdvance gives 0 for it
        // too, so measuring agrees.
        if (!pFace)
            continue;
        const uint32_t uCode = rGlyph.code;
        const int iStyle = rGlyph.style;
        switch (ePass)
        {
        case Pass::Shadow:
            // With an outline, the shadow also takes the stroked shape, matching the outlined
            // silhouette; both layers share one offset and alpha.
            if (pStroker)
                BlendBitmap(rCanvas, m_glyphs.Stroked(pFace, iStyle, uCode, pStroker, iOutline), iPenX + iShadowX,
                            iBaseline + iShadowY, aShadow, rStyle.shadow_alpha);
            BlendBitmap(rCanvas, m_glyphs.Filled(pFace, iStyle, uCode), iPenX + iShadowX, iBaseline + iShadowY,
                        aShadow, rStyle.shadow_alpha);
            break;
        case Pass::Outline:
            BlendBitmap(rCanvas, m_glyphs.Stroked(pFace, iStyle, uCode, pStroker, iOutline), iPenX, iBaseline,
                        aOutline, rStyle.outline_alpha);
            break;
        case Pass::Main:
        {
            const float aMarkup[3] = {rGlyph.r, rGlyph.g, rGlyph.b};
            // A markup colour wins over the style's text colour; the text itself is always drawn
            // at full alpha.
            BlendBitmap(rCanvas, m_glyphs.Filled(pFace, iStyle, uCode), iPenX, iBaseline,
                        rGlyph.hasColor ? aMarkup : aText, 1.0f);
            break;
        }
        }
        // The pen moves by the same cached advance that wrapping and alignment measured with.
        iPenX += m_glyphs.Advance(pFace, iStyle, uCode);
    }
}
