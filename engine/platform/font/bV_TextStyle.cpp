#include "platform/font/bV_TextStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/font/bV_Font.h"

namespace
{
constexpr float kUnbounded = std::numeric_limits<float>::infinity();
// A line step of a texture's largest side moves every further line off the texture,
// at any size of at least one pixel.
constexpr float kFarLineSpacing = static_cast<float>(bV_Font::kMaxTextureSide);
// A shadow this far from its text is off any texture, whatever its glyphs' size.
constexpr float kFarShadow = 2.0f * bV_Font::kMaxTextureSide;
// Coverage (at most 255) times this alpha is full coverage already.
constexpr float kFullAlpha = 255.0f;
// Half-pixel units: an outline 512 pixels wide, more than any text needs and small
// enough for FreeType's stroker and the outlined glyph's bitmap.
constexpr int kMaxOutlineSize = 1024;

void HoldFloat(const char* sKey, float& rValue, float fDefault, float fBound, std::vector<bV_TextStyle::Change>& rChanges)
{
    const float fHeld = std::isnan(rValue) ? fDefault : std::clamp(rValue, -fBound, fBound);
    if (std::isnan(rValue))
    {
        // Whatever its sign bit (0/0 sets it on x86): told as "nan".
        rChanges.push_back({sKey, std::numeric_limits<double>::quiet_NaN(), fHeld});
        rValue = fHeld;
    }
    else if (fHeld != rValue)
    {
        rChanges.push_back({sKey, rValue, fHeld});
        rValue = fHeld;
    }
}
}

void bV_TextStyle::SetDefaults()
{
    align = 1;
    align_v = 1;
    linespacing = 1.0f;
    fontsize = 20;
    fonttype = 0;
    fontcolor_r = fontcolor_g = fontcolor_b = 1.0f;
    display_shadow = false;
    shadow_pos_x = shadow_pos_y = 0.0f;
    shadow_color_r = shadow_color_g = shadow_color_b = 0.0f;
    shadow_alpha = 1.0f;
    display_outline = false;
    outline_color_r = outline_color_g = outline_color_b = 0.0f;
    outline_size = 1;
    outline_alpha = 1.0f;
}

std::vector<bV_TextStyle::Change> bV_TextStyle::Limit()
{
    const bV_TextStyle defaults;
    std::vector<Change> vChanges;
    HoldFloat("linespacing", linespacing, defaults.linespacing, kFarLineSpacing, vChanges);
    HoldFloat("fontcolor_r", fontcolor_r, defaults.fontcolor_r, kUnbounded, vChanges);
    HoldFloat("fontcolor_g", fontcolor_g, defaults.fontcolor_g, kUnbounded, vChanges);
    HoldFloat("fontcolor_b", fontcolor_b, defaults.fontcolor_b, kUnbounded, vChanges);
    HoldFloat("shadow_pos_x", shadow_pos_x, defaults.shadow_pos_x, kFarShadow, vChanges);
    HoldFloat("shadow_pos_y", shadow_pos_y, defaults.shadow_pos_y, kFarShadow, vChanges);
    HoldFloat("shadow_color_r", shadow_color_r, defaults.shadow_color_r, kUnbounded, vChanges);
    HoldFloat("shadow_color_g", shadow_color_g, defaults.shadow_color_g, kUnbounded, vChanges);
    HoldFloat("shadow_color_b", shadow_color_b, defaults.shadow_color_b, kUnbounded, vChanges);
    HoldFloat("shadow_aplha", shadow_alpha, defaults.shadow_alpha, kFullAlpha, vChanges);
    HoldFloat("outline_color_r", outline_color_r, defaults.outline_color_r, kUnbounded, vChanges);
    HoldFloat("outline_color_g", outline_color_g, defaults.outline_color_g, kUnbounded, vChanges);
    HoldFloat("outline_color_b", outline_color_b, defaults.outline_color_b, kUnbounded, vChanges);
    const int iOutline = std::clamp(outline_size, 0, kMaxOutlineSize);
    if (iOutline != outline_size)
    {
        vChanges.push_back({"outline_size", static_cast<double>(outline_size), static_cast<double>(iOutline)});
        outline_size = iOutline;
    }
    HoldFloat("outline_alpha", outline_alpha, defaults.outline_alpha, kFullAlpha, vChanges);
    return vChanges;
}
