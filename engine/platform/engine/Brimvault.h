#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/files/bV_SaveIdentity.h"
#include "core/math/bV_FrameInfo.h"
#include "core/math/bV_Vec3.h"
#include "platform/engine/bV_DisplayMode.h"
#include "platform/window/bV_InputEvent.h"

class bV_Application;
class bV_ApplicationListener;
class bV_DrawListener;
class bV_InputListener;
class bV_ProcessListener;
class bV_Render;

// The engine facade: the one engine object through which everything reaches the
// frame loop. It owns the listener lists, the frame timing and the order of work
// within a frame; the platform class derived from it owns the window, the device
// and the main loop.
//
// Listener lists never own their entries. Every walk over a list works on a
// snapshot and skips entries that have left the live list meanwhile, so a
// listener removed (or destroyed) by another listener during a walk is not called.
class Brimvault : public bV_SaveIdentity
{
public:
    Brimvault();
    ~Brimvault() override;

    Brimvault(const Brimvault&) = delete;
    Brimvault& operator=(const Brimvault&) = delete;

    // Sets the application's display mode, creates the renderer, registers the
    // application and tells the application listeners. A null pApp means the
    // current application. A full-screen mode that cannot be set gives way to the
    // application's window mode (logged). False when there is no application or no
    // display mode could be set (then no renderer is built).
    virtual bool Start(bV_Application* pApp);
    virtual void Shutdown();
    // Start, main loop, Shutdown. Returns at once when Start fails.
    virtual void Run(bV_Application* pApp);
    // Whether the last Run ended because Start failed: the program then ends with
    // a failure code.
    bool HasStartFailed() const { return m_bStartFailed; }
    virtual void Update(const bV_FrameInfo& frameInfo);
    virtual void Render();
    virtual void Input(const bV_InputEvent& event);
    virtual int GetWidth();
    virtual int GetHeight();
    virtual void SetTargetFPS(float fFps);
    virtual float GetFPS();
    virtual float GetAverageFPS();
    // A value above 0 replaces every frame's measured time; any other turns it off.
    virtual void SetFixedDT(float fDt);
    virtual void EnableMultitouch(bool bEnable);
    virtual bool IsAvailable();
    virtual std::string GetInterfaceOrientation();
    virtual std::string GetInterfaceParadigm();
    virtual void SetGamma(float fGamma);
    virtual float GetGamma();
    virtual void Quit();
    virtual bV_Vec3 GetDesktopSize();
    virtual bV_Vec3 GetLargestDisplayMode();
    virtual void SetWallpaper(const std::string& sPath);
    virtual void SetScreensaver(const std::string& sPath);
    virtual std::string CopyFileToMyDocs(const std::string& sPath);
    virtual void OpenBrowser(const std::string& sUrl);
    virtual bool SetDisplayMode(const bV_DisplayMode& mode);
    virtual bool ApplyDisplayMode(const bV_DisplayMode& mode);
    virtual void RunMainLoop() = 0;
    virtual void CreateRender() = 0;
    virtual void ReleaseRender() = 0;

    // The one engine, or null before it is built and after it is deleted.
    static Brimvault* GetEngine();

    bV_Application* GetApplication() const { return m_pApplication; }
    void SetApplication(bV_Application* pApp);

    void AddApplicationListener(bV_ApplicationListener* pListener);
    void RemoveApplicationListener(bV_ApplicationListener* pListener);
    void AddDrawListener(bV_DrawListener* pListener);
    void RemoveDrawListener(bV_DrawListener* pListener);
    void AddInputListener(bV_InputListener* pListener);
    void RemoveInputListener(bV_InputListener* pListener);
    void AddProcessListener(bV_ProcessListener* pListener);
    void RemoveProcessListener(bV_ProcessListener* pListener);

    // Asks the draw listeners, then applies the application's mode for bFullscreen.
    // A toggle asked for while one runs (by a listener it tells) waits for the start
    // of the next frame and answers true; of several, the last one asked for runs.
    bool ToggleDisplayMode(bool bFullscreen);

    void OnActivate();
    void OnDeactivate();
    void OnDeviceReset();

    std::string GetPublisherName() const override { return m_sPublisherName; }
    std::string GetGameName() const override { return m_sGameName; }
    void SetGameName(const std::string& sName) { m_sGameName = sName; }

    bool IsFullscreen() const { return m_bFullscreen; }
    bV_Render* GetRender() const { return m_pRender; }

    // Called by the listener interfaces' destructors: drops every entry of the
    // dying listener, so that no walk reaches it afterwards. Safe without an engine.
    static void ForgetListener(bV_ApplicationListener* pListener);
    static void ForgetListener(bV_DrawListener* pListener);
    static void ForgetListener(bV_InputListener* pListener);
    static void ForgetListener(bV_ProcessListener* pListener);
    static void ForgetApplication(bV_Application* pApp);

    static constexpr int kFrameTimeCount = 60;

protected:
    // The bodies that the platform class runs after its own window and device work.
    bool StoreDisplayMode(const bV_DisplayMode& mode);

    bV_Application* m_pApplication = nullptr;
    std::vector<bV_ApplicationListener*> m_vApplicationListeners;
    std::vector<bV_InputListener*> m_vInputListeners;
    std::vector<bV_DrawListener*> m_vDrawListeners;
    std::vector<bV_ProcessListener*> m_vProcessListeners;
    float m_fTargetFrameTime = 1.0f / 60.0f;
    float m_fFixedDt = -1.0f;
    int m_iWidth = 0;
    int m_iHeight = 0;
    bool m_bFullscreen = false;
    float m_fGamma = 1.0f;
    std::string m_sPublisherName;
    std::string m_sGameName;
    bV_Render* m_pRender = nullptr;
    bool m_bStartFailed = false;
    std::array<float, kFrameTimeCount> m_aFrameTimes{};
    int m_iFrameTimeIndex = 0;

private:
    void RunWaitingToggle();

    bool m_bToggling = false;
    std::optional<bool> m_waitingToggle;
};
