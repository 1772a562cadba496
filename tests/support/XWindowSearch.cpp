#include "support/XWindowSearch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
std::string Utf8Title(Display* pDisplay, Window window)
{
    Atom type = 0;
    int iFormat = 0;
    unsigned long uCount = 0;
    unsigned long uAfter = 0;
    unsigned char* pData = nullptr;
    const Atom utf8 = XInternAtom(pDisplay, "UTF8_STRING", False);
    std::string sTitle;
    if (XGetWindowProperty(pDisplay, window, XInternAtom(pDisplay, "_NET_WM_NAME", False), 0, 1024, False, utf8, &type,
                           &iFormat, &uCount, &uAfter, &pData) == Success &&
        pData && type == utf8 && iFormat == 8)
        sTitle.assign(reinterpret_cast<const char*>(pData), uCount);
    if (pData)
        XFree(pData);
    return sTitle;
}

std::string TitleOf(Display* pDisplay, Window window)
{
    std::string sTitle = Utf8Title(pDisplay, window);
    char* pName = nullptr;
    if (sTitle.empty() && XFetchName(pDisplay, window, &pName) && pName)
        sTitle = pName;
    if (pName)
        XFree(pName);
    return sTitle;
}

bool IsShown(Display* pDisplay, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(pDisplay, window, &attributes) && attributes.map_state == IsViewable;
}

Window Search(Display* pDisplay, Window parent, const std::string& sTitle)
{
    Window root = 0;
    Window parentOfParent = 0;
    Window* pChildren = nullptr;
    unsigned uCount = 0;
    if (!XQueryTree(pDisplay, parent, &root, &parentOfParent, &pChildren, &uCount))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < uCount && !found; ++i)
        found = TitleOf(pDisplay, pChildren[i]) == sTitle && IsShown(pDisplay, pChildren[i])
                    ? pChildren[i]
                    : Search(pDisplay, pChildren[i], sTitle);
    if (pChildren)
        XFree(pChildren);
    return found;
}
} // namespace

unsigned long FindViewableWindowTitled(_XDisplay* pDisplay, const std::string& sTitle)
{
    if (!pDisplay)
        return 0;
    // A window that goes away during the search fails its request instead of ending
    // the test program (Xlib's default handler exits).
    const XErrorHandler pOld = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window found = Search(pDisplay, DefaultRootWindow(pDisplay), sTitle);
    XSync(pDisplay, False);
    XSetErrorHandler(pOld);
    return found;
}
