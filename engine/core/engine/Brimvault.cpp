/*
 * Keeps one engine reachable from static calls through a file-wide pointer that the constructor
 * sets and the destructor clears, so GetEngine, ForgetListener and ForgetApplication act on the
 * engine most recently built. The engine owns its renderer, stores the display mode and frame
 * timing, and keeps four lists of listener pointers that the Add and Remove methods maintain.
 * Remove takes out only the first copy of a pointer, while the static ForgetListener, called from
 * listener destructors, takes out every copy. Run reaches the main loop and Shutdown only when
 * Start succeeds.
 */
#include "core/engine/Brimvault.h"

#include <algorithm>

#include "core/engine/bV_Application.h"
#include "platform/render/bV_Render.h"

namespace
{
// Null until an engine is built; while it is null the static Forget calls do nothing.
Brimvault* g_pEngine = nullptr;

// A pointer added twice stays listed once after one removal, so each Add needs its own Remove.
template <typename T>
void RemoveFirst(std::vector<T*>& vList, T* pEntry)
{
    auto it = std::find(vList.begin(), vList.end(), pEntry);
    if (it != vList.end())
        vList.erase(it);
}

// Erase-remove drops every copy in one pass, so no pointer to a destroyed listener is left behind
// whatever the number of Adds.
template <typename T>
void RemoveEvery(std::vector<T*>& vList, T* pEntry)
{
    vList.erase(std::remove(vList.begin(), vList.end(), pEntry), vList.end());
}
} // namespace

Brimvault::Brimvault()
{
    // A second engine replaces the pointer; the first one's destructor then leaves it alone.
    g_pEngine = this;
    m_sPublisherName = "Kettlewood Games";
    m_sGameName = "Game";
}

Brimvault::~Brimvault()
{
    // The engine owns the renderer; it is nulled so that nothing later reads a freed pointer.
    delete m_pRender;
    m_pRender = nullptr;
    // Only the registered engine clears the pointer, so destroying an older engine does not hide a
    // newer one.
    if (g_pEngine == this)
        g_pEngine = nullptr;
}

Brimvault* Brimvault::GetEngine()
{
    return g_pEngine;
}

bool Brimvault::Start(bV_Application* pApp)
{
    (void)pApp;
    return false;
}

void Brimvault::Shutdown() {}

void Brimvault::Run(bV_Application* pApp)
{
    // When Start fails, neither the loop nor Shutdown runs.
    if (!Start(pApp))
        return;
    RunMainLoop();
    Shutdown();
}

void Brimvault::Update(const bV_FrameInfo& frameInfo) { (void)frameInfo; }
void Brimvault::Render() {}
void Brimvault::Input(const bV_InputEvent& event) { (void)event; }
int Brimvault::GetWidth() { return m_iWidth; }
int Brimvault::GetHeight() { return m_iHeight; }
// Stored as seconds per frame: 60 gives about 0.016667 s, and GetFPS turns that back into 60.
void Brimvault::SetTargetFPS(float fFps) { m_fTargetFrameTime = 1.0f / fFps; }
float Brimvault::GetFPS() { return 1.0f / m_fTargetFrameTime; }
float Brimvault::GetAverageFPS()
{
    float fSum = 0.0f;
    for (float fTime : m_aFrameTimes)
        fSum += fTime;
    // The entry count over the summed frame times; with every entry at 0.02 s the result is 50.
    return static_cast<float>(kFrameTimeCount) / fSum;
}
void Brimvault::SetFixedDT(float fDt) { m_fFixedDt = fDt; }
void Brimvault::EnableMultitouch(bool bEnable) { (void)bEnable; }
bool Brimvault::IsAvailable() { return true; }
std::string Brimvault::GetInterfaceOrientation() { return "undefined"; }
std::string Brimvault::GetInterfaceParadigm() { return "undefined"; }
void Brimvault::SetGamma(float fGamma) { m_fGamma = fGamma; }
float Brimvault::GetGamma() { return m_fGamma; }
void Brimvault::Quit() {}
bV_Vec3 Brimvault::GetDesktopSize() { return bV_Vec3(0.0f, 0.0f, 0.0f); }
bV_Vec3 Brimvault::GetLargestDisplayMode() { return bV_Vec3(0.0f, 0.0f, 0.0f); }
void Brimvault::SetWallpaper(const std::string& sPath) { (void)sPath; }
void Brimvault::SetScreensaver(const std::string& sPath) { (void)sPath; }
std::string Brimvault::CopyFileToMyDocs(const std::string& sPath)
{
    (void)sPath;
    return std::string();
}
void Brimvault::OpenBrowser(const std::string& sUrl) { (void)sUrl; }
// Setting and applying a mode both only store it here, and both report success.
bool Brimvault::SetDisplayMode(const bV_DisplayMode& mode) { return StoreDisplayMode(mode); }
bool Brimvault::ApplyDisplayMode(const bV_DisplayMode& mode) { return StoreDisplayMode(mode); }

bool Brimvault::StoreDisplayMode(const bV_DisplayMode& mode)
{
    m_bFullscreen = mode.fullscreen;
    m_iWidth = mode.width;
    m_iHeight = mode.height;
    return true;
}

void Brimvault::SetApplication(bV_Application* pApp) { m_pApplication = pApp; }

void Brimvault::AddApplicationListener(bV_ApplicationListener* p) { m_vApplicationListeners.push_back(p); }
void Brimvault::RemoveApplicationListener(bV_ApplicationListener* p) { RemoveFirst(m_vApplicationListeners, p); }
void Brimvault::AddDrawListener(bV_DrawListener* p) { m_vDrawListeners.push_back(p); }
void Brimvault::RemoveDrawListener(bV_DrawListener* p) { RemoveFirst(m_vDrawListeners, p); }
void Brimvault::AddInputListener(bV_InputListener* p) { m_vInputListeners.push_back(p); }
void Brimvault::RemoveInputListener(bV_InputListener* p) { RemoveFirst(m_vInputListeners, p); }
void Brimvault::AddProcessListener(bV_ProcessListener* p) { m_vProcessListeners.push_back(p); }
void Brimvault::RemoveProcessListener(bV_ProcessListener* p) { RemoveFirst(m_vProcessListeners, p); }

bool Brimvault::ToggleDisplayMode(bool bFullscreen)
{
    (void)bFullscreen;
    return false;
}

void Brimvault::OnActivate() {}
void Brimvault::OnDeactivate() {}
void Brimvault::OnDeviceReset() {}

// Static so that a listener's destructor can call it without holding the engine; it reaches the
// engine through the file-wide pointer.
void Brimvault::ForgetListener(bV_ApplicationListener* p)
{
    if (g_pEngine)
        RemoveEvery(g_pEngine->m_vApplicationListeners, p);
}
void Brimvault::ForgetListener(bV_DrawListener* p)
{
    if (g_pEngine)
        RemoveEvery(g_pEngine->m_vDrawListeners, p);
}
void Brimvault::ForgetListener(bV_InputListener* p)
{
    if (g_pEngine)
        RemoveEvery(g_pEngine->m_vInputListeners, p);
}
void Brimvault::ForgetListener(bV_ProcessListener* p)
{
    if (g_pEngine)
        RemoveEvery(g_pEngine->m_vProcessListeners, p);
}
void Brimvault::ForgetApplication(bV_Application* pApp)
{
    // Cleared only when the stored application is the one being forgotten, so another
    // application's destruction leaves it set.
    if (g_pEngine && g_pEngine->m_pApplication == pApp)
        g_pEngine->m_pApplication = nullptr;
}
