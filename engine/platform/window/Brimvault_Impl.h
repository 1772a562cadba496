#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/bV_Rect.h"
#include "host/desktop.h"
#include "host/gpu/device.h"
#include "host/system.h"
#include "host/window.h"
#include "platform/engine/Brimvault.h"
#include "platform/window/bV_BitmapData.h"
#include "platform/window/bV_WindowIcon.h"

// The engine on the host layer: it owns the one window and the drawing device,
// turns the window's messages into input events (WndProc) and runs the main loop:
// message pump, frame limiter, frame timing, the start-up focus watch, device-loss
// handling and presentation. The limiter sleeps until the frame is due rather than
// spinning: the system sleeps to the microsecond, so the frames come on time without
// holding a processor between them.
class bV_Cursor;
class bV_Texture;

class Brimvault_Impl : public Brimvault
{
public:
    Brimvault_Impl();
    ~Brimvault_Impl() override;

    bool Start(bV_Application* pApp) override;
    void Shutdown() override;
    float GetFPS() override;
    std::string GetInterfaceOrientation() override;
    std::string GetInterfaceParadigm() override;
    // Asks the window to close; it goes at the next message pump, after the frame.
    void Quit() override;
    bool SetDisplayMode(const bV_DisplayMode& mode) override;
    bool ApplyDisplayMode(const bV_DisplayMode& mode) override;
    void RunMainLoop() override;
    void CreateRender() override;
    void ReleaseRender() override {}

    // Desktop services (Brimvault_Impl_Desktop.cpp). Paths are relative to the
    // working folder, '/' or backslash separated; copies go to <Documents>/<game name>.
    bV_Vec3 GetDesktopSize() override;
    bV_Vec3 GetLargestDisplayMode() override;
    // Copies the image there and makes the copy the desktop wallpaper. The desktop's
    // tool runs while the game goes on; a failure is logged once it has ended.
    void SetWallpaper(const std::string& sPath) override;
    // Logs how the wallpaper changes that have ended since the last look went, and
    // forgets them; the frame loop looks once a frame.
    void ReportWallpaperChanges();
    // sPath is <folder>/<file>: the folder replaces an earlier copy of it and the
    // copied file's path becomes the user setting "SCRNSAVE.EXE".
    void SetScreensaver(const std::string& sPath) override;
    // Copies a file or a whole folder; returns the copy's path, "" when nothing
    // was copied.
    std::string CopyFileToMyDocs(const std::string& sPath) override;
    void OpenBrowser(const std::string& sUrl) override;
    // The desktop's size, else the display's current mode when the desktop has none.
    static bV_Vec3 DesktopSizeOf(const bvhost::DisplayModeInfo& desktop, const bvhost::DisplayModeInfo& current);
    // The widest mode; the first listed among modes of equal width.
    static bV_Vec3 LargestModeOf(const std::vector<bvhost::DisplayModeInfo>& vModes);

    // Taskbar pictures (Brimvault_Impl_Taskbar.cpp). In full screen the desktop
    // shows a picture of the scene for the game in its taskbar, taken when the game
    // loses the focus; in a window it shows the game's icon.
    void SetupDwm(bool bFullscreen);
    // Draws the scene into a picture of the engine's size and keeps it; with
    // bInvalidate the taskbar's picture is made anew from it.
    void CaptureAppPicture(bool bInvalidate);
    bool CreateBitmapData(int iWidth, int iHeight, bV_BitmapData& rTarget, const std::shared_ptr<bV_Texture>& pTexture);
    // The kept picture at iWidth x iHeight (0: the engine's size); false without one.
    bool CreateDIB(int iWidth, int iHeight, bV_BitmapData& rPicture);
    // The desktop wants a taskbar picture no larger than this: in full screen (and
    // not as the screensaver) the kept picture goes to the taskbar at that size.
    void OnThumbnailRequest(int iMaxWidth, int iMaxHeight);
    const bV_BitmapData& GetBitmapData() const { return m_bitmapData; }
    const bvhost::TaskbarPictures& GetTaskbarPictures() const { return m_taskbarPictures; }

