/*
 * Gives font tests their fonts twice over: the prebuilt engine font files are written into an
 * asset sandbox, and the same faces are opened directly with FreeType to compute reference
 * advances and coverage bitmaps. AlphaMap composes those bitmaps along a baseline with the
 * engine's blending rule, so a test can compare the expected alpha with what the engine drew.
 * ReferenceFace keeps a FreeType library of its own, apart from the one FreeTypeScope starts for
 * the engine.
 */
#include "support/TestFonts.h"

#include <algorithm>
#include <stdexcept>

#include FT_STROKER_H
#include FT_GLYPH_H

#include "platform/font/bV_FreeType.h"
#include "support/AssetSandbox.h"
#include "support/FileSandbox.h"

namespace
{
struct FaceFiles
{
    const char* pSource;
    const char* pEngineFile;
};

FaceFiles FilesOf(TestFace eFace)
{
    switch (eFace)
    {
    case TestFace::Sans: return {BV_FONT_SANS, "sans.bvfnt"};
    case TestFace::SansBold: return {BV_FONT_SANS_BOLD, "sans_b.bvfnt"};
    case TestFace::SansItalic: return {BV_FONT_SANS_ITALIC, "sans_i.bvfnt"};
    case TestFace::SansBoldItalic: return {BV_FONT_SANS_BOLD_ITALIC, "sans_bi.bvfnt"};
    case TestFace::Cjk: return {BV_FONT_CJK, "cjk.bvfnt"};
    }
    // Reached only by a value outside the enumeration.
    throw std::logic_error("unknown test face");
}

ReferenceBitmap CopyBitmap(const FT_Bitmap& rBitmap, int iLeft, int iTop)
{
    ReferenceBitmap result;
    result.left = iLeft;
    result.top = iTop;
    result.width = static_cast<int>(rBitmap.width);
    result.rows = static_cast<int>(rBitmap.rows);
    for (int y = 0; y < result.rows; ++y)
        for (int x = 0; x < result.width; ++x)
            result.coverage.push_back(rBitmap.buffer[y * rBitmap.pitch + x]);
    return result;
}
}

std::string SourceFontPath(TestFace eFace)
{
    return FilesOf(eFace).pSource;
}

std::vector<uint8_t> EngineFontFile(TestFace eFace)
{
    const std::string sBytes = ReadWholeFile(std::string(BV_TEST_FONT_DIR) + "/" + FilesOf(eFace).pEngineFile);
    // An empty read is taken to mean the font files are not there.
    if (sBytes.empty())
        throw std::runtime_error("the test fonts are not built");
    return std::vector<uint8_t>(sBytes.begin(), sBytes.end());
}

void InstallFace(const AssetSandbox& rAssets, const std::string& sFontPath, int iStyle, TestFace eFace)
{
    // iStyle indexes this table, so it must lie in 0..3; style 1 of "assets/fonts/x" writes
    // "assets/fonts/x_b.bvfnt".
    static const char* const kSuffix[4] = {"", "_b", "_i", "_bi"};
    rAssets.WriteAsset(sFontPath + kSuffix[iStyle] + ".bvfnt", EngineFontFile(eFace));
}

void InstallSansFont(const AssetSandbox& rAssets, const std::string& sFontPath)
{
    InstallFace(rAssets, sFontPath, 0, TestFace::Sans);
    InstallFace(rAssets, sFontPath, 1, TestFace::SansBold);
    InstallFace(rAssets, sFontPath, 2, TestFace::SansItalic);
    InstallFace(rAssets, sFontPath, 3, TestFace::SansBoldItalic);
}

FreeTypeScope::FreeTypeScope()
{
    InitFreeTypeLibrary();
}

FreeTypeScope::~FreeTypeScope()
{
    ReleaseFreeTypeLibrary();
}

ReferenceFace::ReferenceFace(TestFace eFace, int iPixelSize)
{
    if (FT_Init_FreeType(&m_pLibrary) != 0 ||
        FT_New_Face(m_pLibrary, SourceFontPath(eFace).c_str(), 0, &m_pFace) != 0)
        throw std::runtime_error("cannot open " + SourceFontPath(eFace));
    // The size is in 1/64 points, and at 72 dpi a point is a pixel, so 16 gives 1024 and a
    // 16-pixel em.
    FT_Set_Char_Size(m_pFace, 0, iPixelSize * 64, 72, 72);
}

