// Needs a display (run under xvfb-run). Display-system events are injected into
// SDL's queue exactly as the display system would deliver them, then the window's
// pump must turn them into the messages a desktop window procedure expects.

#include "host/system.h"
#include "host/window.h"
#include "host/window_sdl.h"
#include "support/DesktopTools.h"
#include "support/Display.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using bvhost::Message;
using bvhost::MessageKind;
using bvhost::Window;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// Titles carry the process id: other test programs may share the display and the
// runtime folder at the same time.
std::string UniqueTitle(const std::string& sName)
{
    return "bvhost " + sName + " " + std::to_string(getpid());
}

std::vector<Message> Drain(Window& window)
{
    std::vector<Message> vMessages;
    Message message;
    while (window.PeekMessage(message))
        vMessages.push_back(message);
    return vMessages;
}

// Pumps until a message of the kind arrives; the display server answers
// asynchronously, so this waits (a bounded number of rounds, ample for a busy
// machine), it does not time.
bool PumpUntil(Window& window, MessageKind kind, std::vector<Message>* pSeen = nullptr)
{
    for (int iRound = 0; iRound < 3000; ++iRound) {
        for (const Message& message : Drain(window)) {
            if (pSeen)
                pSeen->push_back(message);
            if (message.kind == kind)
                return true;
        }
        SDL_Delay(10);
    }
    return false;
}

// Lets the display server settle, then throws away what it sent.
void Settle(Window& window)
{
    for (int iRound = 0; iRound < 5; ++iRound) {
        Drain(window);
        SDL_Delay(10);
    }
}

// While it lives, SDL's queue takes only the events pushed through it: what the
// display server sends (and what was queued before) is dropped.
class InjectedEventsOnly {
public:
    InjectedEventsOnly()
    {
        SDL_GetEventFilter(&m_pOldFilter, &m_pOldData);
        SDL_SetEventFilter(&InjectedEventsOnly::Filter, nullptr);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ~InjectedEventsOnly() { SDL_SetEventFilter(m_pOldFilter, m_pOldData); }
    InjectedEventsOnly(const InjectedEventsOnly&) = delete;
    InjectedEventsOnly& operator=(const InjectedEventsOnly&) = delete;

    void Push(SDL_Event& rEvent) const
    {
        s_bPushing = true;
        EXPECT_EQ(SDL_PushEvent(&rEvent), 1) << SDL_GetError();
        s_bPushing = false;
    }

private:
    static int SDLCALL Filter(void*, SDL_Event*) { return s_bPushing ? 1 : 0; }

    static inline bool s_bPushing = false;
    SDL_EventFilter m_pOldFilter = nullptr;
    void* m_pOldData = nullptr;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BV_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE(m_window.Create({UniqueTitle("main"), kWidth, kHeight, false})) << m_window.LastError();
        m_uId = SDL_GetWindowID(bvhost::SdlWindowOf(m_window));
        // Out of the way of the pointer, which rests in the middle of the screen,
        // so that windows of other programs coming and going make no pointer
        // messages here.
        SDL_SetWindowPosition(bvhost::SdlWindowOf(m_window), 0, 0);
        Settle(m_window);
    }

    SDL_Event KeyEvent(bool bDown, SDL_Keycode sym, SDL_Scancode scancode, Uint16 uMods, bool bRepeat = false) const
    {
        SDL_Event event{};
        event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = m_uId;
        event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = bRepeat ? 1 : 0;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = uMods;
        return event;
    }
    SDL_Event TextEvent(const char* pUtf8) const
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = m_uId;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", pUtf8);
        return event;
    }
    SDL_Event WindowEvent(Uint8 uKind) const
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = m_uId;
        event.window.event = uKind;
        return event;
    }
    SDL_Event MotionEvent(int iX, int iY, Uint32 uState = 0) const
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = m_uId;
        event.motion.x = iX;
        event.motion.y = iY;
        event.motion.state = uState;
        return event;
    }
    SDL_Event ButtonEvent(bool bDown, Uint8 uButton, int iX, int iY) const
    {
        SDL_Event event{};
        event.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = m_uId;
        event.button.button = uButton;
        event.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = iX;
        event.button.y = iY;
        return event;
    }
    SDL_Event WheelEvent(float fY, bool bFlipped, int iX, int iY) const
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = m_uId;
        event.wheel.y = static_cast<Sint32>(fY);
        event.wheel.preciseY = fY;
        event.wheel.direction = bFlipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        event.wheel.mouseX = iX;
        event.wheel.mouseY = iY;
        return event;
    }

    // Injects the events and returns what the pump makes of them, and nothing else:
    // on a shared display, windows of other programs coming and going over this one
    // make the server send pointer and activation events of its own at any moment.
    std::vector<Message> Feed(std::vector<SDL_Event> vEvents)
    {
        const InjectedEventsOnly injectedOnly;
        for (SDL_Event& event : vEvents)
            injectedOnly.Push(event);
        return Drain(m_window);
    }

    Window m_window;
    Uint32 m_uId = 0;
};

