/*
 * Decides between full screen and a window, the window size and widescreen for the desktop the
 * engine reports. ChooseDisplay decides from the desktop size and the wishes alone;
 * ChooseDisplayMode fetches the desktop, warns once about a portrait desktop and writes the result
 * back into the caller's mode and flag.
 */
#include "platform/shell/bV_DisplayChoice.h"

#include "core/math/bV_Vec3.h"
#include "host/system.h"
#include "platform/engine/Brimvault.h"
#include "platform/shell/bV_AppLayout.h"

namespace
{
constexpr float kNormalRatio = 4.0f / 3.0f;
constexpr int kSmallHeight = 600;
constexpr int kSmallWidth = 800;
constexpr int kSmallWideWidth = 1068;
// Up to this many rows a full-size window would not fit beside the desktop's panels.
constexpr float kSmallUpTo = 800.0f;

// Without an engine, a default vector is returned in place of the desktop size.
bV_Vec3 EngineDesktopSize()
{
    Brimvault* pEngine = Brimvault::GetEngine();
    return pEngine ? pEngine->GetDesktopSize() : bV_Vec3();
}
} // namespace

bool IsPortraitDesktop(float fDesktopWidth, float fDesktopHeight)
{
    return fDesktopHeight > fDesktopWidth;
}

bV_DisplayChoice ChooseDisplay(float fDesktopWidth, float fDesktopHeight, bool bFullscreen, bool bWidescreen)
{
    // A desktop under one pixel either way is treated as unknown; the fullscreen wish is passed
    // through unchanged.
    if (fDesktopWidth < 1.0f || fDesktopHeight < 1.0f)
        return {bFullscreen, bV_AppLayout::kWidth, bV_AppLayout::kHeight, false};

    // A 1280 x 1024 desktop (1.25) is not wide; 1920 x 1080 (1.78) is, and because it is at least
    // 1366 wide it keeps widescreen.
    const bool bWideDesktop = fDesktopWidth / fDesktopHeight > kNormalRatio;
    const bool bWide = bWidescreen && bWideDesktop && fDesktopWidth >= static_cast<float>(bV_AppLayout::kWideWidth);
    bool bSmall = false;
    // Only a window wish is reconsidered; a fullscreen wish is granted as it is. A 1280 x 720
    // desktop forces full screen; 1366 x 768 gets the small window.
    if (!bFullscreen)
    {
        if (fDesktopHeight < static_cast<float>(bV_AppLayout::kHeight))
            bFullscreen = true;
        else if (fDesktopHeight <= kSmallUpTo)
            bSmall = true;
    }

    bV_DisplayChoice choice{bFullscreen, 0, 0, bWide};
    if (bFullscreen)
    {
        choice.width = static_cast<int>(fDesktopWidth);
        choice.height = static_cast<int>(fDesktopHeight);
    }
    else if (bSmall)
    {
        choice.width = bWide ? kSmallWideWidth : kSmallWidth;
        choice.height = kSmallHeight;
    }
    else
    {
        choice.width = bWide ? bV_AppLayout::kWideWidth : bV_AppLayout::kWidth;
        choice.height = bV_AppLayout::kHeight;
    }
    return choice;
}

void ChooseDisplayMode(bV_DisplayMode& mode, bool& rbWidescreen)
{
    const bV_Vec3 desktop = EngineDesktopSize();
    // Static, so the box shows at most once per process.
    static bool s_bPortraitWarned = false;
    if (IsPortraitDesktop(desktop.x, desktop.y) && !s_bPortraitWarned)
    {
        s_bPortraitWarned = true;
        bvhost::ShowMessageBox({"Error", "Game may not display correctly in the current resolution settings",
                                bvhost::MessageBoxIcon::Error});
    }
    const bV_DisplayChoice choice = ChooseDisplay(desktop.x, desktop.y, mode.fullscreen, rbWidescreen);
    mode.fullscreen = choice.fullscreen;
    mode.width = choice.width;
    mode.height = choice.height;
    rbWidescreen = choice.widescreen;
}
