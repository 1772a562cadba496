#include "host/window.h"

#include "host/system.h"
#include "host/system_sdl.h"
#include "host/window_keys.h"
#include "host/window_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <deque>
#include <optional>
#include <vector>

namespace bvhost {

struct Window::Impl {
    SDL_Window* pWindow = nullptr;
    std::uint32_t uWindowId = 0;
    bool bLive = false;          // created, Destroy not yet delivered
    bool bCloseRequested = false;
    bool bFullscreen = false;
    bool bMinimised = false;
    bool bFocused = false;
    int iRequestedWidth = 0;
    int iRequestedHeight = 0;
    std::uint16_t uKeyMods = 0;  // modifiers as of the last key event translated
    SDL_Keycode lastKeyDown = SDLK_UNKNOWN;
    // A key pressed with Right Alt alone. Whether Right Alt is Alt or AltGr on the
    // layout shows only in the text that follows the key, so the key waits for it.
    std::optional<SDL_KeyboardEvent> pendingRightAltKey;
    // Keys that went down as AltGr characters: they come up as plain keys too.
    std::bitset<SDL_NUM_SCANCODES> typedWithAltGr;
    std::uint32_t uButtons = 0;  // mouse buttons held, as mk:: flags
    std::deque<Message> queue;
    InstanceBeacon beacon;
    std::string sError;

    void Push(MessageKind kind, std::uint32_t uWParam = 0, std::uint32_t uLParam = 0)
    {
        queue.push_back(Message{kind, uWParam, uLParam});
    }
    std::uint32_t MinimisedFlag() const { return bMinimised ? 0x10000u : 0u; }
    std::uint32_t MouseFlags() const;
    bool IsInClient(int iX, int iY) const;
    std::uint32_t PicturePoint(int iX, int iY) const;

    void Translate(const SDL_Event& event);
    void TranslateWindowEvent(const SDL_WindowEvent& event);
    void TranslateKey(const SDL_KeyboardEvent& event);
    void PushKeyDown(const SDL_KeyboardEvent& event, bool bSystem);
    void FlushRightAltKey();
    void TranslateText(const char* pUtf8);
    void TranslateButton(const SDL_MouseButtonEvent& event);
    void TranslateWheel(const SDL_MouseWheelEvent& event);

    void ShowAndRaise();
    void CoverDisplay();
    void Retire();
    void DestroyNative();
};

namespace {

// SDL's event queue is shared by all windows of the process: whichever window
// pumps it hands every event to the window it belongs to.
std::vector<Window::Impl*>& LiveWindows()
{
    static std::vector<Window::Impl*> s_vWindows;
    return s_vWindows;
}

std::uint32_t g_uButtonPresses = 0;

void Unregister(Window::Impl* pWindow)
{
    auto& vWindows = LiveWindows();
    vWindows.erase(std::remove(vWindows.begin(), vWindows.end(), pWindow), vWindows.end());
}

std::uint32_t WindowIdOf(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    default: return 0;
    }
}

void Route(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        // The session is ending (or the process got SIGINT / SIGTERM where SDL
        // handles them): every window closes as if its close button had been pressed.
        for (Window::Impl* pWindow : LiveWindows())
            pWindow->bCloseRequested = true;
        return;
    }
    const std::uint32_t uId = WindowIdOf(event);
    for (Window::Impl* pWindow : LiveWindows())
        if (uId != 0 && pWindow->uWindowId == uId) {
            pWindow->Translate(event);
            return;
        }
}

void PumpDisplayEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Route(event);
    // The process was asked to end (TakeTerminationRequests): as at a session's end.
    if (IsTerminationRequested())
        for (Window::Impl* pWindow : LiveWindows())
            pWindow->bCloseRequested = true;
    // A key still waiting for its text gets none: Right Alt was a plain Alt for it.
    for (Window::Impl* pWindow : LiveWindows())
        pWindow->FlushRightAltKey();
}

std::uint32_t MouseFlagOf(std::uint8_t uButton)
{
    switch (uButton) {
    case SDL_BUTTON_LEFT: return mk::kLButton;
    case SDL_BUTTON_RIGHT: return mk::kRButton;
    case SDL_BUTTON_MIDDLE: return mk::kMButton;
    case SDL_BUTTON_X1: return mk::kXButton1;
    case SDL_BUTTON_X2: return mk::kXButton2;
    default: return 0;
    }
}