struct Expected {
    MessageKind kind;
    std::uint32_t wParam;
    std::uint32_t lParam;
};

void ExpectMessages(const std::vector<Message>& vActual, const std::vector<Expected>& vExpected, const char* pCase)
{
    ASSERT_EQ(vActual.size(), vExpected.size()) << pCase;
    for (std::size_t i = 0; i < vExpected.size(); ++i) {
        EXPECT_EQ(vActual[i].kind, vExpected[i].kind) << pCase << " message " << i;
        EXPECT_EQ(vActual[i].wParam, vExpected[i].wParam) << pCase << " message " << i;
        EXPECT_EQ(vActual[i].lParam, vExpected[i].lParam) << pCase << " message " << i;
    }
}

constexpr std::uint32_t kDownFirst = 1;
constexpr std::uint32_t kDownRepeat = 1 | bvhost::kKeyWasDown;
constexpr std::uint32_t kUp = 1 | bvhost::kKeyWasDown | bvhost::kKeyReleased;

TEST_F(WindowTest, CreatedWindowIsShownAtTheRequestedSize)
{
    EXPECT_TRUE(m_window.Exists());
    EXPECT_FALSE(m_window.IsFullscreen());
    int iWidth = 0, iHeight = 0;
    m_window.GetClientSize(iWidth, iHeight);
    EXPECT_EQ(iWidth, kWidth);
    EXPECT_EQ(iHeight, kHeight);
    m_window.GetRequestedSize(iWidth, iHeight);
    EXPECT_EQ(iWidth, kWidth);
    EXPECT_EQ(iHeight, kHeight);
    SDL_Window* pNative = bvhost::SdlWindowOf(m_window);
    ASSERT_NE(pNative, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(pNative) & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(SDL_GetWindowFlags(pNative) & SDL_WINDOW_OPENGL);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(pNative)), UniqueTitle("main"));
    // Creating again while the window exists changes nothing.
    EXPECT_TRUE(m_window.Create({"other", 10, 10, false}));
    EXPECT_EQ(bvhost::SdlWindowOf(m_window), pNative);
}

TEST(WindowCreate, UnusableSizeIsReportedAsFailure)
{
    Window window;
    EXPECT_FALSE(window.Create({UniqueTitle("zero"), 0, 200, false}));
    EXPECT_FALSE(window.LastError().empty());
    EXPECT_FALSE(window.Exists());
    EXPECT_EQ(bvhost::SdlWindowOf(window), nullptr);
    Message message;
    EXPECT_FALSE(window.PeekMessage(message));
}

TEST(WindowCreate, WindowedIsCentredOnThePrimaryDisplay)
{
    BV_SKIP_WITHOUT_DISPLAY();
    Window window;
    ASSERT_TRUE(window.Create({UniqueTitle("centre"), 400, 300, false})) << window.LastError();
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    int iX = 0, iY = 0;
    SDL_GetWindowPosition(bvhost::SdlWindowOf(window), &iX, &iY);
    EXPECT_EQ(iX, display.x + (display.w - 400) / 2);
    EXPECT_EQ(iY, display.y + (display.h - 300) / 2);
}

