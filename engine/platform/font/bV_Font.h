#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

#include "platform/font/bV_GlyphBlend.h"
#include "platform/font/bV_GlyphCache.h"
#include "platform/font/bV_TextMarkup.h"
#include "platform/resources/bV_Resource.h"

class bV_GeneratedTexture;
struct bV_TextStyle;

// A font: up to four FreeType faces (regular, bold, italic, bold italic) read from
// scrambled ".bvfnt" files, and the renderer that turns a UTF-8 text with markup
// into a texture, wrapped to a width, aligned, with an optional shadow and outline.
// The resource hub creates fonts (GetFont); text objects call RenderText.
//
// One point is one pixel: a style's fontsize is the face's pixel size. A text is
// measured with the same face that draws it, so wrapping and alignment agree with
// what is drawn.
class bV_Font : public bV_Resource
{
public:
    static constexpr int kRegular = 0;
    static constexpr int kBold = 1;
    static constexpr int kItalic = 2;
    static constexpr int kBoldItalic = 3;
    static constexpr int kStyleCount = 4;
    // Text textures larger than these are refused before their pixels are allocated:
    // a side, and the pixels of the whole (64 MiB, a 4096-pixel square).
    static constexpr int kMaxTextureSide = 16384;
    static constexpr int64_t kMaxTexturePixels = int64_t{4096} * 4096;

    bV_Font();
    ~bV_Font() override;

    bV_ResourceKind GetResourceKind() const override { return bV_ResourceKind::Font; }

    // Opens path + ".bvfnt", "_b.bvfnt", "_i.bvfnt" and "_bi.bvfnt", each face that
    // exists. False (logged) when none of them gave a face.
    bool Load(const std::string& sPath) override;

    bool HasFace(int iStyle) const { return m_mFaces.count(iStyle) != 0; }

    // The text in a new texture: its height fontsize × 1.5 plus fontsize × linespacing
    // for each further line, its width the widest line plus fontsize / 2, both
    // rounded up to even numbers; iMaxWidth below 1 means no wrapping. The style's
    // numbers are held where they can be drawn (bV_TextStyle::Limit). Empty when the
    // font has no face for the style's fonttype, or (logged) when the size is below
    // one pixel or the texture would be larger than the limits above.
    std::shared_ptr<bV_GeneratedTexture> RenderText(const std::string& sText, int iMaxWidth,
                                                    const bV_TextStyle& rStyle);
    // The size of the texture RenderText would make, without drawing it; false when
    // it would make none.
    bool MeasureText(const std::string& sText, int iMaxWidth, const bV_TextStyle& rStyle, int& rWidth,
                     int& rHeight);

    // The steps of RenderText, in order. They measure and draw at the size set last.
    void SetCharSize(int iFontSize);
    // Gives every record the face that measures and draws it: its own style, or the
    // default for -1; a style without a face of its own keeps the face before it.
    void ResolveFaces(bV_GlyphList& rGlyphs, int iDefaultStyle) const;
    // Breaks the lines to iMaxWidth after a blank, punctuation or an ideograph, or
    // inside a word too long for a line. The number of lines; rWidest the widest.
    // Code point 0 takes no room and ends nothing: what follows it is laid out too.
    int WrapLines(bV_GlyphList& rGlyphs, int iMaxWidth, int64_t& rWidest);
    // Draws the records (shadow, outline, then the text) into the canvas.
    void RasterizeText(const bV_TextCanvas& rCanvas, const bV_GlyphList& rGlyphs, const bV_TextStyle& rStyle);

    // Pen advance of one character in whole pixels; 0 when the style has no face or
    // the face lacks the character.
    int GetAdvance(uint32_t uCode, int iStyle);
    // Sum of the advances from uStart to the next line break or the end.
    int64_t MeasureLine(const bV_GlyphList& rGlyphs, size_t uStart);

    // Reads sName + ".bvfnt" from the file providers and opens its face, which reads
    // rBytes in place. Null when there is no such file (silently) or it is no whole
    // font (logged).
    static FT_Face ReadFontFile(const std::string& sName, std::vector<uint8_t>& rBytes);

private:
    enum class Pass
    {
        Shadow,
        Outline,
        Main,
    };

    struct Face
    {
        FT_Face pFace = nullptr;
        std::vector<uint8_t> vBytes;  // what pFace reads from: kept as long as the face
    };

    FT_Face FaceOf(int iStyle) const;
    // The records of the text laid out in lines and the texture's size; false (logged
    // when it is too large or too small) when no texture can hold it. rStyle has
    // been limited.
    bool LayOut(const std::string& sText, int iMaxWidth, const bV_TextStyle& rStyle, bV_GlyphList& rGlyphs,
                int& rWidth, int& rHeight);
    // One walk over the lines: pen positions by the style's alignment, each glyph
    // drawn as the pass draws it. pStroker is null when there is no outline.
    void DrawPass(Pass ePass, const bV_TextCanvas& rCanvas, const bV_GlyphList& rGlyphs, const bV_TextStyle& rStyle,
                  FT_Stroker pStroker);
    // The pen x at which a line starting at record uStart begins.
    int64_t LineStart(const bV_GlyphList& rGlyphs, size_t uStart, int iCanvasWidth, const bV_TextStyle& rStyle);

    std::map<int, Face> m_mFaces;
    int m_iCharSize = 0;  // the faces' size in pixels; 0 before any was set
    bV_GlyphCache m_glyphs;  // glyphs at that size
};
