/*
 * Tests of the platform engine Brimvault_Impl on a real SDL window under X11, each skipped by
 * BV_SKIP_WITHOUT_DISPLAY when no display is there. LoopEngine overrides the clock, the waits, the
 * restyle, the foreground answer and the device maker, so tests can move time by hand and make
 * each of these fail on request. PlatformEngineTest starts that engine with a Recorder, an
 * application and listener that records input events, frames, toggles, resets and focus changes.
 * Feed posts messages to the window and pumps them, and InjectEvents pushes SDL events through the
 * same pump. Each test then checks what the engine did, through the recorded data, the recording
 * device or the X server's view of the window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/files/bV_FileManager.h"
#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Listener.h"
#include "core/messages/bV_Mediator.h"
#include "host/audio.h"
#include "host/gpu/recording/recording_device.h"
#include "host/system.h"
#include "host/window_cursor.h"
#include "host/window_sdl.h"
#include "platform/cursor/CursorProbe.h"
#include "platform/cursor/bV_Cursor.h"
#include "platform/engine/bV_Application.h"
#include "platform/render/bV_Render.h"
#include "platform/sound/bV_SoundHub.h"
#include "platform/texture/bV_GeneratedTexture.h"
#include "platform/window/Brimvault_Impl.h"
#include "support/DesktopTools.h"
#include "support/Display.h"
#include "support/FileSandbox.h"
#include "support/ImageFiles.h"
#include "support/MessageBoxCapture.h"

// Last: Xlib (also through SDL's window-system header) defines macros (None, Status,
// Bool) that other headers may use as names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

using bvhost::MakePointParam;
using bvhost::Message;
using bvhost::MessageKind;
namespace gpu = bvhost::gpu;

namespace
{
// Starting reading of the hand-moved clock; expected times are built from it, e.g. the first frame
// after 17 ms has time (kStartMs + 17) / 1000 s.
constexpr uint64_t kStartMs = 1000000;

// The platform engine on a real window, with a recording device, a clock that
// moves only when told and a focus answer set by the test.
class LoopEngine : public Brimvault_Impl
{
public:
    using Brimvault_Impl::PumpMessages;
    using Brimvault_Impl::RunFrame;

    // Each reading of the clock lets m_uMsPerClockRead pass: the loop's own turns take time.
    uint64_t NowMs() override
    {
        ++m_iClockReads;
        // The reading is taken before the advance, so the first read after a test moves m_uNow
        // sees exactly m_uNow; with m_uMsPerClockRead left at 0 the clock moves only when a test
        // or a wait moves it.
        const uint64_t uNow = m_uNow;
        m_uNow += m_uMsPerClockRead;
        return uNow;
    }
    void WaitUntilMs(uint64_t uMs) override
    {
        // Each wait's target is recorded so tests can check how far apart the waits end.
        m_vWaits.push_back(uMs);
        // The wait ends by jumping the clock to its target; std::max keeps a wait for a time
        // already past from moving the clock back.
        m_uNow = std::max(m_uNow, uMs);
    }
    // Only counts the checks; the sleeping-loop test expects exactly one per frame.
    void AnswerShowRequests() override { ++m_iShowRequestChecks; }
    bool RestyleWindow(const bV_DisplayMode& mode, std::string& sError) override
    {
        // Without m_bFailRestyle the base class restyles the real window; with it the restyle
        // fails and leaves an error text the engine can report.
        if (!m_bFailRestyle)
            return Brimvault_Impl::RestyleWindow(mode, sError);
        sError = "refused by the test";
        return false;
    }
    // Read by the startup focus watch; the focus test sets it false and true between frames.
    bool IsForeground() override { return m_bForeground; }
    gpu::Result MakeDevice(const gpu::PresentParams& params, std::unique_ptr<gpu::Device>& rpDevice,
                           std::string& sError) override
    {
        // The full-screen-only failure lets a start asked for in full screen fall back to the
        // window, while m_bFailDevice refuses every device.
        if (m_bFailDevice || (m_bFailFullscreenDevice && params.fullscreen))
        {
            sError = "refused by the test";
            return gpu::Result::NotAvailable;
        }
        // Each successful call builds a new recording device: ownership moves to the engine
        // through rpDevice, and m_pRecording keeps a plain pointer to it, which each later call
        // replaces.
        auto pRecording = gpu::CreateRecordingDevice(params);
        m_pRecording = pRecording.get();
        rpDevice = std::move(pRecording);
        return gpu::Result::Ok;
    }

    // Runs the frame that is due after uMs more milliseconds.
    bool FrameAfter(uint64_t uMs)
    {
        // Moves the clock first, so RunFrame sees uMs more milliseconds since the last frame;
        // RunFrame returns false when no frame was due yet.
        m_uNow += uMs;
        return RunFrame();
    }
    // Writes the engine's mode width directly; the lost-device test sets 0 so the next reset
    // fails, then 640 so it succeeds.
    void ForceModeWidth(int iWidth) { m_iWidth = iWidth; }
    void UseNames(const std::string& sPublisher, const std::string& sGame)
    {
        m_sPublisherName = sPublisher;
        m_sGameName = sGame;
    }

    uint64_t m_uNow = kStartMs;
    // 0 by default: reading the clock costs no time unless a test says so.
    uint64_t m_uMsPerClockRead = 0;
    // Counted so a test can check that the loop does not turn and read the clock while no frame is
    // due.
    int m_iClockReads = 0;
    std::vector<uint64_t> m_vWaits;
    int m_iShowRequestChecks = 0;
    bool m_bForeground = true;
    bool m_bFailDevice = false;
    bool m_bFailRestyle = false;
    bool m_bFailFullscreenDevice = false;
    // Set by each successful MakeDevice; the fixture asserts it is set after Start.
    gpu::RecordingDevice* m_pRecording = nullptr;
};

// Sound hub that records each focus pause, true when the focus is lost, and counts its updates.
class RecordingSoundHub : public bV_SoundHub
{
public:
    void Play(const std::string&, const std::string&, bool, bool, float) override {}
    void PauseForFocus(bool bLost) override { m_vPauses.push_back(bLost); }
    void Update(const bV_FrameInfo&) override { ++m_iUpdates; }

    std::vector<bool> m_vPauses;
    int m_iUpdates = 0;
};

// Application and listener that records what the engine hands it and answers display-mode
// questions from its fields.
class Recorder : public bV_Application, public bV_Listener
{
public:
    bool BeforeInput(const bV_InputEvent& event) override
    {
        m_vEvents.push_back(event);
        return true;
    }
    bool BeforeProcess(const bV_FrameInfo& fi) override
    {
        m_vFrames.push_back(fi);
        return true;
    }
    void AfterProcess(const bV_FrameInfo&) override
    {
        // Quits either in every frame or once exactly m_iQuitAfterFrames frames have been
        // recorded; the default -1 never equals a size, so it never triggers alone.
        if (m_bQuitInFrame || static_cast<int>(m_vFrames.size()) == m_iQuitAfterFrames)
            Brimvault::GetEngine()->Quit();
    }
    bool BeforeDraw(bV_Render* pRender) override
    {
        ++m_iDraws;
        // The sprite is drawn with a default render state once per frame, which lets tests count
        // draw calls on the recording device.
        if (m_pSprite)
            pRender->DrawTexture(m_pSprite, bV_RenderState());
        return true;
    }
    bool CanChangeDisplayMode(bool) override
    {
        // The depth rises on each question and falls in OnDisplayModeToggled, so a deepest value
        // of 1 means no toggle ran inside another.
        m_iDeepestToggle = std::max(m_iDeepestToggle, ++m_iToggleDepth);
        // A refusal here keeps the current mode; the Alt+Enter test expects no reset then.
        return m_bAllowToggle;
    }
    void OnDisplayModeToggled(bool bFullscreen) override
    {
        m_vToggles.push_back(bFullscreen);
        if (onToggled)
            onToggled(bFullscreen);
        --m_iToggleDepth;
    }
    void OnDeviceReset() override { ++m_iResets; }
    void OnActivate() override { ++m_iActivations; }
    void OnDeactivate() override { ++m_iDeactivations; }
    // The start mode follows m_bStartFullscreen: 800 x 600 in full screen, 640 x 480 in a window,
    // the sizes the assertions check for.
    bV_DisplayMode GetDisplayMode() override { return GetDisplayModeFor(m_bStartFullscreen); }
    bV_DisplayMode GetDisplayModeFor(bool bFullscreen) override
    {
        return bFullscreen ? bV_DisplayMode{true, 800, 600, m_sTitle} : bV_DisplayMode{false, 640, 480, m_sTitle};
    }
    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override
    {
        // Counts only the Alt+Enter notice carrying a payload; other messages are ignored.
        if (pId == &Event_AltEnterToggled && pPayload)
            ++m_iAltEnterMessages;
    }

    // Unique per process: parallel test processes must not share a single-instance beacon.
    std::string m_sTitle = "Brimvault window test " + std::to_string(getpid());
    std::vector<bV_InputEvent> m_vEvents;
    std::vector<bV_FrameInfo> m_vFrames;
    std::vector<bool> m_vToggles;
    std::function<void(bool)> onToggled;
    // Toggles running one inside another: the current and the deepest count.
    int m_iToggleDepth = 0;
    int m_iDeepestToggle = 0;
    int m_iDraws = 0;
    std::shared_ptr<bV_Texture> m_pSprite; // drawn every frame when set
    int m_iResets = 0;
    int m_iActivations = 0;
    int m_iDeactivations = 0;
    int m_iAltEnterMessages = 0;
    bool m_bAllowToggle = true;
    bool m_bQuitInFrame = false;
    // -1 means no quit by frame count.
    int m_iQuitAfterFrames = -1;
    bool m_bStartFullscreen = false;
};

// Each test gets a started engine whose start-up messages are already pumped and whose recorded
// events are cleared.
class PlatformEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BV_SKIP_WITHOUT_DISPLAY();
        // The mediator is set and the application subscribed before Start, so the Alt+Enter notice
        // reaches m_app from the first message on.
        bV_Mediator::SetMediator(&m_mediator);
        m_mediator.Subscribe(Event_AltEnterToggled, &m_app);
        ASSERT_TRUE(m_engine.Start(&m_app));
        // Start must have built its device through MakeDevice, since several tests reach the
        // recording device through this pointer.
        ASSERT_NE(m_engine.m_pRecording, nullptr);
        // Pumps what creating the window queued, then drops the events it made, so each test sees
        // only the input it causes.
        m_engine.PumpMessages(); // what creating the window queued
        m_app.m_vEvents.clear();
    }
    // m_mediator dies with the fixture, so the global pointer to it is cleared first.
    void TearDown() override { bV_Mediator::SetMediator(nullptr); }

    // Hands the messages to the window and pumps them; returns the input events made.
    std::vector<bV_InputEvent> Feed(const std::vector<Message>& vMessages)
    {
        // Only this call's events are kept: the recorder is cleared before posting.
        m_app.m_vEvents.clear();
        for (const Message& message : vMessages)
            m_engine.GetWindow()->PostMessage(message);
        // One pump handles every posted message in order.
        m_engine.PumpMessages();
        // Activation events are left out so event tables compare only the input the messages made;
        // activation tests read m_app.m_vEvents directly.
        std::vector<bV_InputEvent> vEvents;
        for (const bV_InputEvent& event : m_app.m_vEvents)
            if (event.type != bV_InputEvent::Activated && event.type != bV_InputEvent::Deactivated)
                vEvents.push_back(event);
        return vEvents;
    }

    // Hands window events to the host pump as the desktop would deliver them.
    void InjectWindowEvents(std::initializer_list<Uint8> kinds)
    {
        // SDL routes window events by window id, so each event carries the id of the engine's
        // window.
        const Uint32 uId = SDL_GetWindowID(bvhost::SdlWindowOf(*m_engine.GetWindow()));
        for (Uint8 uKind : kinds)
        {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = uId;
            event.window.event = uKind;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        m_engine.PumpMessages();
    }

    // Hands display-system events to the host pump and returns the input events made.
    std::vector<bV_InputEvent> InjectEvents(std::vector<SDL_Event> vEvents)
    {
        const Uint32 uId = SDL_GetWindowID(bvhost::SdlWindowOf(*m_engine.GetWindow()));
        for (SDL_Event& event : vEvents)
        {
            // The window id sits in a different union member for each event type; everything other
            // than text and button events is treated as a key event here.
            if (event.type == SDL_TEXTINPUT)
                event.text.windowID = uId;
            else if (event.type == SDL_MOUSEBUTTONDOWN)
                event.button.windowID = uId;
            else
                event.key.windowID = uId;
            // A full SDL queue or a filtered event makes SDL_PushEvent return other than 1; the
            // test fails then but still pumps.
            EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        // Posts nothing more: the pump inside Feed turns the pushed SDL events into input events.
        return Feed({});
    }

    // Fixture members are destroyed in reverse order, so m_engine goes first, before the recorder,
    // mediator, sound hub and box capture it may still reach.
    MessageBoxCapture m_boxes;
    RecordingSoundHub m_sounds;
    bV_Mediator m_mediator;
    Recorder m_app;
    LoopEngine m_engine;
};

// One row of the message table: the message to feed and the single event it must make.
struct EventCase
{
    const char* name;
    Message message;
    // Compared against the event's type as a number; a negative value expects no event at all.
    int type; // -1: no event
    int key;
    int value;
    float x;
    float y;
};

TEST_F(PlatformEngineTest, MessagesMakeTheInputEventsOfTheTable)
{
    // The wheel parameter holds the wheel delta in the high 16 bits and the held-key flags in the
    // low ones: 120 with no flags gives 0x00780000.
    const uint32_t uWheel = bvhost::MakeWheelParam(120, 0);
    ASSERT_EQ(uWheel, 0x00780000u);
    // The rows run in order on one engine, so pointer state carries from one row to the next: the
    // wheel and leave rows expect the position of the earlier left-up row (65535, 7), not their
    // own (1, 1). Key codes outside the accepted table still make a key-down event with key 0,
    // while system keys other than those listed and right or middle buttons make none.
    const std::vector<EventCase> vCases = {
        {"escape down", {MessageKind::KeyDown, 27, 0}, 0, 27, 0, 0, 0},
        {"escape up", {MessageKind::KeyUp, 27, bvhost::kKeyReleased}, 2, 27, 0, 0, 0},
        {"insert is not accepted", {MessageKind::KeyDown, 45, 0}, 0, 0, 0, 0, 0},
        {"insert up", {MessageKind::KeyUp, 45, 0}, 2, 0, 0, 0, 0},
        {"below the table", {MessageKind::KeyDown, 7, 0}, 0, 0, 0, 0, 0},
        {"above the table", {MessageKind::KeyDown, 223, 0}, 0, 0, 0, 0, 0},
        {"far above the table", {MessageKind::KeyDown, 0x1234, 0}, 0, 0, 0, 0, 0},
        {"letter", {MessageKind::KeyDown, 'A', 0}, 0, 'A', 0, 0, 0},
        {"character", {MessageKind::Char, 0x044F, 0}, 1, 0, 0x044F, 0, 0},
        {"alt", {MessageKind::SysKeyDown, 18, 0}, 0, 18, 0, 0, 0},
        {"f10", {MessageKind::SysKeyDown, 121, 0}, 0, 121, 0, 0, 0},
        {"alt+letter", {MessageKind::SysKeyDown, 'X', 0}, -1, 0, 0, 0, 0},
        {"system key up", {MessageKind::SysKeyUp, 18, 0}, -1, 0, 0, 0, 0},
        {"move", {MessageKind::MouseMove, 0, MakePointParam(300, 200)}, 5, 0xF00, 0, 300, 200},
        {"left down", {MessageKind::LButtonDown, 1, MakePointParam(12, 34)}, 3, 0xF00, 0, 12, 34},
        {"left up", {MessageKind::LButtonUp, 0, MakePointParam(65535, 7)}, 4, 0xF00, 0, 65535, 7},
        {"right down", {MessageKind::RButtonDown, 2, MakePointParam(5, 5)}, -1, 0, 0, 0, 0},
        {"right up", {MessageKind::RButtonUp, 0, MakePointParam(5, 5)}, -1, 0, 0, 0, 0},
        {"middle down", {MessageKind::MButtonDown, 0x10, MakePointParam(5, 5)}, -1, 0, 0, 0, 0},
        {"middle up", {MessageKind::MButtonUp, 0, MakePointParam(5, 5)}, -1, 0, 0, 0, 0},
        // The last pointer position was (65535, 7): wheel and leave carry it.
        {"wheel", {MessageKind::MouseWheel, uWheel, MakePointParam(1, 1)}, 7, 0, 0x00780000, 65535, 7},
        {"wheel towards the user, left button held",
         {MessageKind::MouseWheel, bvhost::MakeWheelParam(-120, bvhost::mk::kLButton), MakePointParam(1, 1)}, 7, 0,
         static_cast<int32_t>(0xFF880001u), 65535, 7},
        {"half a notch, shift held",
         {MessageKind::MouseWheel, bvhost::MakeWheelParam(60, bvhost::mk::kShift), MakePointParam(1, 1)}, 7, 0,
         0x003C0004, 65535, 7},
        {"leave", {MessageKind::MouseLeave, 0, 0}, 6, 0, 0, 65535, 7},
    };
    // Each row is fed alone, so a row expecting an event gets exactly one.
    for (const EventCase& c : vCases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<bV_InputEvent> vEvents = Feed({c.message});
        if (c.type < 0)
        {
            EXPECT_TRUE(vEvents.empty());
            continue;
        }
        ASSERT_EQ(vEvents.size(), 1u);
        EXPECT_EQ(vEvents[0].type, c.type);
        EXPECT_EQ(vEvents[0].key, c.key);
        EXPECT_EQ(vEvents[0].value, c.value);
        EXPECT_FLOAT_EQ(vEvents[0].x, c.x);
        EXPECT_FLOAT_EQ(vEvents[0].y, c.y);
        // None of the table's events is marked as outside the window.
        EXPECT_FALSE(vEvents[0].outside);
    }
    // The leave row was the last one fed.
    EXPECT_TRUE(bV_Cursor::Get()->IsOutside()) << "leaving the window hides the game cursor";
    Feed({{MessageKind::MouseMove, 0, MakePointParam(1, 1)}});
    EXPECT_FALSE(bV_Cursor::Get()->IsOutside());
}

// Every combination of cursor kind and button message starts from the arrow pointer, so each
// checks on its own whether the system pointer was cleared.
TEST_F(PlatformEngineTest, RightAndMiddleClicksHideThePointerWhileTheGameDrawsTheCursor)
{
    const bvhost::CursorHandle arrow = bvhost::LoadSystemCursor(bvhost::SystemCursor::Arrow);
    for (bool bSystem : {false, true})
        for (MessageKind kind : {MessageKind::RButtonDown, MessageKind::RButtonUp, MessageKind::MButtonDown,
                                 MessageKind::MButtonUp, MessageKind::MouseWheel})
        {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + (bSystem ? " system cursor" : " game cursor"));
            bV_Cursor::Get()->SetSystem(bSystem);
            bvhost::SetCursor(arrow);
            Feed({{kind, 0, MakePointParam(5, 5)}});
            // Only with the game's cursor, and for every message but the wheel, is the pointer
            // hidden; otherwise the arrow stays.
            const bool bHides = !bSystem && kind != MessageKind::MouseWheel;
            EXPECT_EQ(bvhost::GetCursor(), bHides ? nullptr : arrow);
        }
}

TEST_F(PlatformEngineTest, TheLoopPlaysTheAnimatedCursorOnlyWhileItIsShown)
{
    FileSandbox files(false);
    files.WriteWorkFile("assets/cursors/wheel.xml", "stand-in");
    files.WriteWorkFile("assets/cursors/pointer.png", "stand-in");
    bV_FileManager manager;
    manager.Init();
    // Records each image the cursor loads, in load order, so the first is the wheel and the second
    // the pointer.
    ProbeImageMaker maker;
    bV_Cursor* pCursor = bV_Cursor::Get();
    pCursor->Load("assets/cursors/wheel", 15);
    pCursor->Load("assets/cursors/pointer", 2);
    ASSERT_EQ(maker.m_vMade.size(), 2u);
    const ProbeImage& wheel = *maker.m_vMade[0];
    const ProbeImage& pointer = *maker.m_vMade[1];

    // Each frame runs 20 ms after the last, so a played animation advances 0.02 s per frame.
    ASSERT_TRUE(m_engine.FrameAfter(20));
    EXPECT_EQ(wheel.m_iUpdates, 0) << "not selected yet";
    pCursor->Select(0);
    ASSERT_TRUE(m_engine.FrameAfter(20));
    EXPECT_EQ(wheel.m_iUpdates, 1);
    // One frame's 20 ms, in seconds.
    EXPECT_FLOAT_EQ(wheel.m_fPlayed, 0.02f);
    pCursor->SetSystem(true);
    // With the system cursor shown the game cursor's animation is not updated.
    ASSERT_TRUE(m_engine.FrameAfter(20));
    EXPECT_EQ(wheel.m_iUpdates, 1) << "hidden behind the system cursor";
    pCursor->SetSystem(false);
    pCursor->Select(1);
    ASSERT_TRUE(m_engine.FrameAfter(20));
    EXPECT_EQ(wheel.m_iUpdates, 1);
    // The pointer is selected and shown, yet its update count stays 0.
    EXPECT_EQ(pointer.m_iUpdates, 0) << "a picture is not played";
}

// Each accepted code translates to itself and each rejected one to 0; neighbours bracket the
// ranges, e.g. 46 and 48 are accepted but 47 is not, 222 is accepted but 223 is not, and -1 and
// 256 fall outside.
TEST(KeyTable, AcceptsExactlyTheListedCodes)
{
    for (int32_t iCode : {8, 9, 13, 16, 17, 19, 20, 27, 32, 36, 40, 46, 48, 57, 65, 90, 93, 96, 107, 109, 112, 123,
                          144, 145, 186, 192, 219, 222})
        EXPECT_EQ(Brimvault_Impl::TranslateKey(iCode), iCode) << iCode;
    for (int32_t iCode : {-1, 0, 7, 10, 12, 14, 15, 18, 21, 26, 28, 31, 41, 45, 47, 58, 64, 94, 95, 108, 124, 143,
                          146, 185, 193, 218, 223, 255, 256})
        EXPECT_EQ(Brimvault_Impl::TranslateKey(iCode), 0) << iCode;
}

TEST_F(PlatformEngineTest, ActivationFollowsTheWindowAndPausesSounds)
{
    // Starting from a lost focus makes the first Activate below a real change.
    Feed({{MessageKind::Deactivate, 0, 0}});
    ASSERT_FALSE(m_engine.IsActive());
    // Only pauses caused by the doubled messages below are kept.
    m_sounds.m_vPauses.clear();
    const int iActivations = m_app.m_iActivations;
    const int iDeactivations = m_app.m_iDeactivations;

    // Each message is sent twice to check that a repeat of the current state changes nothing.
    Feed({{MessageKind::Activate, 1, 0}, {MessageKind::Activate, 1, 0}});
    EXPECT_TRUE(m_engine.IsActive());
    ASSERT_FALSE(m_app.m_vEvents.empty());
    EXPECT_EQ(m_app.m_vEvents.back().type, bV_InputEvent::Activated) << "activation travels as input";
    Feed({{MessageKind::Deactivate, 0, 0}, {MessageKind::Deactivate, 0, 0}});
    EXPECT_FALSE(m_engine.IsActive());
    EXPECT_EQ(m_app.m_vEvents.back().type, bV_InputEvent::Deactivated);
    // Each change happens once, however often the window repeats itself.
    EXPECT_EQ(m_app.m_iActivations, iActivations + 1);
    EXPECT_EQ(m_app.m_iDeactivations, iDeactivations + 1);
    // false for regaining the focus, true for losing it, one each.
    EXPECT_EQ(m_sounds.m_vPauses, (std::vector<bool>{false, true}));

}

TEST_F(PlatformEngineTest, ActivationWhileMinimisedWaitsForTheRestore)
{
    Feed({{MessageKind::Deactivate, 0, 0}});
    ASSERT_FALSE(m_engine.IsActive());
    const int iActivations = m_app.m_iActivations;
    // The desktop gives the focus back to the minimised window: the window has no
    // size then, so the activation is not the one the engine waits for.
    InjectWindowEvents({SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED});
    // Minimised, the focus gained does not activate the engine.
    EXPECT_FALSE(m_engine.IsActive());
    EXPECT_EQ(m_app.m_iActivations, iActivations);
    // The restore is what activates, once.
    InjectWindowEvents({SDL_WINDOWEVENT_RESTORED});
    EXPECT_TRUE(m_engine.IsActive());
    EXPECT_EQ(m_app.m_iActivations, iActivations + 1);
}

TEST_F(PlatformEngineTest, AClientSizedDifferentlyByTheWindowManagerStillActivates)
{
    Feed({{MessageKind::Deactivate, 0, 0}});
    ASSERT_FALSE(m_engine.IsActive());
    // The client is resized away from the 640 x 480 mode before the focus returns; activation must
    // not depend on the size matching.
    SDL_SetWindowSize(bvhost::SdlWindowOf(*m_engine.GetWindow()), 600, 400);
    InjectWindowEvents({SDL_WINDOWEVENT_FOCUS_GAINED});
    EXPECT_TRUE(m_engine.IsActive());
}

TEST_F(PlatformEngineTest, AltEnterTogglesTellsEveryoneAndResetsOnlyOnSuccess)
{
    struct Case
    {
        bool allow;
        bool fullscreenAfter;
        int resets;
    };
    // Each toggle goes to the other mode; a refusal keeps the mode and makes no reset.
    for (const Case& c : {Case{true, true, 2}, Case{false, true, 0}, Case{true, false, 2}})
    {
        m_app.m_bAllowToggle = c.allow;
        m_app.m_iResets = 0;
        const int iMessages = m_app.m_iAltEnterMessages;
        // Restyling may make pointer events of its own, but Alt+Enter makes no key event.
        for (const bV_InputEvent& event : Feed({{MessageKind::SysKeyDown, 13, 0}}))
            EXPECT_NE(event.type, bV_InputEvent::KeyDown);
        EXPECT_EQ(m_app.m_iAltEnterMessages, iMessages + 1);
        EXPECT_EQ(m_engine.IsFullscreen(), c.fullscreenAfter);
        // One reset from applying the mode and one after the message.
        EXPECT_EQ(m_app.m_iResets, c.resets);
        // The device and the engine have the size of the mode now in use.
        const int iWidth = c.fullscreenAfter ? 800 : 640;
        EXPECT_EQ(m_engine.GetWidth(), iWidth);
        EXPECT_EQ(m_engine.GetHeight(), c.fullscreenAfter ? 600 : 480);
        EXPECT_EQ(m_engine.GetDevice()->GetBackBufferWidth(), iWidth);
        EXPECT_EQ(m_engine.GetDevice()->GetPresentParams().fullscreen, c.fullscreenAfter);
    }
}

// A listener told of Alt+Enter's toggle that toggles back has its toggle wait for the
// running one: the window goes to full screen, and back in the next frame.
TEST_F(PlatformEngineTest, AToggleAskedForWhileAltEnterTogglesRunsInTheNextFrame)
{
    bool bAsked = false;
    // Only the first toggle asks back; without the guard the toggle it asks for would ask again,
    // and so on in every frame.
    m_app.onToggled = [&](bool bFullscreen) {
        if (bAsked)
            return;
        bAsked = true;
        // The request made while a toggle runs is accepted and deferred rather than run inside it.
        EXPECT_TRUE(m_engine.ToggleDisplayMode(!bFullscreen)) << "taken, to run later";
    };
    // The first Alt+Enter toggles from the starting window to full screen.
    Feed({{MessageKind::SysKeyDown, 13, 0}});
    EXPECT_EQ(m_app.m_vToggles, (std::vector<bool>{true}));
    EXPECT_TRUE(m_engine.IsFullscreen());
    EXPECT_EQ(m_engine.GetDevice()->GetBackBufferWidth(), 800);

    // The deferred toggle runs in this frame, back to the window at 640 x 480.
    EXPECT_TRUE(m_engine.FrameAfter(20));
    EXPECT_EQ(m_app.m_vToggles, (std::vector<bool>{true, false}));
    EXPECT_FALSE(m_engine.IsFullscreen());
    EXPECT_EQ(m_engine.GetDevice()->GetBackBufferWidth(), 640);
    EXPECT_FALSE(m_engine.GetDevice()->GetPresentParams().fullscreen);
    // 1 shows that the deferred toggle never ran inside the running one.
    EXPECT_EQ(m_app.m_iDeepestToggle, 1);
    m_app.onToggled = nullptr;
}

// The window's size as the X server holds it, not as SDL believes it to be.
std::pair<int, int> XWindowSize(SDL_Window* pWindow)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in first.
    SDL_VERSION(&info.version);
    XWindowAttributes attributes{};
    // Outside X11, or when SDL has no window information, {0, 0} is returned, which no compared
    // size equals.
    if (!SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return {0, 0};
    // XSync waits until the X server has handled every queued request, so the size read reflects
    // the last resize.
    XSync(info.info.x11.display, False);
    XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
    return {attributes.width, attributes.height};
}

// There is no window manager on the test's display to answer a request for full
// screen: the window covers the display all the same.
TEST_F(PlatformEngineTest, FullScreenCoversTheDisplayWithoutAWindowManager)
{
    // Full screen is expected to cover the desktop's size, not the 800 x 600 of the mode.
    const bvhost::DisplayModeInfo desktop = bvhost::DesktopMode();
    SDL_Window* pWindow = bvhost::SdlWindowOf(*m_engine.GetWindow());
    EXPECT_EQ(XWindowSize(pWindow), (std::pair<int, int>{640, 480}));
    Feed({{MessageKind::SysKeyDown, 13, 0}});
    ASSERT_TRUE(m_engine.IsFullscreen());
    EXPECT_EQ(XWindowSize(pWindow), (std::pair<int, int>{desktop.iWidth, desktop.iHeight}));
    Feed({{MessageKind::SysKeyDown, 13, 0}});
    ASSERT_FALSE(m_engine.IsFullscreen());
    EXPECT_EQ(XWindowSize(pWindow), (std::pair<int, int>{640, 480}));
}

// A full screen that cannot be had leaves the window, the device and the engine's
// mode as they were, and the listeners hear the mode still in use.
TEST_F(PlatformEngineTest, AFullScreenTheWindowCannotTakeKeepsTheWindow)
{
    // The restyle is refused, so the Alt+Enter toggle to full screen cannot happen.
    m_engine.m_bFailRestyle = true;
    m_app.m_iResets = 0;
    Feed({{MessageKind::SysKeyDown, 13, 0}});
    EXPECT_FALSE(m_engine.IsFullscreen());
    EXPECT_FALSE(m_engine.GetWindow()->IsFullscreen());
    EXPECT_EQ(m_engine.GetWidth(), 640);
    EXPECT_EQ(m_engine.GetDevice()->GetBackBufferWidth(), 640);
    EXPECT_FALSE(m_engine.GetDevice()->GetPresentParams().fullscreen);
    // With the window unchanged, no device reset happens.
    EXPECT_EQ(m_app.m_iResets, 0);
    // Listeners hear false, the windowed mode still in use, not the full screen that was asked
    // for.
    EXPECT_EQ(m_app.m_vToggles, (std::vector<bool>{false}));
}

// A start in full screen that the display system cannot give opens the application's
// window instead, and says so.
TEST(PlatformEngineStart, AFullScreenThatCannotBeHadOpensTheWindow)
{
    BV_SKIP_WITHOUT_DISPLAY();
    MessageBoxCapture boxes;
    Recorder app;
    app.m_bStartFullscreen = true;
    LoopEngine engine;
    // Only the full-screen device fails, so the windowed fallback still gets a device.
    engine.m_bFailFullscreenDevice = true;
    ASSERT_TRUE(engine.Start(&app));
    EXPECT_FALSE(engine.IsFullscreen());
    EXPECT_EQ(engine.GetWidth(), 640);
    ASSERT_NE(engine.GetWindow(), nullptr);
    EXPECT_FALSE(engine.GetWindow()->IsFullscreen());
    EXPECT_EQ(XWindowSize(bvhost::SdlWindowOf(*engine.GetWindow())), (std::pair<int, int>{640, 480}));
    EXPECT_FALSE(engine.GetDevice()->GetPresentParams().fullscreen);
    // The fallback shows no message box.
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // Without a fixture the test shuts the engine down itself.
    engine.Shutdown();
}

// Builds a pressed-key event; InjectEvents fills in the window id.
SDL_Event KeyDownEvent(SDL_Keycode sym, SDL_Scancode scancode, Uint16 uMods)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = uMods;
    return event;
}

SDL_Event TextEvent(const char* pUtf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // snprintf truncates to the event's text buffer and always ends it with a terminator.
    std::snprintf(event.text.text, sizeof event.text.text, "%s", pUtf8);
    return event;
}

TEST_F(PlatformEngineTest, AltGrTypesItsCharactersAndLeftAltStaysAlt)
{
    // Right Alt as AltGr on a German layout: AltGr+E types the euro sign.
    const std::vector<bV_InputEvent> vEvents = InjectEvents({KeyDownEvent(SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT),
                                                             KeyDownEvent(SDLK_e, SDL_SCANCODE_E, KMOD_RALT),
                                                             TextEvent("\xE2\x82\xAC")});
    // Right Alt, the letter and the typed character each make one event.
    ASSERT_EQ(vEvents.size(), 3u);
    EXPECT_EQ(vEvents[0].type, bV_InputEvent::KeyDown);
    // Right Alt reports 18, the same code as Alt in the message table.
    EXPECT_EQ(vEvents[0].key, 18);
    EXPECT_EQ(vEvents[1].type, bV_InputEvent::KeyDown);
    EXPECT_EQ(vEvents[1].key, 'E');
    EXPECT_EQ(vEvents[2].type, bV_InputEvent::Char);
    EXPECT_EQ(vEvents[2].value, 0x20AC);
    // AltGr with a letter does not toggle the display mode.
    EXPECT_FALSE(m_engine.IsFullscreen());

    const int iMessages = m_app.m_iAltEnterMessages;
    // Unlike right Alt above, left Alt with Enter is taken as Alt+Enter.
    InjectEvents({KeyDownEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)});
    EXPECT_TRUE(m_engine.IsFullscreen()) << "Left Alt+Enter toggles the display mode";
    EXPECT_EQ(m_app.m_iAltEnterMessages, iMessages + 1);
    InjectEvents({KeyDownEvent(SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT)});
    // PumpMessages returns false once the window has closed.
    EXPECT_FALSE(m_engine.PumpMessages()) << "Left Alt+F4 closes the window";
}

// Builds a left-button press at window coordinates; InjectEvents fills in the window id.
SDL_Event ButtonDownEvent(int iX, int iY)
{
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.x = iX;
    event.button.y = iY;
    return event;
}

TEST_F(PlatformEngineTest, InFullScreenAClickLandsWhereItIsInThePicture)
{
    Feed({{MessageKind::SysKeyDown, 13, 0}}); // full screen at 800 x 600
    ASSERT_TRUE(m_engine.IsFullscreen());
    SDL_Window* pWindow = bvhost::SdlWindowOf(*m_engine.GetWindow());
    int iWidth = 0, iHeight = 0;
    // Up to 3000 rounds of 10 ms, 30 s in all, are allowed for the display server to make the
    // window larger than the mode.
    for (int iRound = 0; iRound < 3000 && iWidth <= 800; ++iRound) // the display server answers in its own time
    {
        Feed({});
        SDL_Delay(10);
        SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
    }
    ASSERT_TRUE(iWidth > 800 && iHeight > 600) << "needs a display larger than the mode: " << iWidth << " x " << iHeight;

    // Clicks at the centre, the top-left pixel and the bottom-right pixel of the full window.
    const std::vector<bV_InputEvent> vEvents = InjectEvents(
        {ButtonDownEvent(iWidth / 2, iHeight / 2), ButtonDownEvent(0, 0), ButtonDownEvent(iWidth - 1, iHeight - 1)});
    std::vector<std::pair<float, float>> vPoints;
    for (const bV_InputEvent& event : vEvents)
        if (event.type == bV_InputEvent::PointerDown)
            vPoints.emplace_back(event.x, event.y);
    // Each click is mapped into the 800 x 600 picture: the centre lands on (400, 300) and the last
    // window pixel on (799, 599).
    EXPECT_EQ(vPoints, (std::vector<std::pair<float, float>>{{400.0f, 300.0f}, {0.0f, 0.0f}, {799.0f, 599.0f}}));
}

TEST_F(PlatformEngineTest, TheLimiterWaitsForTheTargetFrameTimeAndClampsDt)
{
    m_app.m_vFrames.clear();
    // 10 ms after the last frame is less than one frame at the target rate, so nothing runs.
    EXPECT_FALSE(m_engine.FrameAfter(10)) << "not yet due";
    EXPECT_TRUE(m_app.m_vFrames.empty());
    // 17 ms in all is the first whole millisecond past 1/60 s, so the frame runs with dt 0.017 s.
    EXPECT_TRUE(m_engine.FrameAfter(7));
    ASSERT_EQ(m_app.m_vFrames.size(), 1u);
    EXPECT_FLOAT_EQ(m_app.m_vFrames[0].dt, 0.017f);
    EXPECT_FLOAT_EQ(m_app.m_vFrames[0].realDt, 0.017f);
    EXPECT_FLOAT_EQ(m_app.m_vFrames[0].time, static_cast<float>((kStartMs + 17) / 1000.0));

    // 200 ms without a frame.
    EXPECT_TRUE(m_engine.FrameAfter(200)); // a stall
    // dt is clamped to three frames at 60 fps, 0.05 s, while realDt keeps the true 0.2 s.
    EXPECT_FLOAT_EQ(m_app.m_vFrames[1].dt, 3.0f / 60.0f);
    EXPECT_FLOAT_EQ(m_app.m_vFrames[1].realDt, 0.2f);
    // Each of the two frames updated the sounds, drew and presented once.
    EXPECT_EQ(m_sounds.m_iUpdates, 2);
    EXPECT_EQ(m_app.m_iDraws, 2);
    EXPECT_EQ(m_engine.m_pRecording->GetPresentCount(), 2);
}

// Between frames the loop sleeps until the next frame is due, instead of turning
// (pumping messages and reading the clock) all the while; the frames come exactly
// as often as before, and the requests of other programs to show the window are
// looked for once a frame.
TEST_F(PlatformEngineTest, BetweenFramesTheLoopSleepsUntilTheFrameIsDue)
{
    m_app.m_vFrames.clear();
    m_app.m_iQuitAfterFrames = 10;
    // Each clock reading costs 1 ms, so a loop that kept turning would advance the clock by
    // itself.
    m_engine.m_uMsPerClockRead = 1;
    m_engine.m_iClockReads = 0;
    // Returns after the recorder quits at its tenth frame.
    m_engine.RunMainLoop();

    ASSERT_EQ(m_app.m_vFrames.size(), 10u);
    for (const bV_FrameInfo& frame : m_app.m_vFrames)
        EXPECT_FLOAT_EQ(frame.realDt, 0.017f) << "the first millisecond past 1/60 s";
    // At most two clock reads per frame, plus one.
    EXPECT_LE(m_engine.m_iClockReads, 2 * 10 + 1) << "the loop turned while no frame was due";
    EXPECT_GE(m_engine.m_vWaits.size(), 9u);
    for (size_t i = 1; i < m_engine.m_vWaits.size(); ++i)
        EXPECT_EQ(m_engine.m_vWaits[i] - m_engine.m_vWaits[i - 1], 17u) << "each wait ends when its frame is due";
    EXPECT_EQ(m_engine.m_iShowRequestChecks, 10);
}

// A target frame time beyond reach still lets the loop pump the messages now and again.
TEST_F(PlatformEngineTest, ALongFrameTimeIsWaitedForInShortStretches)
{
    // 0.5 fps means one frame every 2000 ms.
    m_engine.SetTargetFPS(0.5f);
    // Runs a frame now, so the next is due 2000 ms later.
    m_engine.FrameAfter(2000);
    m_app.m_vFrames.clear();
    m_engine.m_vWaits.clear();
    m_app.m_iQuitAfterFrames = 1;
    m_engine.RunMainLoop();
    ASSERT_EQ(m_app.m_vFrames.size(), 1u);
    EXPECT_FLOAT_EQ(m_app.m_vFrames[0].realDt, 2.0f);
    // The 2000 ms are waited for in 20 stretches, each ending kLongestWaitMs after the last, which
    // holds when 20 of them make up the 2000 ms.
    ASSERT_EQ(m_engine.m_vWaits.size(), 20u);
    for (size_t i = 0; i < m_engine.m_vWaits.size(); ++i)
        EXPECT_EQ(m_engine.m_vWaits[i], kStartMs + 2000 + (i + 1) * Brimvault_Impl::kLongestWaitMs);
}

TEST_F(PlatformEngineTest, TheClockIsSixtyFourBitsWide)
{
    // Past 2^32 ms (49.7 days of uptime) a 32-bit clock would wrap and stall the loop.
    m_app.m_vFrames.clear();
    // 5 ms before the clock passes 2^32 ms.
    m_engine.m_uNow = (uint64_t{1} << 32) - 5;
    m_engine.FrameAfter(0);
    // 20 ms later the clock reads 2^32 + 15 ms, and realDt is still the true 0.02 s.
    EXPECT_TRUE(m_engine.FrameAfter(20));
    ASSERT_FALSE(m_app.m_vFrames.empty());
    EXPECT_FLOAT_EQ(m_app.m_vFrames.back().realDt, 0.02f);
    EXPECT_FLOAT_EQ(m_app.m_vFrames.back().time, static_cast<float>(((uint64_t{1} << 32) + 15) / 1000.0));
}

TEST_F(PlatformEngineTest, TheFrameRateIsMeasuredOverQuarterSeconds)
{
    // Each frame lies 20 ms after the last.
    m_engine.FrameAfter(20); // opens the first measuring window
    for (int i = 0; i < 12; ++i)
        m_engine.FrameAfter(20);
    // 13 frames in 260 ms give 13 / 0.26 = 50 fps.
    m_engine.FrameAfter(20); // 13 frames in 260 ms close the window
    EXPECT_FLOAT_EQ(m_engine.GetFPS(), 50.0f);
    for (int i = 0; i < 13; ++i)
        m_engine.FrameAfter(25);
    EXPECT_FLOAT_EQ(m_engine.GetFPS(), 40.0f);
}

TEST_F(PlatformEngineTest, TheStartupFocusWatchDeactivatesOnceThenWaitsForTheFocus)
{
    Feed({{MessageKind::Activate, 1, 0}});
    ASSERT_TRUE(m_engine.IsActive());
    // The engine now hears that the window is not in the foreground.
    m_engine.m_bForeground = false;
    const int iDeactivations = m_app.m_iDeactivations;
    m_engine.FrameAfter(20); // the first window of the measure: run time 0 until it closes
    EXPECT_TRUE(m_engine.IsActive());
    m_engine.FrameAfter(20); // run time 250: the watch sees no focus
    EXPECT_FALSE(m_engine.IsActive());
    EXPECT_EQ(m_app.m_iDeactivations, iDeactivations + 1);

    m_engine.m_bForeground = true;
    // The focus is back, and the watch reactivates the engine.
    m_engine.FrameAfter(20);
    EXPECT_TRUE(m_engine.IsActive());

    // After two seconds losing the focus is the window messages' business alone.
    for (int i = 0; i < 150; ++i)
        m_engine.FrameAfter(20);
    m_engine.m_bForeground = false;
    m_engine.FrameAfter(20);
    // Past the watch's time the foreground answer is no longer read, and the engine stays active.
    EXPECT_TRUE(m_engine.IsActive());
}

TEST_F(PlatformEngineTest, ALostDeviceSkipsDrawingAndANotResetDeviceIsReset)
{
    gpu::RecordingDevice& device = *m_engine.m_pRecording;
    m_engine.FrameAfter(20);
    const int iPresents = device.GetPresentCount();
    const int iDraws = m_app.m_iDraws;
    m_app.m_iResets = 0;

    // ForceCooperativeLevel returns Ok when the forced level was accepted.
    ASSERT_EQ(device.ForceCooperativeLevel(gpu::Result::DeviceLost), gpu::Result::Ok);
    m_app.m_vFrames.clear();
    m_engine.FrameAfter(20);
    EXPECT_EQ(m_app.m_vFrames.size(), 1u) << "the update still runs";
    // While lost, the frame's update runs but nothing is drawn or presented.
    EXPECT_EQ(m_app.m_iDraws, iDraws);
    EXPECT_EQ(device.GetPresentCount(), iPresents);

    ASSERT_EQ(device.ForceCooperativeLevel(gpu::Result::DeviceNotReset), gpu::Result::Ok);
    // Width 0 makes this reset fail, leaving the device not reset for the next frame.
    m_engine.ForceModeWidth(0); // a reset to no size fails: retried next frame
    m_engine.FrameAfter(20);
    EXPECT_EQ(m_app.m_iDraws, iDraws);
    EXPECT_EQ(m_app.m_iResets, 0);

    m_engine.ForceModeWidth(640);
    m_engine.FrameAfter(20);
    EXPECT_EQ(device.TestCooperativeLevel(), gpu::Result::Ok);
    // The reset succeeds with the width back at 640, telling the application once, and drawing
    // resumes in the same frame.
    EXPECT_EQ(m_app.m_iResets, 1);
    EXPECT_EQ(m_app.m_iDraws, iDraws + 1);
    EXPECT_EQ(device.GetPresentCount(), iPresents + 1);
}

TEST_F(PlatformEngineTest, AFailedResetIsRetriedEveryFrameUntilDrawingResumes)
{
    gpu::RecordingDevice& device = *m_engine.m_pRecording;
    // The sprite gives each frame one draw call to count.
    std::shared_ptr<bV_GeneratedTexture> pSprite(CreateGeneratedTexture());
    ASSERT_TRUE(pSprite->Create(8, 8, nullptr));
    m_app.m_pSprite = pSprite;
    m_engine.FrameAfter(20);
    ASSERT_EQ(bV_Render::GetNumDrawCalls(), 1);

    // Alt+Enter resets the device for full screen; the first two tries fail.
    gpu::TextureRules refuseAll;
    // Every texture creation fails, so each reset that has to recreate the sprite's texture fails
    // with it.
    refuseAll.failAll = true;
    device.SetTextureRules(refuseAll);
    Feed({{MessageKind::SysKeyDown, 13, 0}});
    EXPECT_EQ(device.TestCooperativeLevel(), gpu::Result::DeviceNotReset);
    device.ClearLog();
    m_engine.FrameAfter(20);
    // Exactly one reset try happens per frame.
    EXPECT_EQ(device.CountCalls("Reset("), 1u) << "retried in the next frame";
    EXPECT_TRUE(device.GetDraws().empty());
    EXPECT_EQ(device.TestCooperativeLevel(), gpu::Result::DeviceNotReset);

    // Default rules let textures be created again, so this frame's reset succeeds.
    device.SetTextureRules(gpu::TextureRules{});
    const int iPresents = device.GetPresentCount();
    device.ClearLog();
    m_engine.FrameAfter(20);
    EXPECT_EQ(device.TestCooperativeLevel(), gpu::Result::Ok);
    // The device now has the 800 pixels of the full-screen mode.
    EXPECT_EQ(device.GetBackBufferWidth(), 800);
    EXPECT_EQ(device.GetDraws().size(), 1u) << "the sprite is drawn again";
    EXPECT_EQ(device.GetPresentCount(), iPresents + 1);
    m_engine.FrameAfter(20);
    // The next frame again has exactly one draw call.
    EXPECT_EQ(bV_Render::GetNumDrawCalls(), 1);
}

TEST_F(PlatformEngineTest, CloseEndsTheLoopAfterQueuedMessagesWithoutTheDueFrame)
{
    m_engine.GetWindow()->PostMessage({MessageKind::KeyDown, 27, 0});
    // Quit comes between the two posted messages, yet both are still handled.
    m_engine.Quit();
    m_engine.GetWindow()->PostMessage({MessageKind::KeyUp, 27, 0});
    m_app.m_vEvents.clear();
    m_app.m_vFrames.clear();
    // A frame is due, but the loop must end without running it.
    m_engine.m_uNow += 100; // a frame is due
    m_engine.RunMainLoop();
    ASSERT_EQ(m_app.m_vEvents.size(), 2u);
    EXPECT_TRUE(m_app.m_vFrames.empty());
    // The window is destroyed when the loop ends.
    EXPECT_FALSE(m_engine.GetWindow()->Exists());
}

TEST_F(PlatformEngineTest, QuitDuringAFramePresentsItFirst)
{
    m_app.m_bQuitInFrame = true;
    const int iPresents = m_engine.m_pRecording->GetPresentCount();
    // The frame in which the application quits is still presented.
    EXPECT_TRUE(m_engine.FrameAfter(20));
    EXPECT_TRUE(m_engine.GetWindow()->Exists()) << "the window goes at the next pump";
    EXPECT_EQ(m_engine.m_pRecording->GetPresentCount(), iPresents + 1);
    // The quit takes effect at this pump, which returns false.
    EXPECT_FALSE(m_engine.PumpMessages());
}

TEST_F(PlatformEngineTest, TheWindowCanBeFoundByItsTitle)
{
    // Found by the window class and this process's own title.
    EXPECT_TRUE(bvhost::FindRunningWindow(bvhost::kWindowClassName, m_app.m_sTitle));
    EXPECT_EQ(m_engine.GetInterfaceOrientation(), "landscape");
    EXPECT_EQ(m_engine.GetInterfaceParadigm(), "large");
    EXPECT_FALSE(m_engine.IsScreensaverMode()) << "only the screensaver sets it";
}

TEST(WindowRect, FullScreenFromTheCornerAWindowCentred)
{
    struct Case
    {
        const char* name;
        bV_DisplayMode mode;
        int desktopWidth;
        int desktopHeight;
        bV_Rect expected;
    };
    // Full screen starts at the corner whatever the desktop size; a window is centred, e.g. (1920
    // - 1024) / 2 = 448 and (1080 - 768) / 2 = 156. An odd leftover keeps its half pixel, (1000 -
    // 767) / 2 = 116.5, and a window larger than the desktop gets negative offsets, (800 - 1024) /
    // 2 = -112.
    const Case vCases[] = {
        {"full screen", {true, 1024, 768, ""}, 1920, 1080, {0, 0, 1024, 768}},
        {"full screen wider than the desktop", {true, 1366, 768, ""}, 1024, 768, {0, 0, 1366, 768}},
        {"window", {false, 1024, 768, ""}, 1920, 1080, {448, 156, 1024, 768}},
        {"odd leftover", {false, 1024, 767, ""}, 1600, 1000, {288, 116.5f, 1024, 767}},
        {"window as large as the desktop", {false, 1600, 1000, ""}, 1600, 1000, {0, 0, 1600, 1000}},
        {"window larger than the desktop", {false, 1024, 768, ""}, 800, 600, {-112, -84, 1024, 768}},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        const bV_Rect rect = Brimvault_Impl::WindowRectOn(c.mode, c.desktopWidth, c.desktopHeight);
        EXPECT_FLOAT_EQ(rect.x, c.expected.x);
        EXPECT_FLOAT_EQ(rect.y, c.expected.y);
        EXPECT_FLOAT_EQ(rect.w, c.expected.w);
        EXPECT_FLOAT_EQ(rect.h, c.expected.h);
    }
}

TEST_F(PlatformEngineTest, TheWindowLiesWhereGetWindowRectSays)
{
    const bV_Rect rect = m_engine.GetWindowRect(m_app.GetDisplayMode());
    int iX = 0, iY = 0, iWidth = 0, iHeight = 0;
    SDL_Window* pWindow = bvhost::SdlWindowOf(*m_engine.GetWindow());
    SDL_GetWindowPosition(pWindow, &iX, &iY);
    SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
    // The rect can hold half pixels while SDL reports whole ones, so the position may be off by up
    // to 0.5.
    EXPECT_NEAR(iX, rect.x, 0.5f);
    EXPECT_NEAR(iY, rect.y, 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(iWidth), rect.w);
    EXPECT_FLOAT_EQ(static_cast<float>(iHeight), rect.h);
}

TEST(PlatformEngineWindow, TheWindowWearsTheGamesIcon)
{
    BV_SKIP_WITHOUT_DISPLAY();
    if (!HasXprop())
        GTEST_SKIP() << "xprop (x11-utils) is not installed";
    FileSandbox sandbox;
    // Two pixels: an opaque one and a half-transparent one.
    const auto pixel = [](int x, int) { return x == 0 ? 0xFF112233u : 0x80445566u; };
    const std::vector<uint8_t> vPng = EncodePngFromBgra(2, 1, MakeBgra(2, 1, pixel));
    sandbox.WriteWorkFile("assets/icon.png", std::string(vPng.begin(), vPng.end()));

    LoopEngine engine;
    const std::string sTitle = "Brimvault icon test " + std::to_string(getpid());
    ASSERT_TRUE(engine.CreateAppWindow(bV_DisplayMode{false, 64, 48, sTitle}));
    // Pumping lets the window's icon reach the X server before it is read.
    engine.PumpMessages();
    // The icon as the desktop reads it: width, height, then ARGB numbers.
    const std::string sExpected = "_NET_WM_ICON = 2, 1, 4279312947, 2151961958";
    // Waits until the property begins with the expected text, then returns it.
    const std::string sIcon = XProperty(sTitle, "_NET_WM_ICON", "32c", sExpected);
    EXPECT_EQ(sIcon.rfind(sExpected, 0), 0u) << sIcon;
}

// The processors the calling thread may run on.
cpu_set_t ThreadAffinity()
{
    cpu_set_t allowed;
    // Cleared first so the set holds only what pthread_getaffinity_np fills in.
    CPU_ZERO(&allowed);
    pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed);
    return allowed;
}

// The sandbox's working folder holds the content ("assets/"), as a game maker's
// content folder does: the start keeps it, so content comes from where the
// configuration came from.
TEST(PlatformEngineStart, StartKeepsTheContentFolderAndEveryProcessorAndBeginsANewLogWithoutLeftovers)
{
    BV_SKIP_WITHOUT_DISPLAY();
    FileSandbox sandbox;
    const std::string sContentFolder = bvhost::CurrentFolder();
    // The work folder must differ from the program folder, or keeping it could not be told apart
    // from moving to the program folder.
    ASSERT_NE(sContentFolder, bvhost::ProgramFolder());
    // A log line and a save leftover from an earlier run, both of which Start must remove.
    sandbox.WriteSaveFile("logfile.txt", "a line of the last run\n");
    sandbox.WriteSaveFile(".bvsave-Ab12Cd", "half a save of a killed run");
    Recorder app;
    LoopEngine engine;
    engine.UseNames(FileSandbox::kPublisher, FileSandbox::kGame);
    // Taken before Start, to compare with the processors after it.
    const cpu_set_t before = ThreadAffinity();
    ASSERT_TRUE(engine.Start(&app));
    EXPECT_EQ(bvhost::CurrentFolder(), sContentFolder);
    EXPECT_EQ(ReadWholeFile(sandbox.GetSaveFolder() + "/logfile.txt").find("last run"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(sandbox.GetSaveFolder() + "/.bvsave-Ab12Cd")) << "a killed save's leftover";
    // The GL driver's threads inherit the main thread's processors: all of them stay.
    const cpu_set_t after = ThreadAffinity();
    // On a mismatch the message shows how many processors remain of how many there were.
    EXPECT_TRUE(CPU_EQUAL(&after, &before)) << CPU_COUNT(&after) << " of " << CPU_COUNT(&before);
    EXPECT_EQ(engine.GetApplication(), &app);
    EXPECT_NE(engine.GetRender(), nullptr);
}

// Setting the display mode opens the audio output; without one the game starts all
// the same and runs silently, with a line in the log and no box.
TEST(PlatformEngineStart, TheDisplayModeOpensTheAudioOutputOrGoesOnWithoutOne)
{
    BV_SKIP_WITHOUT_DISPLAY();
    for (const bool bDriver : {true, false})
    {
        SCOPED_TRACE(bDriver ? "with an output" : "without one");
        // Closing audio first makes each round open the output afresh under its own driver
        // setting.
        bvhost::audio::Free();
        // The dummy driver gives an output; a driver name SDL does not know gives none.
        ScopedEnv driver("SDL_AUDIODRIVER", bDriver ? "dummy" : "no-such-driver");
        MessageBoxCapture boxes;
        FileSandbox sandbox;
        Recorder app;
        LoopEngine engine;
        engine.UseNames(FileSandbox::kPublisher, FileSandbox::kGame);
        ASSERT_TRUE(engine.Start(&app));
        EXPECT_EQ(bvhost::audio::IsOpen(), bDriver);
        const std::string sLog = ReadWholeFile(sandbox.GetSaveFolder() + "/logfile.txt");
        // The warning is logged only when there is no output.
        EXPECT_EQ(sLog.find("Warning: no audio output") != std::string::npos, !bDriver) << sLog;
        EXPECT_TRUE(boxes.GetBoxes().empty());
        bvhost::audio::Free();
    }
}

TEST(PlatformEngineStart, WithoutADeviceStartReportsAndBuildsNoRenderer)
{
    BV_SKIP_WITHOUT_DISPLAY();
    MessageBoxCapture boxes;
    Recorder app;
    LoopEngine engine;
    engine.m_bFailDevice = true;
    // Run with a failing device shows an error box and runs no main loop.
    engine.Run(&app);
    EXPECT_EQ(engine.GetRender(), nullptr);
    EXPECT_TRUE(app.m_vFrames.empty()) << "no main loop over no device";
    // After the failed start the engine no longer holds the application.
    EXPECT_EQ(engine.GetApplication(), nullptr);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    // The box's text begins with "Error|" and includes the maker's error text.
    EXPECT_EQ(boxes.GetBoxes()[0].rfind("Error|", 0), 0u);
    EXPECT_NE(boxes.GetBoxes()[0].find("refused by the test"), std::string::npos) << "the box tells why";
    EXPECT_TRUE(engine.HasStartFailed()) << "the program ends with a failure code";

    boxes.Clear();
    LoopEngine idle;
    // Run with no application returns at once without showing a box.
    idle.Run(nullptr); // no application: returns, no box
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
} // namespace