TEST_F(WindowTest, KeysBecomeVirtualKeyMessagesWithTheirCharacters)
{
    struct Case {
        const char* pName;
        std::vector<SDL_Event> vEvents;
        std::vector<Expected> vExpected;
    };
    const std::vector<Case> vCases = {
        {"Escape", {KeyEvent(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0), KeyEvent(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0)},
         {{MessageKind::KeyDown, 27, kDownFirst}, {MessageKind::Char, 27, 0}, {MessageKind::KeyUp, 27, kUp}}},
        {"Insert makes no character", {KeyEvent(true, SDLK_INSERT, SDL_SCANCODE_INSERT, 0)},
         {{MessageKind::KeyDown, 45, kDownFirst}}},
        {"letter with its text", {KeyEvent(true, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT), TextEvent("A")},
         {{MessageKind::KeyDown, 'A', kDownFirst}, {MessageKind::Char, 'A', 0}}},
        {"auto-repeat", {KeyEvent(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0),
                         KeyEvent(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, true)},
         {{MessageKind::KeyDown, 8, kDownFirst}, {MessageKind::Char, 8, 0},
          {MessageKind::KeyDown, 8, kDownRepeat}, {MessageKind::Char, 8, 0}}},
        {"Tab and Enter", {KeyEvent(true, SDLK_TAB, SDL_SCANCODE_TAB, 0), KeyEvent(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0)},
         {{MessageKind::KeyDown, 9, kDownFirst}, {MessageKind::Char, 9, 0},
          {MessageKind::KeyDown, 13, kDownFirst}, {MessageKind::Char, 13, 0}}},
        {"Ctrl+C", {KeyEvent(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL)},
         {{MessageKind::KeyDown, 'C', kDownFirst}, {MessageKind::Char, 3, 0}}},
        {"Alt alone", {KeyEvent(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT), KeyEvent(false, SDLK_LALT, SDL_SCANCODE_LALT, 0)},
         {{MessageKind::SysKeyDown, 18, kDownFirst}, {MessageKind::SysKeyUp, 18, kUp}}},
        {"Alt+Enter", {KeyEvent(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)},
         {{MessageKind::SysKeyDown, 13, kDownFirst}}},
        {"Alt+letter types nothing", {KeyEvent(true, SDLK_x, SDL_SCANCODE_X, KMOD_LALT), TextEvent("x")},
         {{MessageKind::SysKeyDown, 'X', kDownFirst}}},
        {"F10", {KeyEvent(true, SDLK_F10, SDL_SCANCODE_F10, 0), KeyEvent(false, SDLK_F10, SDL_SCANCODE_F10, 0)},
         {{MessageKind::SysKeyDown, 121, kDownFirst}, {MessageKind::SysKeyUp, 121, kUp}}},
        {"Ctrl+Alt is not a system key", {KeyEvent(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT | KMOD_LCTRL)},
         {{MessageKind::KeyDown, 18, kDownFirst}}},
        {"Left Alt+F4", {KeyEvent(true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT)}, {{MessageKind::SysKeyDown, 115, kDownFirst}}},
        // Right Alt as AltGr (German '@', Polish capital 'A' with ogonek): the key and its character
        // arrive as plain typing, up to the key's release.
        {"AltGr character", {KeyEvent(true, SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT),
                             KeyEvent(true, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT), TextEvent("@"),
                             KeyEvent(false, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT)},
         {{MessageKind::SysKeyDown, 18, kDownFirst}, {MessageKind::KeyDown, 'Q', kDownFirst},
          {MessageKind::Char, '@', 0}, {MessageKind::KeyUp, 'Q', kUp}}},
        {"AltGr with Shift", {KeyEvent(true, SDLK_a, SDL_SCANCODE_A, KMOD_RALT | KMOD_LSHIFT), TextEvent("\xC4\x84")},
         {{MessageKind::KeyDown, 'A', kDownFirst}, {MessageKind::Char, 0x104, 0}}},
        {"AltGr auto-repeat", {KeyEvent(true, SDLK_e, SDL_SCANCODE_E, KMOD_RALT, true), TextEvent("\xE2\x82\xAC")},
         {{MessageKind::KeyDown, 'E', kDownRepeat}, {MessageKind::Char, 0x20AC, 0}}},
        // Right Alt as a plain Alt (US layout): the key types its own character, which is no text.
        {"Right Alt+letter", {KeyEvent(true, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT), TextEvent("q"),
                              KeyEvent(false, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT)},
         {{MessageKind::SysKeyDown, 'Q', kDownFirst}, {MessageKind::SysKeyUp, 'Q', kUp}}},
        {"Right Alt+capital", {KeyEvent(true, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT | KMOD_LSHIFT), TextEvent("Q")},
         {{MessageKind::SysKeyDown, 'Q', kDownFirst}}},
        {"Right Alt+Enter", {KeyEvent(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT)},
         {{MessageKind::SysKeyDown, 13, kDownFirst}}},
        {"Left Alt with another character stays Alt", {KeyEvent(true, SDLK_q, SDL_SCANCODE_Q, KMOD_LALT), TextEvent("@")},
         {{MessageKind::SysKeyDown, 'Q', kDownFirst}}},
        {"layout letter", {KeyEvent(true, SDLK_z, SDL_SCANCODE_Y, 0)}, {{MessageKind::KeyDown, 'Z', kDownFirst}}},
        {"unknown key", {KeyEvent(true, SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0)}, {{MessageKind::KeyDown, 0, kDownFirst}}},
        {"text beyond ASCII as UTF-16 units", {TextEvent("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")},
         {{MessageKind::Char, 0xE9, 0}, {MessageKind::Char, 0x20AC, 0},
          {MessageKind::Char, 0xD83D, 0}, {MessageKind::Char, 0xDE00, 0}}},
        {"broken UTF-8 is skipped", {TextEvent("a\xC3(b")}, {{MessageKind::Char, 'a', 0}, {MessageKind::Char, '(', 0}, {MessageKind::Char, 'b', 0}}},
    };
    for (const Case& c : vCases) {
        // Every case starts with no modifier remembered from the one before.
        Feed({KeyEvent(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0)});
        ExpectMessages(Feed(c.vEvents), c.vExpected, c.pName);
    }
}

