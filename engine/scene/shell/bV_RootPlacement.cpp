/*
 * Applies the application parameters to the root in a fixed order: scale, position, then it turns
 * cropping on, sets the layout crop for the widescreen flag and logs the result.
 */
#include "scene/shell/bV_RootPlacement.h"

#include "core/log/bV_Log.h"
#include "scene/object/bV_Object.h"

void PlaceApplicationRoot(bV_Object& root, const bV_ApplicationParams& info)
{
    root.SetScale(info.scale_x, info.scale_y);
    root.SetPosXY(info.pos_x, info.pos_y);
    root.SetCropRectEnabled(true);
    root.SetCropRect(GetLayoutCropRect(info.widescreen));
    // The rectangle is read back from the root, so the log shows what the root holds.
    const bV_Rect crop = root.GetCropRect();
    Log("UpdateApplicationParams: CropRect: % f % f, width = % f, height = %f", crop.x, crop.y, crop.w, crop.h);
}
