#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One character of a text field: its UTF-8 text, its code and its measured advance.
// The marker is the caret layout's: it marks the character before the caret.
struct SGlyph
{
    std::string text;
    int32_t code = 0;
    int32_t width = 0;
    bool marker = false;
};

// Where the caret of a text field sits in its wrapped lines.
struct bG_CaretPlace
{
    int iLine = 0;  // lines before the caret's line
    int64_t iX = 0;  // width of the caret's line up to the caret
    int64_t iLineWidth = 0;  // width of the caret's whole line
    int iLineCount = 1;
};

// Wraps the glyphs at word ends (a blank, a line break, . , ! ? : ; or an
// ideograph) to lines narrower than iMaxWidth (below 1: one line), a word too wide
// for any line alone on its own, a blank at a line's end dropped; then finds the
// caret, which stands after iCaret glyphs. Widths are summed wider than an int, so
// that a line of a million wide glyphs is measured whole.
bG_CaretPlace PlaceCaret(std::vector<SGlyph> vGlyphs, int iCaret, int iMaxWidth);