TEST_F(WindowTest, PointerMessagesCarryClientPointsAndNothingFromOutside)
{
    using bvhost::MakePointParam;
    using bvhost::mk::kLButton;
    const std::vector<Message> vMessages = Feed({
        MotionEvent(10, 20),
        MotionEvent(-1, 20),                                  // left of the client area
        MotionEvent(kWidth, 5),                               // just past the right edge
        MotionEvent(kWidth - 1, kHeight - 1),
        ButtonEvent(true, SDL_BUTTON_LEFT, 30, 40),
        MotionEvent(31, 41, SDL_BUTTON_LMASK),
        ButtonEvent(false, SDL_BUTTON_LEFT, 31, 41),
        ButtonEvent(true, SDL_BUTTON_RIGHT, 1, 2),
        ButtonEvent(false, SDL_BUTTON_RIGHT, 1, 2),
        ButtonEvent(true, SDL_BUTTON_MIDDLE, 3, 4),
        ButtonEvent(false, SDL_BUTTON_MIDDLE, 3, 4),
        ButtonEvent(true, SDL_BUTTON_LEFT, 5, kHeight + 10),  // below the client area
        ButtonEvent(false, SDL_BUTTON_LEFT, 5, kHeight + 10),
        ButtonEvent(true, SDL_BUTTON_X1, 5, 5),               // side buttons make no message
        ButtonEvent(false, SDL_BUTTON_X1, 5, 5),
        WindowEvent(SDL_WINDOWEVENT_LEAVE),
    });
    ExpectMessages(vMessages,
                   {{MessageKind::MouseMove, 0, MakePointParam(10, 20)},
                    {MessageKind::MouseMove, 0, MakePointParam(kWidth - 1, kHeight - 1)},
                    {MessageKind::LButtonDown, kLButton, MakePointParam(30, 40)},
                    {MessageKind::MouseMove, kLButton, MakePointParam(31, 41)},
                    {MessageKind::LButtonUp, 0, MakePointParam(31, 41)},
                    {MessageKind::RButtonDown, bvhost::mk::kRButton, MakePointParam(1, 2)},
                    {MessageKind::RButtonUp, 0, MakePointParam(1, 2)},
                    {MessageKind::MButtonDown, bvhost::mk::kMButton, MakePointParam(3, 4)},
                    {MessageKind::MButtonUp, 0, MakePointParam(3, 4)},
                    {MessageKind::MouseLeave, 0, 0}},
                   "pointer");
}

