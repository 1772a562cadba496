/*
 * Reads what an X server shows of a window with XGetImage and turns each pixel into 0..255
 * channels through the image's colour masks, into an XPicture. CaptureSdlWindow finds the X
 * display and window behind an SDL window, syncs with the server, then calls CaptureXWindow.
 * CaptureXWindow passes the window's whole size to CaptureXWindowPart, which checks the rectangle,
 * reads it, converts every pixel and frees the image. rPicture changes only when the read
 * succeeds.
 */
#include "support/XPicture.h"

#include <cstdint>
#include <cstring>

#include <SDL.h>
#include <SDL_syswm.h>

// Last: Xlib defines macros (None, Status, Bool) that other headers may use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Scales one channel to 0..255: shifts the masked bits down to the mask's lowest set bit, then
// multiplies by 255 over the largest value the mask holds. With mask 0xF800 and pixel 0x8000, the
// shift is 11, uMax is 31 and the value 16 gives 16 * 255 / 31 = 131.
int Channel(unsigned long uPixel, unsigned long uMask)
{
    // Without this, a zero mask would make the shift search run without end and the division
    // divide by zero.
    if (uMask == 0)
        return 0;
    int iShift = 0;
    while (!((uMask >> iShift) & 1))
        ++iShift;
    const unsigned long uMax = uMask >> iShift;
    return static_cast<int>(((uPixel & uMask) >> iShift) * 255 / uMax);
}

// The pixel's value as XGetPixel reads it. Whole 32-bit pixels in this machine's own
// byte order are read straight from the image: XGetPixel's general path is slow
// enough, under the sanitizers, to miss short-lived pictures between two captures.
unsigned long PixelAt(XImage* pImage, int x, int y)
{
    // The fast path needs the image's byte order to match this machine's; otherwise the copied
    // 32-bit value would have its bytes reversed.
    const bool bNative = pImage->byte_order == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst);
    if (pImage->bits_per_pixel != 32 || !bNative)
        return XGetPixel(pImage, x, y);
    std::uint32_t uPixel = 0;
    // Rows start bytes_per_line apart, which can be more than width * 4. memcpy reads the value
    // whatever the alignment.
    std::memcpy(&uPixel, pImage->data + static_cast<long>(y) * pImage->bytes_per_line + x * 4, sizeof(uPixel));
    return uPixel;
}
} // namespace

bool CaptureXWindow(_XDisplay* pDisplay, unsigned long uWindow, XPicture& rPicture)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(pDisplay, uWindow, &attributes) || attributes.map_state != IsViewable)
        return false;
    return CaptureXWindowPart(pDisplay, uWindow, 0, 0, attributes.width, attributes.height, rPicture);
}

bool CaptureXWindowPart(_XDisplay* pDisplay, unsigned long uWindow, int iLeft, int iTop, int iWidth, int iHeight,
                        XPicture& rPicture)
{
    XWindowAttributes attributes;
    // The rectangle must lie wholly inside the window: a 100-wide window takes iLeft 90 with
    // iWidth 10, but not with iWidth 11.
    if (!XGetWindowAttributes(pDisplay, uWindow, &attributes) || attributes.map_state != IsViewable ||
        iLeft < 0 || iTop < 0 || iWidth <= 0 || iHeight <= 0 || iLeft + iWidth > attributes.width ||
        iTop + iHeight > attributes.height)
        return false;
    XImage* pImage = XGetImage(pDisplay, uWindow, iLeft, iTop, static_cast<unsigned>(iWidth),
                               static_cast<unsigned>(iHeight), AllPlanes, ZPixmap);
    if (!pImage)
        return false;
    rPicture.iWidth = iWidth;
    rPicture.iHeight = iHeight;
    // Every pixel of a previous picture is dropped, and the vector holds exactly width * height
    // entries.
    rPicture.vPixels.assign(static_cast<size_t>(rPicture.iWidth) * rPicture.iHeight, XRgb{});
    for (int y = 0; y < rPicture.iHeight; ++y)
        for (int x = 0; x < rPicture.iWidth; ++x)
        {
            const unsigned long uPixel = PixelAt(pImage, x, y);
            rPicture.vPixels[static_cast<size_t>(y) * rPicture.iWidth + x] = {
                Channel(uPixel, pImage->red_mask), Channel(uPixel, pImage->green_mask),
                Channel(uPixel, pImage->blue_mask)};
        }
    XDestroyImage(pImage);
    return true;
}

bool CaptureSdlWindow(SDL_Window* pWindow, XPicture& rPicture)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // SDL_GetWindowWMInfo needs the version filled in first, and only an X11 window has a display
    // and window to read.
    if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    XSync(info.info.x11.display, False);
    return CaptureXWindow(info.info.x11.display, info.info.x11.window, rPicture);
}
