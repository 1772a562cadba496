#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One character of a text on its way to the font renderer.
struct bV_Glyph
{
    uint32_t code = 0;  // 0 ends the text, 10 breaks the line
    int style = -1;  // a face 0..3 chosen by markup, or -1 for the text style's face
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    bool hasColor = false;  // r, g, b come from a colour tag rather than the text style
};

using bV_GlyphList = std::vector<bV_Glyph>;

inline constexpr uint32_t kGlyphEnd = 0;
inline constexpr uint32_t kGlyphLineBreak = 10;

// Appends one record per UTF-8 sequence of the bytes, then the end record. Bytes
// that start no sequence stand for themselves; a sequence cut short by the end of
// the text is dropped, never read past the end.
void DecodeUtf8(const char* pBytes, size_t uLength, bV_GlyphList& rGlyphs);

// Applies and removes the markup tags: <b>, <i>, <bi> choose a face, a closing tag
// (</b>, </i>, ...) returns to the style's face, <color r="1" g="0.5" b="0">
// colours what follows until </color>. A '<' without a later '>' stays text.
void ParseMarkup(bV_GlyphList& rGlyphs);
