/*
 * Turns a window or screen size into the root object's position and scale, and gives the layout
 * area the root crops to. ComputeApplicationParams works from pixel sizes alone;
 * GetApplicationInfo runs it on a display mode and logs the input and the result.
 */
#include "platform/shell/bV_ApplicationParams.h"

#include "core/log/bV_Log.h"
#include "platform/shell/bV_AppLayout.h"

namespace
{
constexpr float kWideRatio = static_cast<float>(bV_AppLayout::kWideWidth) / static_cast<float>(bV_AppLayout::kHeight);
constexpr float kWidth = static_cast<float>(bV_AppLayout::kWidth);
constexpr float kHeight = static_cast<float>(bV_AppLayout::kHeight);
} // namespace

bV_ApplicationParams ComputeApplicationParams(int iWidth, int iHeight, bool bWidescreen)
{
    const float fWidth = static_cast<float>(iWidth);
    const float fHeight = static_cast<float>(iHeight);
    bV_ApplicationParams info;
    info.widescreen = bWidescreen;
    // The height fills the picture: 1080 rows give 1080 / 768 = 1.40625.
    info.scale_y = fHeight / kHeight;
    // The picture's own ratio, not the desktop's: a window on a wider desktop keeps
    // the proportions of what it shows.
    const float fRatio = iHeight > 0 ? fWidth / fHeight : 0.0f;
    // On a picture at least as wide as 1366:768 this equals scale_y, so the layout keeps its
    // proportions: 2560 x 1080 gives 2560 / (768 * 2.37) = 1.40625. A zero height gives ratio 0
    // and takes the stretched branch.
    if (bWidescreen && fRatio >= kWideRatio)
        info.scale_x = fWidth / (kHeight * fRatio);
    else
        info.scale_x = fWidth / static_cast<float>(bWidescreen ? bV_AppLayout::kWideWidth : bV_AppLayout::kWidth);
    // Centres the 1024-wide middle: 2560 x 1080 gives (2560 - 1440) / 2 = 560; in widescreen the
    // 171-unit margins fall inside that offset.
    info.pos_x = (fWidth - kWidth * info.scale_x) * 0.5f;
    info.pos_y = (fHeight - kHeight * info.scale_y) * 0.5f;
    return info;
}

bV_ApplicationParams GetApplicationInfo(const bV_DisplayMode& mode, bool bWidescreen)
{
    const bV_ApplicationParams info = ComputeApplicationParams(mode.width, mode.height, bWidescreen);
    Log("GetApplicationInfo: Display mode: % dx % d, fullscreen = % d, widescreen = %d", mode.width, mode.height,
        mode.fullscreen ? 1 : 0, bWidescreen ? 1 : 0);
    Log("GetApplicationInfo: AppInfo: posx = % f posy = % f, scalex = % f, scaley = %f", info.pos_x, info.pos_y,
        info.scale_x, info.scale_y);
    return info;
}

bV_Rect GetLayoutCropRect(bool bWidescreen)
{
    return bWidescreen ? bV_Rect(-static_cast<float>(bV_AppLayout::kWideMargin), 0.0f,
                                 static_cast<float>(bV_AppLayout::kWideWidth), kHeight)
                       : bV_Rect(0.0f, 0.0f, kWidth, kHeight);
}
