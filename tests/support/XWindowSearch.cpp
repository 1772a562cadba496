/*
 * Walks an X display's window tree depth first from the root, taking the first child that a
 * caller's test accepts and that is viewable. Titles and class hints are read the same way for
 * those tests. FindViewableWindow surrounds the walk with an error handler that ignores errors,
 * syncs, and then restores the previous handler. The engine and title searches are
 * FindViewableWindow with a fixed test.
 */
#include "support/XWindowSearch.h"

#include "host/window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Asks for at most 1024 32-bit units, which is 4096 bytes, of _NET_WM_NAME as UTF8_STRING, so a
// longer title is cut short. Anything other than 8-bit UTF8_STRING data gives "".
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
    // pData is freed even when its type was rejected.
    if (pData)
        XFree(pData);
    return sTitle;
}

// A window that fails the test or is not viewable is still searched below. The first accepted
// window in XQueryTree's child order ends the loop.
Window Search(Display* pDisplay, Window parent, const std::function<bool(unsigned long)>& bAccept)
{
    Window root = 0;
    Window parentOfParent = 0;
    Window* pChildren = nullptr;
    unsigned uCount = 0;
    // A window that has gone away fails here, and its subtree counts as empty.
    if (!XQueryTree(pDisplay, parent, &root, &parentOfParent, &pChildren, &uCount))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < uCount && !found; ++i)
        found = bAccept(pChildren[i]) && IsShown(pDisplay, pChildren[i]) ? pChildren[i]
                                                                             : Search(pDisplay, pChildren[i], bAccept);
    if (pChildren)
        XFree(pChildren);
    return found;
}
} // namespace

std::string WindowTitle(_XDisplay* pDisplay, unsigned long window)
{
    std::string sTitle = Utf8Title(pDisplay, window);
    char* pName = nullptr;
    // An empty _NET_WM_NAME also falls back to WM_NAME.
    if (sTitle.empty() && XFetchName(pDisplay, window, &pName) && pName)
        sTitle = pName;
    if (pName)
        XFree(pName);
    return sTitle;
}

bool IsEngineWindow(_XDisplay* pDisplay, unsigned long window)
{
    XClassHint hint{};
    if (!XGetClassHint(pDisplay, window, &hint))
        return false;
    // Only the class is compared. The resource name is ignored.
    const bool bEngine = hint.res_class && std::string(hint.res_class) == bvhost::kWindowClassName;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return bEngine;
}

bool IsShown(_XDisplay* pDisplay, unsigned long window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(pDisplay, window, &attributes) && attributes.map_state == IsViewable;
}

unsigned long FindViewableWindow(_XDisplay* pDisplay, const std::function<bool(unsigned long)>& bAccept)
{
    // A null display gives 0 before any Xlib call.
    if (!pDisplay)
        return 0;
    const XErrorHandler pOld = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window found = Search(pDisplay, DefaultRootWindow(pDisplay), bAccept);
    // Syncing before the old handler returns makes any error still due from the search reach the
    // handler that ignores it.
    XSync(pDisplay, False);
    XSetErrorHandler(pOld);
    return found;
}

unsigned long FindViewableEngineWindow(_XDisplay* pDisplay)
{
    return FindViewableWindow(pDisplay, [&](unsigned long window) { return IsEngineWindow(pDisplay, window); });
}

unsigned long FindViewableWindowTitled(_XDisplay* pDisplay, const std::string& sTitle)
{
    return FindViewableWindow(pDisplay, [&](unsigned long window) { return WindowTitle(pDisplay, window) == sTitle; });
}