// Full screen at another size than the display's, the picture is stretched over the
// whole display: a pointer position on it arrives where it is in the picture.
TEST_F(WindowTest, FullScreenPointerPositionsFollowTheStretchedPicture)
{
    using bvhost::MakePointParam;
    constexpr int kPictureWidth = 1024;
    constexpr int kPictureHeight = 768;
    ASSERT_TRUE(m_window.Restyle(true, kPictureWidth, kPictureHeight)) << m_window.LastError();
    int iWidth = 0, iHeight = 0;
    for (int iRound = 0; iRound < 1200 && (iWidth == 0 || iWidth == kWidth); ++iRound) {
        Settle(m_window);
        m_window.GetClientSize(iWidth, iHeight);
    }
    ASSERT_TRUE(iWidth > kPictureWidth && iHeight > kPictureHeight)
        << "needs a display larger than the picture; the client is " << iWidth << " x " << iHeight;

    struct Case {
        const char* pWhere;
        int iX, iY;               // on the display
        int iPictureX, iPictureY; // in the picture
    };
    const Case vCases[] = {
        {"top left", 0, 0, 0, 0},
        {"top right", iWidth - 1, 0, kPictureWidth - 1, 0},
        {"bottom left", 0, iHeight - 1, 0, kPictureHeight - 1},
        {"bottom right", iWidth - 1, iHeight - 1, kPictureWidth - 1, kPictureHeight - 1},
        {"centre", iWidth / 2, iHeight / 2, kPictureWidth / 2, kPictureHeight / 2},
    };
    for (const Case& c : vCases) {
        const std::uint32_t uPicture = MakePointParam(c.iPictureX, c.iPictureY);
        ExpectMessages(Feed({MotionEvent(c.iX, c.iY), ButtonEvent(true, SDL_BUTTON_LEFT, c.iX, c.iY),
                             ButtonEvent(false, SDL_BUTTON_LEFT, c.iX, c.iY), WheelEvent(1.0f, false, c.iX, c.iY)}),
                       {{MessageKind::MouseMove, 0, uPicture},
                        {MessageKind::LButtonDown, bvhost::mk::kLButton, uPicture},
                        {MessageKind::LButtonUp, 0, uPicture},
                        {MessageKind::MouseWheel, 0x00780000u, uPicture}},
                       c.pWhere);
    }
}

TEST_F(WindowTest, WheelCarriesTheRawDeltaAndButtons)
{
    using bvhost::MakePointParam;
    struct Case {
        float fY;
        bool bFlipped;
        bool bLeftHeld;
        std::uint32_t uExpected;
    };
    const Case vCases[] = {
        {1.0f, false, false, 0x00780000u},   // one notch away from the user
        {-2.0f, false, false, 0xFF100000u},  // two notches towards the user: -240
        {1.0f, true, false, 0xFF880000u},    // a flipped wheel reports the other way
        {0.5f, false, false, 0x003C0000u},   // half a notch of a fine wheel
        {1.0f, false, true, 0x00780001u},    // left button held
    };
    for (const Case& c : vCases) {
        std::vector<SDL_Event> vEvents;
        if (c.bLeftHeld)
            vEvents.push_back(ButtonEvent(true, SDL_BUTTON_LEFT, 7, 8));
        vEvents.push_back(WheelEvent(c.fY, c.bFlipped, 7, 8));
        if (c.bLeftHeld)
            vEvents.push_back(ButtonEvent(false, SDL_BUTTON_LEFT, 7, 8));
        std::vector<Message> vMessages = Feed(vEvents);
        std::erase_if(vMessages, [](const Message& m) { return m.kind != MessageKind::MouseWheel; });
        ASSERT_EQ(vMessages.size(), 1u) << c.fY;
        EXPECT_EQ(vMessages[0].wParam, c.uExpected) << c.fY;
        EXPECT_EQ(vMessages[0].lParam, MakePointParam(7, 8));
    }
    EXPECT_TRUE(Feed({WheelEvent(0.0f, false, 1, 1)}).empty()) << "a purely sideways scroll is no wheel message";
}

