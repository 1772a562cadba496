#include "platform/window/Brimvault_Impl.h"

#include <algorithm>

#include "core/files/bV_FileManager.h"
#include "core/log/bV_Log.h"
#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "host/clock.h"
#include "host/gpu/gl/gl_device.h"
#include "host/system.h"
#include "host/window_cursor.h"
#include "platform/cursor/bV_Cursor_Impl.h"
#include "platform/engine/bV_Application.h"
#include "platform/engine/bV_EngineScene.h"
#include "platform/render/bV_Drawable.h"
#include "platform/render/bV_Render_Impl.h"
#include "platform/sound/bV_SoundHub_Impl.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "platform/window/bV_KeyTable.h"

using bvhost::Message;
using bvhost::MessageKind;
namespace gpu = bvhost::gpu;

namespace
{
constexpr uint32_t kAltEnterKey = 13;
constexpr uint32_t kF4Key = 115;
// The device type the log line reports: the hardware device (there is no other).
constexpr int kHardwareDeviceType = 1;

float SecondsOf(uint64_t uMs)
{
    return static_cast<float>(static_cast<double>(uMs) / 1000.0);
}

void PauseSoundsForFocus(bool bLost)
{
    if (bV_SoundHub* pSounds = bV_SoundHub::Get())
        pSounds->PauseForFocus(bLost);
}
} // namespace

Brimvault_Impl::Brimvault_Impl() : m_pCursor(new bV_Cursor_Impl())
{
    bV_Cursor::Set(m_pCursor);
}

Brimvault_Impl::~Brimvault_Impl()
{
    // The renderer holds device resources: it goes before the device does.
    delete m_pRender;
    m_pRender = nullptr;
    ReleaseDevice();
    m_pWindow.reset();
    if (bV_Cursor::Get() == m_pCursor)
        bV_Cursor::Set(nullptr);
    delete m_pCursor;
}

void Brimvault_Impl::ReleaseDevice()
{
    if (GetTextureDevice() == m_pDevice.get())
        SetTextureDevice(nullptr);
    m_pDevice.reset();
}

bool Brimvault_Impl::Start(bV_Application* pApp)
{
    // No thread is bound to one processor: the monotonic clock reads the same on
    // every core, and the GL driver's threads would inherit the binding and
    // rasterise on that one core. Nor does the working folder change: the program
    // chose it (FixWorkingDirectory) before the configuration was read from it, and
    // every other content file comes from the same folder.
    //
    // The run begins only now: a second copy of the program, ended by its start
    // check, must not touch the running copy's log or its saves in progress.
    if (bV_FileManager* pFiles = GetFileManager())
        pFiles->BeginRun();
    const bool bHadApplication = pApp || m_pApplication;
    if (!Brimvault::Start(pApp))
    {
        if (bHadApplication)
        {
            const std::string sWhy = m_sDisplayError.empty() ? std::string() : m_sDisplayError + "\n";
            const std::string sProgram = m_bScreensaverMode ? "The screensaver" : "The game";
            bvhost::ShowMessageBox({"Error", sProgram + " could not open its window.\n" + sWhy + sProgram +
                                                 " will now close.",
                                    bvhost::MessageBoxIcon::Error});
        }
        return false;
    }
    m_uLastFrameMs = NowMs();
    return true;
}

void Brimvault_Impl::Shutdown()
{
    Brimvault::Shutdown();
}

float Brimvault_Impl::GetFPS()
{
    return m_fMeasuredFps;
}

std::string Brimvault_Impl::GetInterfaceOrientation()
{
    return "landscape";
}

std::string Brimvault_Impl::GetInterfaceParadigm()
{
    return "large";
}

void Brimvault_Impl::Quit()
{
    if (m_pWindow && m_pWindow->Exists())
        m_pWindow->RequestClose();
    else
        m_bQuitPosted = true;
}

bool Brimvault_Impl::SetDisplayMode(const bV_DisplayMode& mode)
{
    if (!CreateAppWindow(mode))
        return false;
    if (!CreateDevice(mode))
    {
        // Another mode may be tried: it gets a window of its own.
        m_pWindow.reset();
        return false;
    }
    bV_SoundHub_Impl::OpenOutput(); // without it the game runs silently
    return StoreDisplayMode(mode);
}

// A mode the window cannot take leaves everything as it was: the caller (a toggle)
// learns it from the answer, and the listeners hear the mode still in use.
bool Brimvault_Impl::ApplyDisplayMode(const bV_DisplayMode& mode)
{
    if (!ApplyWindowStyle(mode))
        return false;
    ResetDevice(mode);
    OnDeviceReset();
    if (bV_EngineScene* pScene = bV_EngineScene::Get())
        pScene->RefreshGraphics();
    StoreDisplayMode(mode);
    return true;
}

