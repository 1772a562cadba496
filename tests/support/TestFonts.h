#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

class AssetSandbox;

// The font tests' fonts: Debian's DejaVu Sans in its four faces and Droid Sans
// Fallback (CJK), made into engine font files by the font tool at build time.
enum class TestFace
{
    Sans,
    SansBold,
    SansItalic,
    SansBoldItalic,
    Cjk,
};

// The font file the face was made from (what FreeType reads directly).
std::string SourceFontPath(TestFace eFace);
// The engine font file made from it.
std::vector<uint8_t> EngineFontFile(TestFace eFace);

// Writes the engine font file of eFace as face iStyle (0 regular, 1 bold, 2
// italic, 3 bold italic) of the font sFontPath ("assets/fonts/x" -> x_b.bvfnt ...).
void InstallFace(const AssetSandbox& rAssets, const std::string& sFontPath, int iStyle, TestFace eFace);
// The four DejaVu Sans faces as the font sFontPath.
void InstallSansFont(const AssetSandbox& rAssets, const std::string& sFontPath);

// The engine's FreeType library for the life of the object.
class FreeTypeScope
{
public:
    FreeTypeScope();
    ~FreeTypeScope();
    FreeTypeScope(const FreeTypeScope&) = delete;
    FreeTypeScope& operator=(const FreeTypeScope&) = delete;
};

// A coverage bitmap of one glyph and where it sits against the pen and baseline.
struct ReferenceBitmap
{
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

// A face opened straight from its source font with FreeType, without the engine,
// to compute what the engine must draw: advances and glyph bitmaps at one size,
// unhinted.
class ReferenceFace
{
public:
    ReferenceFace(TestFace eFace, int iPixelSize);
    ~ReferenceFace();
    ReferenceFace(const ReferenceFace&) = delete;
    ReferenceFace& operator=(const ReferenceFace&) = delete;

    // Whole-pixel advance; 0 for a character the face lacks.
    int Advance(char32_t cCode) const;
    int Width(const std::u32string& sText) const;
    ReferenceBitmap Filled(char32_t cCode) const;
    // The glyph outlined by a stroker of radius iOutlineSize / 2 pixels.
    ReferenceBitmap Stroked(char32_t cCode, int iOutlineSize) const;

private:
    bool Load(char32_t cCode) const;

    FT_Library m_pLibrary = nullptr;
    FT_Face m_pFace = nullptr;
};

// An alpha channel built the way the font lays glyphs: each coverage c over an
// alpha h gives c when h is 0, else c + h (255 - c) / 255; pixels outside the
// map are dropped.
class AlphaMap
{
public:
    AlphaMap(int iWidth, int iHeight);

    // The bitmap with its top-left pixel at (iX, iY), coverage scaled by fAlpha.
    void Lay(const ReferenceBitmap& rBitmap, int iX, int iY, float fAlpha = 1.0f);
    // A glyph at the pen and baseline.
    void LayGlyph(const ReferenceBitmap& rBitmap, int iPenX, int iBaseline, float fAlpha = 1.0f)
    {
        Lay(rBitmap, iPenX + rBitmap.left, iBaseline - rBitmap.top, fAlpha);
    }
    // A run of text from the pen; the pen after it.
    int LayText(const ReferenceFace& rFace, const std::u32string& sText, int iPenX, int iBaseline);

    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    uint8_t At(int iX, int iY) const { return m_vAlpha[static_cast<size_t>(iY) * m_iWidth + iX]; }

private:
    int m_iWidth;
    int m_iHeight;
    std::vector<uint8_t> m_vAlpha;
};
