#include "platform/font/bV_TextStyle.h"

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