TEST_F(WindowTest, MinimiseAndRestoreDriveActivationAndClientSize)
{
    // Other programs on a shared display may take the focus at any moment, so
    // only what the injected events alone can produce is checked.
    auto has = [](const std::vector<Message>& vMessages, MessageKind kind, std::uint32_t uWParam) {
        return std::any_of(vMessages.begin(), vMessages.end(),
                           [&](const Message& m) { return m.kind == kind && m.wParam == uWParam; });
    };
    auto inject = [this](std::vector<SDL_Event> vEvents) {
        for (SDL_Event& event : vEvents)
            SDL_PushEvent(&event);
        return Drain(m_window);
    };

    std::vector<Message> vMessages = inject({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
                                             WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(has(vMessages, MessageKind::Deactivate, 0x10000u)) << "the deactivation tells that the window is minimised";
    EXPECT_TRUE(m_window.IsMinimised());
    EXPECT_FALSE(m_window.HasFocus());
    int iWidth = -1, iHeight = -1;
    m_window.GetClientSize(iWidth, iHeight);
    EXPECT_EQ(iWidth, 0);
    EXPECT_EQ(iHeight, 0);
    m_window.GetRequestedSize(iWidth, iHeight);
    EXPECT_EQ(iWidth, 0);

    // A desktop that gives the focus back before the restore: the early
    // activation says minimised, the restore itself activates again.
    vMessages = inject({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_TRUE(has(vMessages, MessageKind::Activate, 0x10001u));
    EXPECT_TRUE(has(vMessages, MessageKind::Activate, 1u));
    EXPECT_FALSE(m_window.IsMinimised());
    m_window.GetClientSize(iWidth, iHeight);
    EXPECT_EQ(iWidth, kWidth);
    EXPECT_EQ(iHeight, kHeight);
    m_window.GetRequestedSize(iWidth, iHeight);
    EXPECT_EQ(iWidth, kWidth);

    // Restored without the focus: no activation until the focus comes.
    vMessages = inject({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
                        WindowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_FALSE(std::any_of(vMessages.begin(), vMessages.end(), [](const Message& m) { return m.kind == MessageKind::Activate; }));
    EXPECT_FALSE(m_window.IsMinimised());
}

TEST_F(WindowTest, CloseRequestTakesEffectAtTheNextPumpAfterQueuedMessages)
{
    m_window.PostMessage({MessageKind::KeyDown, 65, 1});
    m_window.PostMessage({MessageKind::Char, 97, 0});
    m_window.RequestClose();
    EXPECT_TRUE(m_window.Exists()) << "nothing happens inside the caller's frame";

    std::vector<Message> vMessages = Drain(m_window);
    std::erase_if(vMessages, [](const Message& m) { return m.kind == MessageKind::Activate || m.kind == MessageKind::Deactivate; });
    ExpectMessages(vMessages, {{MessageKind::KeyDown, 65, 1}, {MessageKind::Char, 97, 0}, {MessageKind::Destroy, 0, 0}},
                   "close");
    EXPECT_FALSE(m_window.Exists());
    EXPECT_FALSE(SDL_GetWindowFlags(bvhost::SdlWindowOf(m_window)) & SDL_WINDOW_SHOWN);
    int iWidth = -1, iHeight = -1;
    m_window.GetClientSize(iWidth, iHeight);
    EXPECT_EQ(iWidth, 0);

    // A closed window hears nothing more from the display, but posted messages
    // still reach the window procedure.
    SDL_Event key = KeyEvent(true, SDLK_a, SDL_SCANCODE_A, 0);
    SDL_PushEvent(&key);
    Message message;
    EXPECT_FALSE(m_window.PeekMessage(message));
    m_window.PostMessage({MessageKind::MouseLeave, 0, 0});
    ASSERT_TRUE(m_window.PeekMessage(message));
    EXPECT_EQ(message.kind, MessageKind::MouseLeave);
    EXPECT_FALSE(m_window.PeekMessage(message));
}

TEST_F(WindowTest, CloseButtonAndSessionEndDestroyTheWindow)
{
    for (Uint32 uType : {Uint32{SDL_WINDOWEVENT}, Uint32{SDL_QUIT}}) {
        if (!m_window.Exists()) {
            ASSERT_TRUE(m_window.Create({UniqueTitle("main"), kWidth, kHeight, false})) << m_window.LastError();
        }
        m_uId = SDL_GetWindowID(bvhost::SdlWindowOf(m_window));
        SDL_Event event = WindowEvent(SDL_WINDOWEVENT_CLOSE);
        event.type = uType;
        SDL_PushEvent(&event);
        EXPECT_TRUE(PumpUntil(m_window, MessageKind::Destroy)) << uType;
        EXPECT_FALSE(m_window.Exists()) << uType;
    }
}

TEST_F(WindowTest, EventsOfOneWindowNeverReachAnother)
{
    Window other;
    ASSERT_TRUE(other.Create({UniqueTitle("other"), 100, 100, false})) << other.LastError();
    Settle(other);
    Settle(m_window);
    SDL_Event key = KeyEvent(true, SDLK_q, SDL_SCANCODE_Q, 0);
    SDL_PushEvent(&key);
    // The other window pumps the shared queue, the event waits in ours.
    std::vector<Message> vOther = Drain(other);
    for (const Message& message : vOther)
        EXPECT_NE(message.kind, MessageKind::KeyDown);
    ExpectMessages(Feed({}), {{MessageKind::KeyDown, 'Q', kDownFirst}}, "routed");
}

// Pumps until the window's client area has the size; the display server answers
// a restyle in its own time, so this waits (a bounded number of rounds).
bool WaitForClientSize(Window& window, int iWantedWidth, int iWantedHeight)
{
    int iWidth = 0, iHeight = 0;
    for (int iRound = 0; iRound < 3000; ++iRound) {
        window.GetClientSize(iWidth, iHeight);
        if (iWidth == iWantedWidth && iHeight == iWantedHeight)
            return true;
        Drain(window);
        SDL_Delay(10);
    }
    return false;
}

TEST_F(WindowTest, RestyleKeepsTheWindowAndItsGlContext)
{
    SDL_Window* pNative = bvhost::SdlWindowOf(m_window);
    SDL_GLContext pContext = SDL_GL_CreateContext(pNative);
    ASSERT_NE(pContext, nullptr) << SDL_GetError();

    ASSERT_TRUE(m_window.Restyle(false, 500, 400)) << m_window.LastError();
    EXPECT_TRUE(WaitForClientSize(m_window, 500, 400));
    int iWidth = 0, iHeight = 0;

    ASSERT_TRUE(m_window.Restyle(true, 640, 480)) << m_window.LastError();
    Settle(m_window);
    EXPECT_TRUE(m_window.IsFullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(pNative) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    m_window.GetRequestedSize(iWidth, iHeight);
    EXPECT_EQ(iWidth, 640);
    EXPECT_EQ(iHeight, 480);

    ASSERT_TRUE(m_window.Restyle(false, kWidth, kHeight)) << m_window.LastError();
    EXPECT_TRUE(WaitForClientSize(m_window, kWidth, kHeight));
    EXPECT_FALSE(m_window.IsFullscreen());
    EXPECT_FALSE(SDL_GetWindowFlags(pNative) & SDL_WINDOW_FULLSCREEN);

    EXPECT_EQ(bvhost::SdlWindowOf(m_window), pNative);
    EXPECT_EQ(SDL_GL_MakeCurrent(pNative, pContext), 0) << SDL_GetError();
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    SDL_GL_DeleteContext(pContext);

    EXPECT_FALSE(m_window.Restyle(false, 0, 100));
    EXPECT_FALSE(m_window.LastError().empty());
}

// Repeats the request until the window's focus is as wanted. Other programs on
// a shared display may take the focus too, and SDL reports a focus only once it
// has been held for a moment, so one request is not always enough.
template <class Request>
bool WaitForFocus(std::vector<Window*> vWindows, Window& window, bool bWanted, Request request)
{
    for (int iAttempt = 0; iAttempt < 100; ++iAttempt) {
        request();
        for (int iRound = 0; iRound < 40; ++iRound) {
            for (Window* pWindow : vWindows)
                Drain(*pWindow);
            if (window.HasFocus() == bWanted)
                return true;
            SDL_Delay(10);
        }
    }
    return false;
}

TEST_F(WindowTest, ShowAndRaiseTakesTheFocusBack)
{
    Window other;
    ASSERT_TRUE(other.Create({UniqueTitle("thief"), 100, 100, false})) << other.LastError();
    ASSERT_TRUE(WaitForFocus({&m_window, &other}, m_window, false, [&] { other.ShowAndRaise(); }));
    EXPECT_TRUE(WaitForFocus({&m_window, &other}, m_window, true, [&] { m_window.ShowAndRaise(); }));
}

TEST_F(WindowTest, AnotherProgramCanBringTheWindowForward)
{
    const std::string sTitle = UniqueTitle("main");
    EXPECT_TRUE(bvhost::FindRunningWindow(bvhost::kWindowClassName, sTitle));
    EXPECT_FALSE(bvhost::FindRunningWindow(bvhost::kWindowClassName, sTitle + " 2"));

    Window other;
    ASSERT_TRUE(other.Create({UniqueTitle("other"), 100, 100, false})) << other.LastError();
    ASSERT_TRUE(WaitForFocus({&m_window, &other}, m_window, false, [&] { other.ShowAndRaise(); }));
    // The window answers the request when its owner asks it to, not in its message pump.
    EXPECT_TRUE(WaitForFocus({&m_window, &other}, m_window, true, [&] {
        EXPECT_TRUE(bvhost::ShowRunningWindow(bvhost::kWindowClassName, sTitle));
        m_window.AnswerShowRequests();
    }));

    m_window.RequestClose();
    EXPECT_TRUE(PumpUntil(m_window, MessageKind::Destroy));
    EXPECT_FALSE(bvhost::FindRunningWindow(bvhost::kWindowClassName, sTitle)) << "a closed window is not found";
    EXPECT_FALSE(bvhost::ShowRunningWindow(bvhost::kWindowClassName, sTitle));
}

// Reads a property of the window as the desktop sees it, once it begins with sExpected.
std::string XPropertyOf(Window& window, const char* pProperty, const char* pFormat, const std::string& sExpected)
{
    return XProperty(SDL_GetWindowTitle(bvhost::SdlWindowOf(window)), pProperty, pFormat, sExpected);
}

TEST_F(WindowTest, DesktopSeesTheClassNameAndIcon)
{
    if (!HasXprop())
        GTEST_SKIP() << "xprop (x11-utils) is not installed";
    // The instance name, then the class name.
    const std::string sClass = XPropertyOf(m_window, "WM_CLASS", "8s", "WM_CLASS = \"");
    EXPECT_NE(sClass.find(", \"Brimvault\"\n"), std::string::npos) << sClass;

    std::vector<std::uint32_t> vIcon(16 * 8, 0xFF112233u);
    ASSERT_TRUE(m_window.SetIcon(vIcon.data(), 16, 8));
    // Width, height, then the pixels as 32-bit ARGB numbers (0xFF112233).
    const std::string sExpected = "_NET_WM_ICON = 16, 8, 4279312947, 4279312947";
    const std::string sIcon = XPropertyOf(m_window, "_NET_WM_ICON", "32c", sExpected);
    EXPECT_EQ(sIcon.rfind(sExpected, 0), 0u) << sIcon;

    EXPECT_FALSE(m_window.SetIcon(nullptr, 16, 8));
    EXPECT_FALSE(m_window.SetIcon(vIcon.data(), 0, 8));
}

} // namespace
