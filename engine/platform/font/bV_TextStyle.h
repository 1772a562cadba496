#pragma once

#include <vector>

// How a font lays out and colours a text: alignment, size, face, colour, shadow and
// outline. Text objects keep one and hand it to bV_Font::RenderText whole. Colours
// and alphas are 0..1; sizes and offsets are pixels.
struct bV_TextStyle
{
    // A number that Limit changed: its key, as content writes it, and its values.
    struct Change
    {
        const char* sKey;
        double dWas;
        double dHeld;
    };

    int align;  // 0 left, 1 centre, 2 right
    int align_v;  // 0 top, 1 middle, 2 bottom (the text object's anchor)
    float linespacing;
    int fontsize;
    int fonttype;  // the face: 0 regular, 1 bold, 2 italic, 3 bold italic
    float fontcolor_r;
    float fontcolor_g;
    float fontcolor_b;
    bool display_shadow;
    float shadow_pos_x;
    float shadow_pos_y;
    float shadow_color_r;
    float shadow_color_g;
    float shadow_color_b;
    float shadow_alpha;
    bool display_outline;
    float outline_color_r;
    float outline_color_g;
    float outline_color_b;
    int outline_size;
    float outline_alpha;

    bV_TextStyle() { SetDefaults(); }
    // Centred, 20 pixels, regular white text without shadow or outline.
    void SetDefaults();
    // Holds the numbers where text can be drawn from them: NaN becomes the key's
    // default; a line spacing, shadow offset, outline size or alpha beyond what any
    // text texture could show becomes the nearer bound, which draws the same. The
    // font size is left alone (the font refuses sizes it cannot draw). What changed.
    std::vector<Change> Limit();
};