ReferenceFace::~ReferenceFace()
{
    FT_Done_Face(m_pFace);
    // The face is released before the library that made it.
    FT_Done_FreeType(m_pLibrary);
}

bool ReferenceFace::Load(char32_t cCode) const
{
    // Index 0 is the missing glyph; checking it first makes an absent character fail instead of
    // loading that glyph.
    return FT_Get_Char_Index(m_pFace, cCode) != 0 && FT_Load_Char(m_pFace, cCode, FT_LOAD_NO_HINTING) == 0;
}

int ReferenceFace::Advance(char32_t cCode) const
{
    // The advance is in 1/64 pixels and the shift truncates: 611 (9.55 px) gives 9.
    return Load(cCode) ? static_cast<int>(m_pFace->glyph->advance.x >> 6) : 0;
}

int ReferenceFace::Width(const std::u32string& sText) const
{
    int iWidth = 0;
    for (char32_t c : sText)
        iWidth += Advance(c);
    return iWidth;
}

ReferenceBitmap ReferenceFace::Filled(char32_t cCode) const
{
    // A failed load or render gives an empty bitmap, 0 by 0, which lays nothing.
    if (!Load(cCode) || FT_Render_Glyph(m_pFace->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return {};
    return CopyBitmap(m_pFace->glyph->bitmap, m_pFace->glyph->bitmap_left, m_pFace->glyph->bitmap_top);
}

ReferenceBitmap ReferenceFace::Stroked(char32_t cCode, int iOutlineSize) const
{
    if (!Load(cCode))
        return {};
    FT_Stroker pStroker = nullptr;
    FT_Stroker_New(m_pLibrary, &pStroker);
    // The radius is in 1/64 pixels, so an outline size of 3 gives 96, which is 1.5 pixels.
    FT_Stroker_Set(pStroker, iOutlineSize * 32, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph pGlyph = nullptr;
    ReferenceBitmap result;
    // With destroy set, each step replaces pGlyph with its result, so after the last step it holds
    // the bitmap glyph that the cast below reads.
    if (FT_Get_Glyph(m_pFace->glyph, &pGlyph) == 0 && FT_Glyph_Stroke(&pGlyph, pStroker, 1) == 0 &&
        FT_Glyph_To_Bitmap(&pGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0)
    {
        auto pBitmap = reinterpret_cast<FT_BitmapGlyph>(pGlyph);
        result = CopyBitmap(pBitmap->bitmap, pBitmap->left, pBitmap->top);
    }
    if (pGlyph)
        FT_Done_Glyph(pGlyph);
    FT_Stroker_Done(pStroker);
    return result;
}

AlphaMap::AlphaMap(int iWidth, int iHeight)
    : m_iWidth(iWidth), m_iHeight(iHeight), m_vAlpha(static_cast<size_t>(iWidth) * iHeight, 0)
{
}

void AlphaMap::Lay(const ReferenceBitmap& rBitmap, int iX, int iY, float fAlpha)
{
    for (int y = 0; y < rBitmap.rows; ++y)
        for (int x = 0; x < rBitmap.width; ++x)
        {
            const int iTargetX = iX + x;
            const int iTargetY = iY + y;
            if (iTargetX < 0 || iTargetY < 0 || iTargetX >= m_iWidth || iTargetY >= m_iHeight)
                continue;
            // Coverage 255 at fAlpha 0.5 gives 127, because the fraction is truncated.
            const int c = std::clamp(static_cast<int>(rBitmap.coverage[y * rBitmap.width + x] * fAlpha), 0, 255);
            uint8_t& rAlpha = m_vAlpha[static_cast<size_t>(iTargetY) * m_iWidth + iTargetX];
            // A zero coverage leaves the pixel as it is; 128 over 100 gives 128 + 12700 / 255 =
            // 177.
            if (c > 0)
                rAlpha = static_cast<uint8_t>(rAlpha == 0 ? c : c + rAlpha * (255 - c) / 255);
        }
}

int AlphaMap::LayText(const ReferenceFace& rFace, const std::u32string& sText, int iPenX, int iBaseline)
{
    for (char32_t c : sText)
    {
        LayGlyph(rFace.Filled(c), iPenX, iBaseline);
        // The pen moves by the same truncated advances that Width sums, so the returned pen equals
        // iPenX plus Width(sText).
        iPenX += rFace.Advance(c);
    }
    return iPenX;
}
