/*
 * Loads a font's styled faces from scrambled files and turns text into textures. Load tries each
 * style suffix through ReadFontFile, which unscrambles the bytes, opens a FreeType face on them
 * and hands those bytes to the face map to keep alive. MeasureText and RenderText each limit a
 * copy of the style and share LayOut, which sets the size, decodes, parses, resolves faces, wraps
 * and checks the texture size. RenderText then rasterizes into a zeroed pixel buffer. The glyph
 * cache holds glyphs at the current size only.
 */
#include "platform/font/bV_Font.h"

#include <algorithm>

#include "core/files/bV_QuietFiles.h"
#include "core/log/bV_Log.h"
#include "platform/font/bV_FontFile.h"
#include "platform/font/bV_FreeType.h"
#include "platform/font/bV_TextStyle.h"
#include "platform/texture/bV_GeneratedTexture.h"

namespace
{
// File-name endings of the four faces, by style number.
constexpr const char* kFaceSuffix[bV_Font::kStyleCount] = {"", "_b", "_i", "_bi"};

// Sizes of text textures are truncated, then rounded up to even numbers. One that
// comes out below 1 (a negative line spacing over many lines) becomes the smallest
// texture.
int64_t EvenSize(int64_t iSize)
{
    // Adding one and clearing the low bit rounds odd sizes up: 3 gives 4, 4 stays 4; anything
    // below 2, zero and negatives included, gives 2.
    return iSize < 2 ? 2 : (iSize + 1) & ~int64_t{1};
}

int64_t EvenSize(float fSize)
{
    // The clamp keeps negatives at 0 and huge values inside int64_t before the cast truncates:
    // 77.9 becomes 77, then 78.
    return EvenSize(static_cast<int64_t>(std::clamp(fSize, 0.0f, 1e18f)));
}
}

bV_Font::bV_Font()
{
    SetName("dummyfont");
}

bV_Font::~bV_Font()
{
    // Each face is closed here, and the map with its byte vectors is destroyed only after this
    // body, so no face outlives the memory it reads.
    for (auto& [iStyle, face] : m_mFaces)
        FT_Done_Face(face.pFace);
}

bool bV_Font::Load(const std::string& sPath)
{
    SetName(sPath);
    // A missing style file is no error; the styles that do load are kept, and ResolveFaces later
    // falls back among them.
    for (int iStyle = 0; iStyle < kStyleCount; ++iStyle)
    {
        Face face;
        face.pFace = ReadFontFile(sPath + kFaceSuffix[iStyle], face.vBytes);
        if (face.pFace)
            m_mFaces.emplace(iStyle, std::move(face));
    }
    if (!m_mFaces.empty())
        return true;
    Log("Error: font %s could not find \"%s\" file to load!", GetName().c_str(), sPath.c_str());
    return false;
}

FT_Face bV_Font::ReadFontFile(const std::string& sName, std::vector<uint8_t>& rBytes)
{
    bV_FileManager* pFiles = GetFileManager();
    FT_Library pLibrary = GetFreeTypeLibrary();
    if (!pFiles || !pLibrary)
        return nullptr;
    const std::string sFile = sName + ".bvfnt";
    std::vector<uint8_t> vStored;
    {
        bV_QuietFiles quiet;
        if (pFiles->Read(sFile, vStored, bV_StoragePlain) != bV_FileRead)
            return nullptr;
    }
    std::vector<uint8_t> vFont = UnscrambleFont(vStored.data(), vStored.size());
    FT_Face pFace = nullptr;
    const FT_Error iError =
        FT_New_Memory_Face(pLibrary, vFont.data(), static_cast<FT_Long>(vFont.size()), 0, &pFace);
    if (iError != 0)
    {
        Log("Error: font file \"%s\" is not a font (FreeType error %d)", sFile.c_str(), iError);
        return nullptr;
    }
    // Only TrueType/OpenType faces get the table-directory check, since FreeType opens a truncated
    // one of these without complaint.
    if (FT_IS_SFNT(pFace) && IsSfntCutShort(vFont.data(), vFont.size()))
    {
        Log("Error: font file \"%s\" is cut short", sFile.c_str());
        FT_Done_Face(pFace);
        return nullptr;
    }
    // Moving the vector keeps its memory, which the face reads from.
    rBytes = std::move(vFont);
    return pFace;
}

FT_Face bV_Font::FaceOf(int iStyle) const
{
    auto it = m_mFaces.find(iStyle);
    return it == m_mFaces.end() ? nullptr : it->second.pFace;
}