bV_Rect Brimvault_Impl::GetWindowRect(const bV_DisplayMode& mode) const
{
    const bvhost::DisplayModeInfo desktop = bvhost::DesktopMode();
    return WindowRectOn(mode, desktop.iWidth, desktop.iHeight);
}

bV_Rect Brimvault_Impl::WindowRectOn(const bV_DisplayMode& mode, int iDesktopWidth, int iDesktopHeight)
{
    const float fWidth = static_cast<float>(mode.width);
    const float fHeight = static_cast<float>(mode.height);
    if (mode.fullscreen)
        return bV_Rect(0.0f, 0.0f, fWidth, fHeight);
    return bV_Rect((static_cast<float>(iDesktopWidth) - fWidth) * 0.5f,
                   (static_cast<float>(iDesktopHeight) - fHeight) * 0.5f, fWidth, fHeight);
}

bool Brimvault_Impl::CreateAppWindow(const bV_DisplayMode& mode)
{
    if (m_pWindow)
        return true;
    auto pWindow = std::make_unique<bvhost::Window>();
    if (!pWindow->Create(bvhost::WindowSpec{mode.title, mode.width, mode.height, mode.fullscreen}))
    {
        m_sDisplayError = pWindow->LastError();
        Log("Error: Could not create the window: %s", m_sDisplayError.c_str());
        return false;
    }
    m_pWindow = std::move(pWindow);
    m_icon.Read(bV_WindowIcon::kPath);
    ShowProgramIcon();
    return true;
}

bool Brimvault_Impl::CreateDevice(const bV_DisplayMode& mode)
{
    if (m_pDevice)
        return true;
    std::string sError;
    const gpu::Result eResult = MakeDevice(gpu::PresentParams{mode.width, mode.height, mode.fullscreen}, m_pDevice, sError);
    if (gpu::Failed(eResult) || !m_pDevice)
    {
        m_pDevice.reset();
        Log("Error. Could not create GL device. Error: %d. Size: %d x %d. DeviceType: %d.",
            static_cast<int>(eResult), mode.width, mode.height, kHardwareDeviceType);
        if (!sError.empty())
            Log("Error. %s", sError.c_str());
        m_sDisplayError = "The drawing device could not be made: " + (sError.empty() ? std::string("no reason given") : sError);
        return false;
    }
    SetTextureDevice(m_pDevice.get());
    return true;
}

gpu::Result Brimvault_Impl::MakeDevice(const gpu::PresentParams& params, std::unique_ptr<gpu::Device>& rpDevice,
                                       std::string& sError)
{
    return gpu::CreateGlDevice(*m_pWindow, params, rpDevice, &sError);
}

bool Brimvault_Impl::ApplyWindowStyle(const bV_DisplayMode& mode)
{
    std::string sError;
    if (m_pWindow && !RestyleWindow(mode, sError))
    {
        Log("Error: Could not switch to %s: %s. The display mode stays as it was.",
            mode.fullscreen ? "full screen" : "a window", sError.c_str());
        return false;
    }
    SetupDwm(mode.fullscreen);
    return true;
}

bool Brimvault_Impl::RestyleWindow(const bV_DisplayMode& mode, std::string& sError)
{
    if (m_pWindow->Restyle(mode.fullscreen, mode.width, mode.height))
        return true;
    sError = m_pWindow->LastError();
    return false;
}

bool Brimvault_Impl::ResetDevice(const bV_DisplayMode& mode)
{
    bV_Render_Impl::ReleaseAllRenderTargets();
    if (m_pRender)
        m_pRender->Release();
    if (!m_pDevice || gpu::Failed(m_pDevice->Reset(gpu::PresentParams{mode.width, mode.height, mode.fullscreen})))
    {
        Log("Error. Could not reset GL device.");
        return false;
    }
    if (m_pRender)
        m_pRender->Init(static_cast<float>(mode.width), static_cast<float>(mode.height));
    return true;
}

void Brimvault_Impl::CreateRender()
{
    delete m_pRender;
    m_pRender = new bV_Render_Impl(m_pDevice.get());
    m_pRender->Init(static_cast<float>(m_iWidth), static_cast<float>(m_iHeight));
}

int32_t Brimvault_Impl::TranslateKey(int32_t iCode)
{
    return IsAcceptedKeyCode(iCode) ? iCode : 0;
}