    // Where the mode's window lies on the primary display: full screen from the
    // corner; a window centred. The window manager frames the client area from
    // outside, so a window's rectangle is its client area of the mode's size.
    bV_Rect GetWindowRect(const bV_DisplayMode& mode) const;
    static bV_Rect WindowRectOn(const bV_DisplayMode& mode, int iDesktopWidth, int iDesktopHeight);
    bool CreateAppWindow(const bV_DisplayMode& mode);
    bool CreateDevice(const bV_DisplayMode& mode);
    // False, logged, when the window cannot take the mode; it then stays as it was.
    bool ApplyWindowStyle(const bV_DisplayMode& mode);
    bool ResetDevice(const bV_DisplayMode& mode);
    // The window procedure: what each host message means to the engine.
    void WndProc(const bvhost::Message& message);
    // The code itself for the accepted key codes, else 0.
    static int32_t TranslateKey(int32_t iCode);

    bvhost::Window* GetWindow() const { return m_pWindow.get(); }
    bvhost::gpu::Device* GetDevice() const { return m_pDevice.get(); }
    bool IsActive() const { return m_bActive; }
    // Set by the screensaver: losing the focus in full screen then captures no
    // picture, and the desktop's window previews are not answered.
    void SetScreensaverMode(bool bOn) { m_bScreensaverMode = bOn; }
    bool IsScreensaverMode() const { return m_bScreensaverMode; }

    // The frame rate is measured over windows of this length; the start-up focus
    // watch deactivates a window without the focus only within its first seconds.
    static constexpr uint64_t kFpsWindowMs = 250;
    static constexpr uint64_t kFocusWatchEndMs = 2000;
    // The loop pumps the messages at least this often while no frame is due.
    static constexpr uint64_t kLongestWaitMs = 100;

protected:
    // The loop's two halves. PumpMessages hands every queued message to WndProc and
    // answers false once the window is gone. RunFrame runs one frame when the target
    // frame time has passed since the last one, and answers whether it did.
    bool PumpMessages();
    bool RunFrame();
    // The first millisecond at which RunFrame runs the next frame, at most
    // kLongestWaitMs after RunFrame last looked at the clock.
    uint64_t FrameDueMs() const;

    // Host services a test may replace: the millisecond clock and the wait for a
    // moment on it, whether this window has the system's focus, the answer to other
    // programs' requests to show the window, and the making of the device.
    virtual uint64_t NowMs();
    virtual void WaitUntilMs(uint64_t uMs);
    virtual bool IsForeground();
    virtual void AnswerShowRequests();
    // Puts the window into the mode (full screen or a window of its size); false,
    // with the reason, when the display system refuses.
    virtual bool RestyleWindow(const bV_DisplayMode& mode, std::string& sError);
    virtual bvhost::gpu::Result MakeDevice(const bvhost::gpu::PresentParams& params,
                                           std::unique_ptr<bvhost::gpu::Device>& rpDevice, std::string& sError);

private:
    void Activate();
    void Deactivate();
    void WatchFocus();
    void MeasureFrameRate(uint64_t uNow);
    void ToggleOnAltEnter();
    bV_InputEvent MakeEvent(int32_t iType, int32_t iKey, int32_t iValue) const;
    bV_InputEvent MakePointerEvent(int32_t iType, uint32_t uPoint) const;
    bV_InputEvent MakeCursorEvent(int32_t iType, int32_t iValue) const;
    void ReleaseDevice();
    void ShowProgramIcon();
    // The documents folder of this game; "" (logged) when the game's name cannot
    // name a folder.
    std::string MyDocsFolder() const;

    bV_Cursor* m_pCursor = nullptr;
    std::unique_ptr<bvhost::Window> m_pWindow;
    std::unique_ptr<bvhost::gpu::Device> m_pDevice;
    uint64_t m_uLastFrameMs = 0;
    // When RunFrame last looked whether a frame was due.
    uint64_t m_uCheckedMs = 0;
    float m_fElapsed = 0.0f;
    int m_iFpsFrameCount = 0;
    float m_fMeasuredFps = 0.0f;
    uint64_t m_uFpsWindowStartMs = 0;
    uint64_t m_uRunTimeMs = 0;
    bool m_bHasForeground = true;
    bool m_bActive = false;
    bool m_bQuitPosted = false;
    bool m_bScreensaverMode = false;
    // Why the window or the device could not be made, for the player.
    std::string m_sDisplayError;
    // Wallpaper changes whose tool may still run, with the picture each sets.
    struct PendingWallpaper
    {
        std::string sImage;
        std::unique_ptr<bvhost::WallpaperChange> pChange;
    };
    std::vector<PendingWallpaper> m_vWallpaperChanges;
    // The last picture of the scene taken for the desktop's window previews.
    bV_BitmapData m_bitmapData;
    bvhost::TaskbarPictures m_taskbarPictures;
    bV_WindowIcon m_icon;
};