void bV_Font::SetCharSize(int iFontSize)
{
    // Setting the same size again keeps the cached glyphs, which were made at that size.
    if (iFontSize == m_iCharSize)
        return;
    m_iCharSize = iFontSize;
    // Cached advances and bitmaps belong to the old size, so they are dropped before the faces
    // change.
    m_glyphs.Clear();
    // The height is given in 26.6 units at 72 dpi, so fontsize 20 becomes 1280 and the face draws
    // 20-pixel glyphs.
    for (auto& [iStyle, face] : m_mFaces)
        FT_Set_Char_Size(face.pFace, 0, static_cast<FT_F26Dot6>(iFontSize) * 64, 72, 72);
}

bool bV_Font::LayOut(const std::string& sText, int iMaxWidth, const bV_TextStyle& rStyle, bV_GlyphList& rGlyphs,
                     int& rWidth, int& rHeight)
{
    if (!HasFace(rStyle.fonttype))
        return false;
    if (rStyle.fontsize < 1)
    {
        Log("Error: font %s can not render text at size %d", GetName().c_str(), rStyle.fontsize);
        return false;
    }
    const float fSize = static_cast<float>(rStyle.fontsize);
    // Refused before any decoding: fontsize 10923 gives 16384.5, truncated to 16384 and accepted;
    // 10924 gives 16386 and is the first refused.
    if (EvenSize(fSize * 1.5f) > kMaxTextureSide)
    {
        Log("Error: font %s can not render text at fontsize %d: one line is higher than a texture can be",
            GetName().c_str(), rStyle.fontsize);
        return false;
    }
    SetCharSize(rStyle.fontsize);
    DecodeUtf8(sText.data(), sText.size(), rGlyphs);
    ParseMarkup(rGlyphs);
    ResolveFaces(rGlyphs, rStyle.fonttype);
    int64_t iWidest = 0;
    const int iLines = WrapLines(rGlyphs, iMaxWidth, iWidest);

    // For fontsize 20, linespacing 1.2 and three lines: 30 + 20 × 1.2 × 2 = 78. A negative
    // linespacing can push this below 1, and EvenSize then gives 2.
    const int64_t iHeight =
        EvenSize(fSize * 1.5f + (iLines < 2 ? 0.0f : fSize * rStyle.linespacing * static_cast<float>(iLines - 1)));
    // The extra half fontsize covers LineStart's quarter-fontsize margins: a widest line of 101 at
    // fontsize 20 gives 111, rounded up to 112.
    const int64_t iWidth = EvenSize(iWidest + rStyle.fontsize / 2);
    if (iWidth > kMaxTextureSide || iHeight > kMaxTextureSide || iWidth * iHeight > kMaxTexturePixels)
    {
        Log("Error: font %s: a text of %lld x %lld pixels is too large for a texture", GetName().c_str(),
            static_cast<long long>(iWidth), static_cast<long long>(iHeight));
        return false;
    }
    rWidth = static_cast<int>(iWidth);
    rHeight = static_cast<int>(iHeight);
    return true;
}

bool bV_Font::MeasureText(const std::string& sText, int iMaxWidth, const bV_TextStyle& rStyle, int& rWidth,
                          int& rHeight)
{
    bV_TextStyle style = rStyle;
    style.Limit();
    bV_GlyphList vGlyphs;
    return LayOut(sText, iMaxWidth, style, vGlyphs, rWidth, rHeight);
}

std::shared_ptr<bV_GeneratedTexture> bV_Font::RenderText(const std::string& sText, int iMaxWidth,
                                                         const bV_TextStyle& rStyle)
{
    bV_TextStyle style = rStyle;
    style.Limit();
    bV_GlyphList vGlyphs;
    int iWidth = 0;
    int iHeight = 0;
    if (!LayOut(sText, iMaxWidth, style, vGlyphs, iWidth, iHeight))
        return nullptr;
    // All four bytes start at zero, fully transparent; the size_t cast keeps width × height out of
    // int arithmetic.
    std::vector<uint32_t> vPixels(static_cast<size_t>(iWidth) * iHeight, 0u);
    RasterizeText({reinterpret_cast<uint8_t*>(vPixels.data()), iWidth, iHeight}, vGlyphs, style);
    std::shared_ptr<bV_GeneratedTexture> pTexture(CreateGeneratedTexture());
    // A texture that cannot take the pixels yields null, as a refused layout does.
    if (!pTexture->CreateFromPixels(vPixels.data(), iWidth, iHeight))
        return nullptr;
    return pTexture;
}