std::uint32_t MouseFlagsOfState(std::uint32_t uState)
{
    std::uint32_t uFlags = 0;
    for (std::uint8_t uButton = SDL_BUTTON_LEFT; uButton <= SDL_BUTTON_X2; ++uButton)
        if (uState & SDL_BUTTON(uButton))
            uFlags |= MouseFlagOf(uButton);
    return uFlags;
}

// Appends the UTF-16 code units of one code point.
void AppendUtf16(std::uint32_t uCodePoint, std::vector<std::uint32_t>& vUnits)
{
    if (uCodePoint < 0x10000) {
        vUnits.push_back(uCodePoint);
        return;
    }
    uCodePoint -= 0x10000;
    vUnits.push_back(0xD800 + (uCodePoint >> 10));
    vUnits.push_back(0xDC00 + (uCodePoint & 0x3FF));
}

// SDL hands over valid UTF-8; anything malformed is skipped byte by byte
// rather than guessed at.
std::vector<std::uint32_t> Utf8ToUtf16(const char* pText)
{
    std::vector<std::uint32_t> vUnits;
    const auto* p = reinterpret_cast<const unsigned char*>(pText);
    while (*p) {
        const unsigned char c = *p;
        int iLength = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        std::uint32_t uCodePoint = iLength == 1 ? c : iLength == 2 ? (c & 0x1F) : iLength == 3 ? (c & 0x0F) : (c & 0x07);
        bool bValid = iLength != 0;
        for (int i = 1; bValid && i < iLength; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                bValid = false;
            else
                uCodePoint = (uCodePoint << 6) | (p[i] & 0x3F);
        }
        if (bValid && uCodePoint <= 0x10FFFF && (uCodePoint < 0xD800 || uCodePoint > 0xDFFF))
            AppendUtf16(uCodePoint, vUnits);
        p += bValid ? iLength : 1;
    }
    return vUnits;
}

} // namespace

std::uint32_t Window::Impl::MouseFlags() const
{
    std::uint32_t uFlags = uButtons;
    if (uKeyMods & KMOD_SHIFT)
        uFlags |= mk::kShift;
    if (uKeyMods & KMOD_CTRL)
        uFlags |= mk::kControl;
    return uFlags;
}

bool Window::Impl::IsInClient(int iX, int iY) const
{
    int iWidth = 0;
    int iHeight = 0;
    SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
    return iX >= 0 && iY >= 0 && iX < iWidth && iY < iHeight;
}

// The picture (the size asked for) is stretched over the whole client area when
// the two differ, in full screen or when the window manager sized the window: a
// client pixel maps to the picture pixel under its centre.
std::uint32_t Window::Impl::PicturePoint(int iX, int iY) const
{
    int iWidth = 0;
    int iHeight = 0;
    SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
    const auto scale = [](int iClient, int iClientSize, int iPictureSize) {
        if (iClientSize <= 0 || iPictureSize <= 0 || iClientSize == iPictureSize)
            return iClient;
        return static_cast<int>((2 * static_cast<long long>(iClient) + 1) * iPictureSize / (2 * static_cast<long long>(iClientSize)));
    };
    return MakePointParam(scale(iX, iWidth, iRequestedWidth), scale(iY, iHeight, iRequestedHeight));
}

void Window::Impl::Translate(const SDL_Event& event)
{
    if (event.type != SDL_TEXTINPUT)
        FlushRightAltKey();
    switch (event.type) {
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key); break;
    case SDL_TEXTINPUT: TranslateText(event.text.text); break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && IsInClient(event.motion.x, event.motion.y)) {
            uButtons = MouseFlagsOfState(event.motion.state);
            Push(MessageKind::MouseMove, MouseFlags(), PicturePoint(event.motion.x, event.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
    case SDL_MOUSEWHEEL: TranslateWheel(event.wheel); break;
    default: break;
    }
}

void Window::Impl::TranslateWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        bFocused = true;
        Push(MessageKind::Activate, 1u | MinimisedFlag());
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        bFocused = false;
        Push(MessageKind::Deactivate, MinimisedFlag());
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        bMinimised = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        // A window that keeps the focus while minimised gets no new focus event
        // when it comes back, so the restore itself re-activates it.
        if (bMinimised) {
            bMinimised = false;
            if (bFocused)
                Push(MessageKind::Activate, 1u);
        }
        break;
    case SDL_WINDOWEVENT_LEAVE: Push(MessageKind::MouseLeave); break;
    case SDL_WINDOWEVENT_CLOSE: bCloseRequested = true; break;
    default: break;
    }
}