bV_InputEvent Brimvault_Impl::MakeEvent(int32_t iType, int32_t iKey, int32_t iValue) const
{
    bV_InputEvent event;
    event.type = iType;
    event.key = iKey;
    event.value = iValue;
    return event;
}

bV_InputEvent Brimvault_Impl::MakePointerEvent(int32_t iType, uint32_t uPoint) const
{
    bV_InputEvent event = MakeEvent(iType, bV_InputEvent::kPointerKey, 0);
    event.x = static_cast<float>(bvhost::LowWord(uPoint));
    event.y = static_cast<float>(bvhost::HighWord(uPoint));
    return event;
}

// Events that carry the pointer's last known position rather than one of their own.
bV_InputEvent Brimvault_Impl::MakeCursorEvent(int32_t iType, int32_t iValue) const
{
    bV_InputEvent event = MakeEvent(iType, 0, iValue);
    if (const bV_Cursor* pCursor = bV_Cursor::Get())
    {
        event.x = pCursor->GetPosition().x;
        event.y = pCursor->GetPosition().y;
    }
    return event;
}

void Brimvault_Impl::Activate()
{
    m_bActive = true;
    OnActivate();
    PauseSoundsForFocus(false);
}

void Brimvault_Impl::Deactivate()
{
    m_bActive = false;
    PauseSoundsForFocus(true);
    OnDeactivate();
}

void Brimvault_Impl::ToggleOnAltEnter()
{
    const bool bToggled = ToggleDisplayMode(!m_bFullscreen);
    if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
    {
        bV_DataTable payload;
        pMediator->Send(Event_AltEnterToggled, &payload);
    }
    if (bToggled)
        OnDeviceReset();
}

void Brimvault_Impl::WndProc(const Message& message)
{
    const int32_t iCode = static_cast<int32_t>(message.wParam);
    const auto keyOf = [iCode] { return iCode >= 8 && iCode <= 222 ? TranslateKey(iCode) : 0; };
    switch (message.kind)
    {
    case MessageKind::Destroy:
        m_bQuitPosted = true;
        break;
    case MessageKind::Activate:
    {
        // The size asked for, not the client size: a window manager may size the
        // client differently, and a minimised window asks for 0 x 0.
        int iWidth = 0, iHeight = 0;
        if (m_pWindow)
            m_pWindow->GetRequestedSize(iWidth, iHeight);
        if ((m_iWidth == 0 || m_iWidth == iWidth) && !m_bActive)
            Activate();
        break;
    }
    case MessageKind::Deactivate:
        if (m_bActive)
        {
            if (m_bFullscreen && !m_bScreensaverMode)
                CaptureAppPicture(true);
            Deactivate();
        }
        break;
    case MessageKind::KeyDown:
        Input(MakeEvent(bV_InputEvent::KeyDown, keyOf(), 0));
        break;
    case MessageKind::KeyUp:
        Input(MakeEvent(bV_InputEvent::KeyUp, keyOf(), 0));
        break;
    case MessageKind::Char:
        Input(MakeEvent(bV_InputEvent::Char, 0, iCode));
        break;
    case MessageKind::SysKeyDown:
        if (message.wParam == kAltEnterKey)
            ToggleOnAltEnter();
        else if (message.wParam == bvhost::vk::kAlt || message.wParam == bvhost::vk::kF10)
            Input(MakeEvent(bV_InputEvent::KeyDown, iCode, 0));
        else if (message.wParam == kF4Key)
            Quit(); // Alt+F4 closes the window, as the system's own window handling would
        break;
    case MessageKind::MouseMove:
        Input(MakePointerEvent(bV_InputEvent::PointerMove, message.lParam));
        break;
    case MessageKind::LButtonDown:
        Input(MakePointerEvent(bV_InputEvent::PointerDown, message.lParam));
        break;
    case MessageKind::LButtonUp:
        Input(MakePointerEvent(bV_InputEvent::PointerUp, message.lParam));
        break;
    case MessageKind::MouseWheel:
        Input(MakeCursorEvent(bV_InputEvent::Wheel, iCode));
        break;
    case MessageKind::MouseLeave:
        Input(MakeCursorEvent(bV_InputEvent::PointerLeft, 0));
        if (bV_Cursor* pCursor = bV_Cursor::Get())
            pCursor->SetOutside();
        break;
    case MessageKind::RButtonDown:
    case MessageKind::RButtonUp:
    case MessageKind::MButtonDown:
    case MessageKind::MButtonUp:
        // Only the left button makes pointer events; the others make sure the
        // pointer stays hidden while the game draws its own cursor.
        if (const bV_Cursor* pCursor = bV_Cursor::Get(); pCursor && !pCursor->IsSystem())
            bvhost::SetCursor(nullptr);
        break;
    case MessageKind::SysKeyUp:
        break;
    }
}

