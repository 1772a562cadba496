#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What an X server shows of a window: the pixels of its client area, rows top to
// bottom, each channel 0..255 whatever the server's pixel format.

struct _XDisplay;
struct SDL_Window;

struct XRgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

struct XPicture
{
    int iWidth = 0;
    int iHeight = 0;
    std::vector<XRgb> vPixels;

    XRgb At(int iX, int iY) const { return vPixels[static_cast<std::size_t>(iY) * iWidth + iX]; }
};

// False when the window is not viewable or cannot be read.
bool CaptureXWindow(_XDisplay* pDisplay, unsigned long uWindow, XPicture& rPicture);
// Only the rectangle at (iLeft, iTop) of the client area: far less to read, so that a
// busy machine still sees pictures that last only a few frames.
bool CaptureXWindowPart(_XDisplay* pDisplay, unsigned long uWindow, int iLeft, int iTop, int iWidth, int iHeight,
                        XPicture& rPicture);
// The same for a window of this process made with SDL on X11, once the server has
// handled everything sent to it so far (a buffer swap included).
bool CaptureSdlWindow(SDL_Window* pWindow, XPicture& rPicture);