void Window::Impl::TranslateKey(const SDL_KeyboardEvent& event)
{
    uKeyMods = event.keysym.mod;
    const bool bAlt = (uKeyMods & KMOD_ALT) != 0;
    const bool bCtrl = (uKeyMods & KMOD_CTRL) != 0;
    const std::uint32_t uKey = VirtualKeyOf(event.keysym.sym, event.keysym.scancode);
    if (event.type == SDL_KEYUP) {
        const auto uCode = static_cast<std::size_t>(event.keysym.scancode);
        const bool bAltGr = uCode < typedWithAltGr.size() && typedWithAltGr[uCode];
        if (bAltGr)
            typedWithAltGr[uCode] = false;
        const bool bSystem = !bAltGr && IsSystemKey(uKey, bAlt, bCtrl);
        Push(bSystem ? MessageKind::SysKeyUp : MessageKind::KeyUp, uKey, 1u | kKeyWasDown | kKeyReleased);
        return;
    }
    lastKeyDown = event.keysym.sym;
    const bool bRightAltAlone = (uKeyMods & KMOD_RALT) && !(uKeyMods & KMOD_LALT) && !bCtrl;
    if (bRightAltAlone && uKey != vk::kAlt) {
        pendingRightAltKey = event;
        return;
    }
    const bool bSystem = IsSystemKey(uKey, bAlt, bCtrl);
    PushKeyDown(event, bSystem);
    // Keys that type no text of their own still send their control character
    // after the key, as desktop systems do; with Alt held nothing is typed.
    if (!bSystem && !bAlt)
        if (const std::uint32_t uChar = ControlCharOf(uKey, bCtrl))
            Push(MessageKind::Char, uChar);
}

void Window::Impl::PushKeyDown(const SDL_KeyboardEvent& event, bool bSystem)
{
    Push(bSystem ? MessageKind::SysKeyDown : MessageKind::KeyDown,
         VirtualKeyOf(event.keysym.sym, event.keysym.scancode), 1u | (event.repeat ? kKeyWasDown : 0u));
}

void Window::Impl::FlushRightAltKey()
{
    if (pendingRightAltKey) {
        PushKeyDown(*pendingRightAltKey, true);
        pendingRightAltKey.reset();
    }
}

void Window::Impl::TranslateText(const char* pUtf8)
{
    const std::vector<std::uint32_t> vUnits = Utf8ToUtf16(pUtf8);
    const bool bCtrl = (uKeyMods & KMOD_CTRL) != 0;
    bool bTyped = !(uKeyMods & KMOD_ALT) || bCtrl;
    if (!bTyped && !(uKeyMods & KMOD_LALT)) {
        // Right Alt alone: AltGr when it made the key type another character than
        // its own, as a desktop system with such a layout sends it.
        bTyped = !(vUnits.size() == 1 && TypesItsOwnCharacter(lastKeyDown, vUnits[0]));
        if (pendingRightAltKey) {
            PushKeyDown(*pendingRightAltKey, !bTyped);
            const auto uCode = static_cast<std::size_t>(pendingRightAltKey->keysym.scancode);
            if (bTyped && uCode < typedWithAltGr.size())
                typedWithAltGr[uCode] = true;
            pendingRightAltKey.reset();
        }
    }
    // Alt+key makes a menu accelerator on the desktop, not text.
    if (!bTyped)
        return;
    for (std::uint32_t uUnit : vUnits)
        Push(MessageKind::Char, uUnit);
}

