#pragma once

#include "platform/shell/bV_ApplicationParams.h"

class bV_Object;

// Puts an application's root object where info says: its position (its pos_z
// stays) and scale, and a crop rectangle around the layout (GetLayoutCropRect),
// so that nothing of the scene shows beyond the layout's edges. The crop rectangle
// read back from the root is logged.
void PlaceApplicationRoot(bV_Object& root, const bV_ApplicationParams& info);
