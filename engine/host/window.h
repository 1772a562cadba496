#pragma once

#include "host/window_message.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace bvhost {

// The class name every Brimvault window carries (X11 WM_CLASS); the single-instance
// lookup searches by it.
inline constexpr const char* kWindowClassName = "Brimvault";

struct WindowSpec {
    std::string sTitle;   // UTF-8
    int iWidth = 0;       // client size in pixels
    int iHeight = 0;
    bool bFullscreen = false;
};

// One top-level window with a message queue. Windowed, it has a caption and is
// centred on the primary display; full screen, it covers the primary display
// without a border. The window can carry a GL context (host code reaches the
// native handle through window_sdl.h).
//
// Messages come out of PeekMessage one at a time, as a desktop window system's
// queue would give them: events of the display system are translated at the
// moment the queue runs dry, posted messages keep their order behind those
// already queued.
//
// Right Alt is Alt or AltGr depending on the keyboard layout, which shows in what
// a key pressed with it types: a character other than the key's own (AltGr)
// arrives as plain typing; the key's own character (Alt) is a system key, as with
// Left Alt, which is always Alt.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates and shows the window and gives it the focus. False (with
    // LastError) when the display system refuses; calling it again while the
    // window exists does nothing and returns true.
    bool Create(const WindowSpec& spec);
    // Changes between full screen and windowed and to a new client size; the
    // window (and a GL context made on it) stays the same. Full screen covers the
    // window's display also without a window manager. False (with LastError) when
    // the display system refuses; a window that was to become full screen then
    // keeps its place and size.
    bool Restyle(bool bFullscreen, int iWidth, int iHeight);
    // True from a successful Create until the Destroy message has been queued.
    bool Exists() const;
    const std::string& LastError() const;

    // The client area as it is, 0 x 0 while minimised or without a window. A
    // window manager may size the client differently from what was asked.
    void GetClientSize(int& iWidth, int& iHeight) const;
    // The size last asked by Create or Restyle, 0 x 0 while minimised or without
    // a window: compare a display mode with this, not with the client size.
    void GetRequestedSize(int& iWidth, int& iHeight) const;
    bool IsFullscreen() const;
    bool IsMinimised() const;
    bool HasFocus() const;

    // Restores a minimised window, shows it, raises it and gives it the focus.
    void ShowAndRaise();
    // Answers other programs' requests to show this window (ShowRunningWindow) with
    // ShowAndRaise. The message pump does not look for them: the owner asks now and
    // again (the engine once per frame), so that a loop pumping often pays nothing.
    void AnswerShowRequests();
    // Asks for the window to go. It is destroyed at the next PeekMessage, after
    // the messages already queued, never inside the caller's frame.
    void RequestClose();
    // The window picture: iWidth x iHeight pixels of 32-bit ARGB, row 0 at the top.
    bool SetIcon(const std::uint32_t* pArgb, int iWidth, int iHeight);

    // Takes the next message off the queue; false when the queue is empty.
    bool PeekMessage(Message& message);
    // Appends a message to the queue (tests feed the window procedure this way).
    void PostMessage(const Message& message);

    struct Impl;

private:
    friend SDL_Window* SdlWindowOf(const Window& window);
    std::unique_ptr<Impl> m_pImpl;
};

// How many times a mouse button (any of them) has gone down over this process's
// windows since it began, as their message pumps took it from the display system:
// presses of the buttons that make no message of their own are counted too.
std::uint32_t PointerButtonPresses();

} // namespace bvhost