void Window::Impl::TranslateButton(const SDL_MouseButtonEvent& event)
{
    if (event.which == SDL_TOUCH_MOUSEID)
        return;
    const std::uint32_t uFlag = MouseFlagOf(event.button);
    const bool bDown = event.type == SDL_MOUSEBUTTONDOWN;
    if (bDown) {
        ++g_uButtonPresses;
        uButtons |= uFlag;
    } else {
        uButtons &= ~uFlag;
    }
    if (!IsInClient(event.x, event.y))
        return;
    MessageKind kind;
    switch (event.button) {
    case SDL_BUTTON_LEFT: kind = bDown ? MessageKind::LButtonDown : MessageKind::LButtonUp; break;
    case SDL_BUTTON_RIGHT: kind = bDown ? MessageKind::RButtonDown : MessageKind::RButtonUp; break;
    case SDL_BUTTON_MIDDLE: kind = bDown ? MessageKind::MButtonDown : MessageKind::MButtonUp; break;
    default: return;
    }
    Push(kind, MouseFlags(), PicturePoint(event.x, event.y));
}

void Window::Impl::TranslateWheel(const SDL_MouseWheelEvent& event)
{
    if (event.which == SDL_TOUCH_MOUSEID)
        return;
    float fNotches = event.preciseY;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED)
        fNotches = -fNotches;
    const long lDelta = std::lround(std::clamp(fNotches * 120.0f, -32768.0f, 32767.0f));
    if (lDelta == 0)
        return;
    Push(MessageKind::MouseWheel, MakeWheelParam(static_cast<int>(lDelta), MouseFlags()),
         PicturePoint(event.mouseX, event.mouseY));
}

void Window::Impl::ShowAndRaise()
{
    if (!bLive)
        return;
    SDL_ShowWindow(pWindow);
    if (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(pWindow);
    SDL_RaiseWindow(pWindow);
    // Without a window manager nobody else hands out the focus.
    SDL_SetWindowInputFocus(pWindow);
}

// Full screen is the window manager's work, and without one (a bare X server, a
// kiosk) nobody answers the request: the window would keep its size. Made as large
// as its display first, the window covers the display either way.
void Window::Impl::CoverDisplay()
{
    SDL_Rect bounds;
    const int iDisplay = SDL_GetWindowDisplayIndex(pWindow);
    if (iDisplay < 0 || SDL_GetDisplayBounds(iDisplay, &bounds) != 0)
        return;
    SDL_SetWindowPosition(pWindow, bounds.x, bounds.y);
    SDL_SetWindowSize(pWindow, bounds.w, bounds.h);
}

// The window leaves the screen and the message routing. The native window is
// kept (hidden) until the Window object goes, because a GL context made on it
// may still have resources to release.
void Window::Impl::Retire()
{
    bLive = false;
    bCloseRequested = false;
    bFocused = false;
    bMinimised = false;
    pendingRightAltKey.reset();
    typedWithAltGr.reset();
    Unregister(this);
    beacon.Close();
    SDL_HideWindow(pWindow);
}

void Window::Impl::DestroyNative()
{
    if (bLive)
        Retire();
    if (pWindow)
        SDL_DestroyWindow(pWindow);
    pWindow = nullptr;
    uWindowId = 0;
}

Window::Window() : m_pImpl(std::make_unique<Impl>()) {}

Window::~Window()
{
    m_pImpl->DestroyNative();
}

bool Window::Create(const WindowSpec& spec)
{
    Impl& w = *m_pImpl;
    if (w.bLive)
        return true;
    w.DestroyNative();
    if (spec.iWidth <= 0 || spec.iHeight <= 0) {
        w.sError = "Window size " + std::to_string(spec.iWidth) + " x " + std::to_string(spec.iHeight) + " is not usable.";
        return false;
    }
    std::string sVideoError;
    if (!StartVideo(&sVideoError)) {
        w.sError = "Video could not start: " + sVideoError;
        return false;
    }
    const Uint32 uFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (spec.bFullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : 0u);
    w.pWindow = SDL_CreateWindow(spec.sTitle.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                 SDL_WINDOWPOS_CENTERED_DISPLAY(0), spec.iWidth, spec.iHeight, uFlags);
    if (!w.pWindow) {
        w.sError = std::string("Window could not be created: ") + SDL_GetError();
        return false;
    }
    w.uWindowId = SDL_GetWindowID(w.pWindow);
    w.bLive = true;
    w.bFullscreen = spec.bFullscreen;
    w.iRequestedWidth = spec.iWidth;
    w.iRequestedHeight = spec.iHeight;
    w.sError.clear();
    LiveWindows().push_back(&w);
    SDL_StartTextInput();
    ShowChosenCursor();
    // A second window of the same title (another instance) simply stays unfindable.
    w.beacon.Open(kWindowClassName, spec.sTitle);
    w.ShowAndRaise();
    return true;
}

bool Window::Restyle(bool bFullscreen, int iWidth, int iHeight)
{
    Impl& w = *m_pImpl;
    if (!w.bLive || iWidth <= 0 || iHeight <= 0) {
        w.sError = w.bLive ? "Window size is not usable." : "There is no window to restyle.";
        return false;
    }
    SDL_Rect before{};
    SDL_GetWindowPosition(w.pWindow, &before.x, &before.y);
    SDL_GetWindowSize(w.pWindow, &before.w, &before.h);
    if (bFullscreen)
        w.CoverDisplay();
    if (SDL_SetWindowFullscreen(w.pWindow, bFullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : 0u) != 0) {
        w.sError = std::string("Window could not change mode: ") + SDL_GetError();
        if (bFullscreen && !w.bFullscreen) {
            SDL_SetWindowSize(w.pWindow, before.w, before.h);
            SDL_SetWindowPosition(w.pWindow, before.x, before.y);
        }
        return false;
    }
    if (!bFullscreen) {
        SDL_SetWindowSize(w.pWindow, iWidth, iHeight);
        SDL_SetWindowPosition(w.pWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0));
    }
    w.bFullscreen = bFullscreen;
    w.iRequestedWidth = iWidth;
    w.iRequestedHeight = iHeight;
    return true;
}

