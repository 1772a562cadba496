/*
 * Checks where the layout lands in a picture: the scales and horizontal offset from
 * ComputeApplicationParams, the lines GetApplicationInfo logs, and the crop rectangle. A normal
 * layout is 1024x768, and a widescreen one centres that width in 1366x768.
 */
#include "platform/shell/bV_ApplicationParams.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace
{
TEST(ApplicationParams, CentreTheLayoutsMiddleInThePicture)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        bool widescreen;
        bV_ApplicationParams expected;
    };
    // A normal layout scales each axis on its own: 800/1024 = 0.78125, 1920/1024 = 1.875, 1080/768
    // = 1.40625, and the offset stays zero.
    const Case vCases[] = {
        {"normal layout, its own size", 1024, 768, false, {0.0f, 0.0f, 1.0f, 1.0f, false}},
        {"normal layout, small window", 800, 600, false, {0.0f, 0.0f, 0.78125f, 0.78125f, false}},
        {"normal layout stretched over 16:9", 1920, 1080, false, {0.0f, 0.0f, 1.875f, 1.40625f, false}},
        {"widescreen, its own size", 1366, 768, true, {171.0f, 0.0f, 1.0f, 1.0f, true}},
        {"widescreen, small window", 1068, 600, true, {134.0f, 0.0f, 0.78125f, 0.78125f, true}},
        // 16:9 is a little narrower than 1366:768: the layout's width fills the picture.
        {"widescreen on 16:9", 1920, 1080, true,
         {(1920.0f - 1024.0f * 1920.0f / 1366.0f) * 0.5f, 0.0f, 1920.0f / 1366.0f, 1.40625f, true}},
        // Wider pictures keep the proportions and show bars at the sides.
        {"widescreen on 21:9", 2560, 1080, true, {560.0f, 0.0f, 1.40625f, 1.40625f, true}},
        {"widescreen on a 4:3 picture", 1024, 768, true,
         {(1024.0f - 1024.0f * 1024.0f / 1366.0f) * 0.5f, 0.0f, 1024.0f / 1366.0f, 1.0f, true}},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        // Widescreen cases expect scale_y = height/768 and scale_x = min(width/1366, scale_y),
        // with pos_x = (width - 1024 * scale_x) / 2; for 2560x1080 that is 1.40625, 1440 and 560,
        // and for 1068x600 it is 0.78125, 800 and 134.
        const bV_ApplicationParams info = ComputeApplicationParams(c.width, c.height, c.widescreen);
        EXPECT_FLOAT_EQ(info.pos_x, c.expected.pos_x);
        EXPECT_FLOAT_EQ(info.pos_y, c.expected.pos_y);
        EXPECT_FLOAT_EQ(info.scale_x, c.expected.scale_x);
        EXPECT_FLOAT_EQ(info.scale_y, c.expected.scale_y);
        EXPECT_EQ(info.widescreen, c.expected.widescreen);
    }
}

TEST(ApplicationParams, TheModesPlacementIsLogged)
{
    LogCapture log;
    // The expected log has exactly two lines, the mode and then the placement, with field widths;
    // the mode's name does not appear in them.
    const bV_ApplicationParams info = GetApplicationInfo(bV_DisplayMode{true, 1366, 768, "t"}, true);
    EXPECT_FLOAT_EQ(info.pos_x, 171.0f);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "GetApplicationInfo: Display mode:  1366x  768, fullscreen =  1, widescreen = 1",
                               "GetApplicationInfo: AppInfo: posx =  171.000000 posy =  0.000000, scalex =  1.000000, "
                               "scaley = 1.000000",
                           }));
}

TEST(ApplicationParams, TheCropRectangleIsTheLayoutAroundItsMiddle)
{
    const bV_Rect normal = GetLayoutCropRect(false);
    EXPECT_EQ((std::vector<float>{normal.x, normal.y, normal.w, normal.h}), (std::vector<float>{0, 0, 1024, 768}));
    const bV_Rect wide = GetLayoutCropRect(true);
    // The widescreen crop is 1366 wide starting at -171, so 171 extra units lie on each side of
    // the 1024-wide layout.
    EXPECT_EQ((std::vector<float>{wide.x, wide.y, wide.w, wide.h}), (std::vector<float>{-171, 0, 1366, 768}));
}
} // namespace