bool Brimvault_Impl::PumpMessages()
{
    if (!m_pWindow)
        return false; // never opened: there is nothing to run a loop for
    Message message;
    while (m_pWindow->PeekMessage(message))
        WndProc(message);
    return !m_bQuitPosted;
}

// Between frames the thread sleeps; what arrived meanwhile is pumped before the frame.
void Brimvault_Impl::RunMainLoop()
{
    while (PumpMessages())
        if (!RunFrame())
            WaitUntilMs(FrameDueMs());
}

uint64_t Brimvault_Impl::NowMs()
{
    return bvhost::NowMs();
}

void Brimvault_Impl::WaitUntilMs(uint64_t uMs)
{
    bvhost::WaitUntilMs(uMs);
}

void Brimvault_Impl::AnswerShowRequests()
{
    if (m_pWindow)
        m_pWindow->AnswerShowRequests();
}

uint64_t Brimvault_Impl::FrameDueMs() const
{
    // The same test as RunFrame's, on whole milliseconds, so the wait ends exactly
    // where the busy loop would have run the frame.
    const uint64_t uLongest = m_uCheckedMs + kLongestWaitMs;
    uint64_t uDue = std::max(m_uCheckedMs, m_uLastFrameMs);
    while (uDue < uLongest && m_fTargetFrameTime > SecondsOf(uDue - m_uLastFrameMs))
        ++uDue;
    return uDue;
}

bool Brimvault_Impl::IsForeground()
{
    return m_pWindow && m_pWindow->HasFocus();
}

// In the first two seconds a window that did not get the focus is deactivated
// once; from then on the focus is polled every frame until the window has it.
void Brimvault_Impl::WatchFocus()
{
    if (m_uRunTimeMs >= kFpsWindowMs && m_uRunTimeMs <= kFocusWatchEndMs && m_bHasForeground && !IsForeground())
    {
        m_bHasForeground = false;
        if (m_bActive)
            Deactivate();
    }
    else if (!m_bHasForeground && m_uRunTimeMs >= kFpsWindowMs && IsForeground())
    {
        m_bHasForeground = true;
        if (!m_bActive)
        {
            m_bActive = true;
            PauseSoundsForFocus(false);
            OnActivate();
        }
    }
}

void Brimvault_Impl::MeasureFrameRate(uint64_t uNow)
{
    ++m_iFpsFrameCount;
    const uint64_t uSpan = uNow - m_uFpsWindowStartMs;
    if (uSpan <= kFpsWindowMs)
        return;
    m_fMeasuredFps = static_cast<float>(m_iFpsFrameCount * 1000.0 / static_cast<double>(uSpan));
    m_iFpsFrameCount = 0;
    m_uRunTimeMs += m_uFpsWindowStartMs == 0 ? kFpsWindowMs : uSpan;
    m_uFpsWindowStartMs = uNow;
}

bool Brimvault_Impl::RunFrame()
{
    const uint64_t uNow = NowMs();
    m_uCheckedMs = uNow;
    m_fElapsed = SecondsOf(uNow - m_uLastFrameMs);
    if (m_fTargetFrameTime > m_fElapsed)
        return false;

    AnswerShowRequests();
    ReportWallpaperChanges();
    WatchFocus();
    MeasureFrameRate(uNow);
    m_uLastFrameMs = uNow;
    const bV_FrameInfo frameInfo(std::min(m_fElapsed, 3.0f * m_fTargetFrameTime), m_fElapsed,
                                 static_cast<float>(static_cast<double>(uNow) / 1000.0));
    Update(frameInfo);
    if (bV_SoundHub* pSounds = bV_SoundHub::Get())
        pSounds->Update(frameInfo);
    if (const bV_Cursor* pCursor = bV_Cursor::Get())
        if (bV_Drawable* pImage = pCursor->GetAnimatedImage())
            pImage->Update(frameInfo);

    if (!m_pRender || !m_pDevice)
        return true;
    const gpu::Result eLevel = m_pDevice->TestCooperativeLevel();
    if (eLevel == gpu::Result::DeviceLost)
        return true;
    if (eLevel == gpu::Result::DeviceNotReset)
    {
        if (!ResetDevice(bV_DisplayMode{m_bFullscreen, m_iWidth, m_iHeight, std::string()}))
            return true;
        OnDeviceReset();
    }
    Render();
    m_pDevice->Present();
    return true;
}