bool Window::Exists() const
{
    return m_pImpl->bLive;
}

const std::string& Window::LastError() const
{
    return m_pImpl->sError;
}

void Window::GetClientSize(int& iWidth, int& iHeight) const
{
    iWidth = 0;
    iHeight = 0;
    if (m_pImpl->bLive && !m_pImpl->bMinimised)
        SDL_GetWindowSize(m_pImpl->pWindow, &iWidth, &iHeight);
}

void Window::GetRequestedSize(int& iWidth, int& iHeight) const
{
    const bool bShown = m_pImpl->bLive && !m_pImpl->bMinimised;
    iWidth = bShown ? m_pImpl->iRequestedWidth : 0;
    iHeight = bShown ? m_pImpl->iRequestedHeight : 0;
}

bool Window::IsFullscreen() const
{
    return m_pImpl->bLive && m_pImpl->bFullscreen;
}

bool Window::IsMinimised() const
{
    return m_pImpl->bLive && m_pImpl->bMinimised;
}

bool Window::HasFocus() const
{
    return m_pImpl->bLive && m_pImpl->bFocused;
}

void Window::ShowAndRaise()
{
    m_pImpl->ShowAndRaise();
}

void Window::AnswerShowRequests()
{
    if (m_pImpl->bLive && m_pImpl->beacon.PollShowRequest())
        m_pImpl->ShowAndRaise();
}

void Window::RequestClose()
{
    if (m_pImpl->bLive)
        m_pImpl->bCloseRequested = true;
}

bool Window::SetIcon(const std::uint32_t* pArgb, int iWidth, int iHeight)
{
    if (!m_pImpl->pWindow || !pArgb || iWidth <= 0 || iHeight <= 0)
        return false;
    SDL_Surface* pIcon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pArgb), iWidth, iHeight,
                                                            32, iWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!pIcon)
        return false;
    SDL_SetWindowIcon(m_pImpl->pWindow, pIcon);
    SDL_FreeSurface(pIcon);
    return true;
}

bool Window::PeekMessage(Message& message)
{
    Impl& w = *m_pImpl;
    if (w.queue.empty() && w.bLive)
        PumpDisplayEvents();
    if (!w.queue.empty()) {
        message = w.queue.front();
        w.queue.pop_front();
        return true;
    }
    if (w.bLive && w.bCloseRequested) {
        w.Retire();
        message = Message{MessageKind::Destroy, 0, 0};
        return true;
    }
    return false;
}

void Window::PostMessage(const Message& message)
{
    m_pImpl->queue.push_back(message);
}

std::uint32_t PointerButtonPresses()
{
    return g_uButtonPresses;
}

SDL_Window* SdlWindowOf(const Window& window)
{
    return window.m_pImpl->pWindow;
}

} // namespace bvhost
