/*
 * Checks that PlaceApplicationRoot moves, scales and crops a root object to the given layout
 * parameters, by reading the root's properties back into a data table and comparing the crop lines
 * it logs. Placing the root a second time shows that the crop is worked out again on each call,
 * while pos_z keeps the value set beforehand.
 */
#include "scene/shell/bV_RootPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/values/bV_Data.h"
#include "scene/object/bV_Object.h"
#include "support/LogCapture.h"

namespace
{
std::vector<float> Floats(const bV_DataTable& table, const std::vector<std::string>& vKeys)
{
    std::vector<float> vValues;
    for (const std::string& sKey : vKeys)
    {
        // A key that GetFloat does not fill keeps -12345, which then stands out in the compared
        // vector.
        float fValue = -12345.0f;
        table.GetFloat(sKey, fValue);
        vValues.push_back(fValue);
    }
    return vValues;
}

TEST(RootPlacement, MovesScalesAndCropsTheRootToTheLayout)
{
    LogCapture log;
    bV_Object root("bg_application");
    root.SetPosZ(5.0f);

    // With the true flag the crop is 1366 wide and starts at x = -171, centred over a 1024 span:
    // (1366 - 1024) / 2 = 171.
    PlaceApplicationRoot(root, bV_ApplicationParams{240.0f, 12.0f, 1.5f, 1.25f, true});
    bV_DataTable wide;
    root.GetProperties(wide, false);
    EXPECT_EQ(Floats(wide, {"pos_x", "pos_y", "pos_z", "scale_x", "scale_y"}),
              (std::vector<float>{240.0f, 12.0f, 5.0f, 1.5f, 1.25f}));
    bool bCrop = false;
    EXPECT_TRUE(wide.GetBool("croprect_init", bCrop) && bCrop);
    EXPECT_EQ(Floats(wide, {"croprect_x", "croprect_y", "croprect_w", "croprect_h"}),
              (std::vector<float>{-171.0f, 0.0f, 1366.0f, 768.0f}));

    // Placed again for the normal layout, the crop follows.
    PlaceApplicationRoot(root, bV_ApplicationParams{0.0f, 0.0f, 1.0f, 1.0f, false});
    // The false flag gives back the plain 1024 x 768 crop at the origin.
    bV_DataTable normal;
    root.GetProperties(normal, false);
    EXPECT_EQ(Floats(normal, {"croprect_x", "croprect_y", "croprect_w", "croprect_h", "pos_z"}),
              (std::vector<float>{0.0f, 0.0f, 1024.0f, 768.0f, 5.0f}));

    // Each placement logs exactly one crop line, in the order the calls were made.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "UpdateApplicationParams: CropRect: -171.000000  0.000000, width =  1366.000000, "
                               "height = 768.000000",
                               "UpdateApplicationParams: CropRect:  0.000000  0.000000, width =  1024.000000, "
                               "height = 768.000000",
                           }));
}
} // namespace
