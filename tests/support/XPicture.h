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

// What a point outside a picture reads as: far outside 0..255, so that it matches no
// colour a test looks for. A capture smaller than expected (a window that has not
// grown yet) or one that failed then fails the test's comparison, not its memory.
inline constexpr XRgb kNoPixel{-1000, -1000, -1000};

struct XPicture
{
    int iWidth = 0;
    int iHeight = 0;
    std::vector<XRgb> vPixels;

    bool Contains(int iX, int iY) const
    {
        return iX >= 0 && iY >= 0 && iX < iWidth && iY < iHeight &&
               static_cast<std::size_t>(iY) * iWidth + iX < vPixels.size();
    }
    // The pixel at (iX, iY); kNoPixel outside the picture.
    XRgb At(int iX, int iY) const
    {
        return Contains(iX, iY) ? vPixels[static_cast<std::size_t>(iY) * iWidth + iX] : kNoPixel;
    }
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
