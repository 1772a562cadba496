/*
 * Runs the engine's per-frame work over four listener lists and the registered scene. Start sets
 * the display mode, builds the renderer and registers the application in all four lists; Run
 * drives the platform's main loop; Shutdown tells the listeners and frees the renderer. Update,
 * Render and Input each first ask their listeners in order, where a refusal keeps the scene out of
 * that frame or event, and afterwards tell them the outcome. A file-local pointer makes the most
 * recently constructed engine reachable from static calls, which the listener destructors use to
 * leave the lists.
 */
#include "platform/engine/Brimvault.h"

#include <algorithm>

#include "core/config/bV_Config.h"
#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/cursor/bV_Cursor.h"
#include "platform/engine/bV_Application.h"
#include "platform/engine/bV_EngineScene.h"
#include "platform/render/bV_Render.h"
#include "platform/resources/bV_ResHub.h"

namespace
{
// Set by each constructor and cleared only by the destructor of the engine it points at, so static
// calls reach the last engine built.
Brimvault* g_pEngine = nullptr;
// Fallback names for the save identity when there is no configuration or it lacks the keys.
const char* const kDefaultPublisher = "Kettlewood Games";
const char* const kDefaultGame = "Game";

template <typename T>
bool Contains(const std::vector<T*>& vList, const T* pEntry)
{
    // A linear search that compares pointer values only and never calls the entry.
    return std::find(vList.begin(), vList.end(), pEntry) != vList.end();
}

template <typename T>
void RemoveFirst(std::vector<T*>& vList, T* pEntry)
{
    // Removes one occurrence only, so a listener added twice stays registered once, matching the
    // count of Add calls.
    auto it = std::find(vList.begin(), vList.end(), pEntry);
    if (it != vList.end())
        vList.erase(it);
}

template <typename T>
void RemoveEvery(std::vector<T*>& vList, T* pEntry)
{
    // Erase-remove drops all occurrences, which a dying listener needs so that no stray entry
    // remains.
    vList.erase(std::remove(vList.begin(), vList.end(), pEntry), vList.end());
}

// Asks the listeners of a snapshot of vLive in order, skipping those that left the
// live list meanwhile, and stops after the first refusal. Returns whether all
// agreed; vAsked receives every listener that was asked.
template <typename T, typename Ask>
bool AskInTurn(const std::vector<T*>& vLive, std::vector<T*>& vAsked, Ask ask)
{
    // Copied so that listeners added or removed by a callee do not disturb the loop; one added
    // during the walk is not asked until the next walk.
    const std::vector<T*> vSnapshot = vLive;
    for (T* pListener : vSnapshot)
    {
        // Membership is checked against the live list at each step, so a listener removed by an
        // earlier one is skipped.
        if (!Contains(vLive, pListener))
            continue;
        // Recorded before it answers, so on a false result the refusing listener is the last
        // element of vAsked.
        vAsked.push_back(pListener);
        if (!ask(pListener))
            return false;
    }
    return true;
}

// Tells every listener of vListeners that is still in the live list.
template <typename T, typename Tell>
void TellStillRegistered(const std::vector<T*>& vLive, const std::vector<T*>& vListeners, Tell tell)
{
    // vListeners may be older than vLive, so each entry is checked again and removed listeners are
    // not told.
    for (T* pListener : vListeners)
        if (Contains(vLive, pListener))
            tell(pListener);
}

template <typename T, typename Tell>
void TellAll(const std::vector<T*>& vLive, Tell tell)
{
    // Snapshot taken for the same reason as in AskInTurn.
    const std::vector<T*> vSnapshot = vLive;
    TellStillRegistered(vLive, vSnapshot, tell);
}
} // namespace

Brimvault::Brimvault()
{
    g_pEngine = this;
    // The engine serves as the save identity, answering with the publisher and game names read
    // below.
    bV_SaveIdentity::Set(this);
    // Without a configuration (tests, tools) the defaults stand.
    const bV_Config* pConfig = GetConfig();
    // The constants are passed to GetString as the fallback values for the Brimvault.publisherName
    // and Brimvault.gameName keys.
    m_sPublisherName = pConfig ? pConfig->GetString("Brimvault.publisherName", kDefaultPublisher) : kDefaultPublisher;
    m_sGameName = pConfig ? pConfig->GetString("Brimvault.gameName", kDefaultGame) : kDefaultGame;
}

Brimvault::~Brimvault()
{
    // The renderer is owned here, so an engine deleted without Shutdown still frees it.
    delete m_pRender;
    m_pRender = nullptr;
    // Cleared only when it still points here, so deleting an older engine after a newer one was
    // built leaves the newer one reachable.
    if (g_pEngine == this)
        g_pEngine = nullptr;
    if (bV_SaveIdentity::Get() == this)
        bV_SaveIdentity::Set(nullptr);
}

Brimvault* Brimvault::GetEngine()
{
    return g_pEngine;
}

bool Brimvault::Start(bV_Application* pApp)
{
    // A null argument falls back to the application already set, for example through
    // SetApplication before Run.
    if (!pApp)
        pApp = m_pApplication;
    if (!pApp)
        return false;
    bV_DisplayMode mode = pApp->GetDisplayMode();
    bool bSet = SetDisplayMode(mode);
    if (!bSet)
        Log("Error: Could not set the display mode %d x %d (fullscreen = %d).", mode.width, mode.height,
            mode.fullscreen ? 1 : 0);
    // Full screen that cannot be had leaves the program in its window rather than
    // without one; the application learns the mode from IsFullscreen.
    if (!bSet && mode.fullscreen)
    {
        mode = pApp->GetDisplayModeFor(false);
        // If the application's window mode still says full screen, it is not tried a second time
        // and Start fails.
        bSet = !mode.fullscreen && SetDisplayMode(mode);
        if (bSet)
            Log("Full screen could not be had: the window is %d x %d.", mode.width, mode.height);
    }
    if (!bSet)
        return false;
    // The renderer exists before AfterInit is sent, and registering the application first puts it
    // in the list that TellAll walks, so it hears AfterInit too.
    CreateRender();
    SetApplication(pApp);
    TellAll(m_vApplicationListeners, [](bV_ApplicationListener* p) { p->AfterInit(); });
    return true;
}

void Brimvault::Shutdown()
{
    // Listeners hear BeforeShutdown while the renderer still exists.
    TellAll(m_vApplicationListeners, [](bV_ApplicationListener* p) { p->BeforeShutdown(); });
    if (m_pRender)
    {
        // ReleaseRender runs before the delete, while m_pRender is still valid.
        ReleaseRender();
        delete m_pRender;
        m_pRender = nullptr;
    }
}

void Brimvault::Run(bV_Application* pApp)
{
    // Recorded on every Run, so a later successful Run clears an earlier failure.
    m_bStartFailed = !Start(pApp);
    if (m_bStartFailed)
        return;
    RunMainLoop();
    Shutdown();
}

void Brimvault::Update(const bV_FrameInfo& frameInfo)
{
    // A toggle deferred during the last frame runs first, before this frame's time is taken.
    RunWaitingToggle();
    bV_FrameInfo fi = frameInfo;
    // With a fixed step of 0.01 s, both times become 0.01 whatever was measured, so the average
    // FPS reads 100.
    if (m_fFixedDt > 0.0f)
    {
        fi.dt = m_fFixedDt;
        fi.realDt = m_fFixedDt;
    }
    // A ring of the last 60 real frame times; the index wraps from 59 back to 0.
    m_aFrameTimes[static_cast<size_t>(m_iFrameTimeIndex)] = fi.realDt;
    m_iFrameTimeIndex = (m_iFrameTimeIndex + 1) % kFrameTimeCount;

    // Taken before asking, so AfterProcess reaches every listener of this snapshot still
    // registered, even those never asked because an earlier one refused.
    const std::vector<bV_ProcessListener*> vSnapshot = m_vProcessListeners;
    std::vector<bV_ProcessListener*> vAsked;
    const bool bGo = AskInTurn(m_vProcessListeners, vAsked,
                               [&fi](bV_ProcessListener* p) { return p->BeforeProcess(fi); });
    TellStillRegistered(m_vProcessListeners, vSnapshot, [&fi](bV_ProcessListener* p) { p->AfterProcess(fi); });
    // A refusal skips the pointer move, the deferred script calls and the scene update, but the
    // frame time is already recorded.
    if (!bGo)
        return;

    bV_EngineScene* pScene = bV_EngineScene::Get();
    if (pScene)
    {
        // Each frame the scene gets a pointer move at the cursor's position even when the pointer
        // did not move; without a cursor the event keeps its default coordinates.
        bV_InputEvent move;
        move.type = bV_InputEvent::PointerMove;
        move.key = bV_InputEvent::kPointerKey;
        if (bV_Cursor* pCursor = bV_Cursor::Get())
        {
            move.x = pCursor->GetPosition().x;
            move.y = pCursor->GetPosition().y;
        }
        pScene->OnPointer(move);
    }
    // Deferred script calls run after the pointer move and before the scene update.
    if (bV_ScriptHub* pScripts = bV_ScriptHub::Get())
        pScripts->FlushDeferredCalls();
    if (pScene)
        pScene->Update(fi);
}

void Brimvault::Render()
{
    // Without a renderer, before Start or after Shutdown, the whole frame is skipped.
    if (!m_pRender)
        return;
    bV_Render* pRender = m_pRender;
    pRender->BeginFrame();
    pRender->BeginDraw();
    std::vector<bV_DrawListener*> vAsked;
    // A refusal skips only the scene; the frame is still begun and ended.
    const bool bDraw = AskInTurn(m_vDrawListeners, vAsked, [pRender](bV_DrawListener* p) { return p->BeforeDraw(pRender); });
    if (bDraw)
        if (bV_EngineScene* pScene = bV_EngineScene::Get())
            pScene->Draw(pRender);
    // Every listener that was asked, the refusing one included, hears AfterDraw.
    TellStillRegistered(m_vDrawListeners, vAsked, [pRender](bV_DrawListener* p) { p->AfterDraw(pRender); });
    pRender->EndDraw();
    pRender->EndFrame();
}

void Brimvault::Input(const bV_InputEvent& event)
{
    const bool bPointer = event.type == bV_InputEvent::PointerDown || event.type == bV_InputEvent::PointerUp ||
                          event.type == bV_InputEvent::PointerMove;
    if (bPointer)
        if (bV_Cursor* pCursor = bV_Cursor::Get())
            pCursor->SetPosition(static_cast<float>(static_cast<int>(event.x)),
                                 static_cast<float>(static_cast<int>(event.y)));
    std::vector<bV_InputListener*> vAsked;
    const bool bPass = AskInTurn(m_vInputListeners, vAsked, [&event](bV_InputListener* p) { return p->BeforeInput(event); });
    // Unless a listener refuses, the scene takes every event through OnPointer, the Activated and
    // Deactivated ones included.
    if (bPass)
        if (bV_EngineScene* pScene = bV_EngineScene::Get())
            pScene->OnPointer(event);
    TellStillRegistered(m_vInputListeners, vAsked, [&event](bV_InputListener* p) { p->AfterInput(event); });
}

int Brimvault::GetWidth() { return m_iWidth; }
int Brimvault::GetHeight() { return m_iHeight; }
// Stored as a frame time, so 30 gives about 0.0333 s; GetFPS turns it back into the target, not a
// measurement.
void Brimvault::SetTargetFPS(float fFps) { m_fTargetFrameTime = 1.0f / fFps; }
float Brimvault::GetFPS() { return 1.0f / m_fTargetFrameTime; }

// Entries not yet written count as 0, so the figure runs high in the first second.
float Brimvault::GetAverageFPS()
{
    float fSum = 0.0f;
    for (float fTime : m_aFrameTimes)
        fSum += fTime;
    // Frames over total time: 60 frames of 0.02 s sum to 1.2 s, giving 50.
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
// Start uses SetDisplayMode and ToggleDisplayMode uses ApplyDisplayMode; here both only record the
// mode.
bool Brimvault::SetDisplayMode(const bV_DisplayMode& mode) { return StoreDisplayMode(mode); }
bool Brimvault::ApplyDisplayMode(const bV_DisplayMode& mode) { return StoreDisplayMode(mode); }

bool Brimvault::StoreDisplayMode(const bV_DisplayMode& mode)
{
    // Recorded before draw listeners hear OnDisplayModeSet, so the getters already give them the
    // new size and flag.
    m_bFullscreen = mode.fullscreen;
    m_iWidth = mode.width;
    m_iHeight = mode.height;
    TellAll(m_vDrawListeners, [&mode](bV_DrawListener* p) { p->OnDisplayModeSet(mode); });
    return true;
}

void Brimvault::SetApplication(bV_Application* pApp)
{
    // Passing the current application again would otherwise add it a second time, since Add
    // appends duplicates.
    if (pApp == m_pApplication)
        return;
    if (m_pApplication)
    {
        // The outgoing application leaves all four lists before the new one joins; each
        // RemoveFirst drops the one entry this function added.
        RemoveApplicationListener(m_pApplication);
        RemoveDrawListener(m_pApplication);
        RemoveInputListener(m_pApplication);
        RemoveProcessListener(m_pApplication);
    }
    m_pApplication = pApp;
    if (pApp)
    {
        AddApplicationListener(pApp);
        AddDrawListener(pApp);
        AddInputListener(pApp);
        AddProcessListener(pApp);
    }
}

void Brimvault::AddApplicationListener(bV_ApplicationListener* p) { m_vApplicationListeners.push_back(p); }
void Brimvault::RemoveApplicationListener(bV_ApplicationListener* p) { RemoveFirst(m_vApplicationListeners, p); }
void Brimvault::AddDrawListener(bV_DrawListener* p) { m_vDrawListeners.push_back(p); }
void Brimvault::RemoveDrawListener(bV_DrawListener* p) { RemoveFirst(m_vDrawListeners, p); }
void Brimvault::AddInputListener(bV_InputListener* p) { m_vInputListeners.push_back(p); }
void Brimvault::RemoveInputListener(bV_InputListener* p) { RemoveFirst(m_vInputListeners, p); }
void Brimvault::AddProcessListener(bV_ProcessListener* p) { m_vProcessListeners.push_back(p); }
void Brimvault::RemoveProcessListener(bV_ProcessListener* p) { RemoveFirst(m_vProcessListeners, p); }

// A listener that toggles whenever it is told of a toggle would otherwise nest display
// changes without end, the frame never finishing.
bool Brimvault::ToggleDisplayMode(bool bFullscreen)
{
    // A nested request only records its wish, overwriting any earlier one, and reports success at
    // once.
    if (m_bToggling)
    {
        m_waitingToggle = bFullscreen;
        return true;
    }
    m_bToggling = true;
    // Cleared also when a listener's exception leaves early.
    struct Running
    {
        bool& bToggling;
        ~Running() { bToggling = false; }
    } running{m_bToggling};
    std::vector<bV_DrawListener*> vAgreed;
    const bool bAllAgreed = AskInTurn(m_vDrawListeners, vAgreed,
                                      [bFullscreen](bV_DrawListener* p) { return p->CanChangeDisplayMode(bFullscreen); });
    // The listener that refused is not remembered: only those that agreed hear the outcome.
    if (!bAllAgreed)
        vAgreed.pop_back();
    // Nothing is applied when a listener refused or no application is set; ApplyDisplayMode first
    // tells every draw listener OnDisplayModeSet.
    const bool bResult = bAllAgreed && m_pApplication && ApplyDisplayMode(m_pApplication->GetDisplayModeFor(bFullscreen));
    // Read after the apply, so after a refusal or failure the listeners hear the unchanged state.
    const bool bNowFullscreen = m_bFullscreen;
    TellStillRegistered(m_vDrawListeners, vAgreed,
                        [bNowFullscreen](bV_DrawListener* p) { p->OnDisplayModeToggled(bNowFullscreen); });
    return bResult;
}

void Brimvault::RunWaitingToggle()
{
    if (!m_waitingToggle)
        return;
    const bool bFullscreen = *m_waitingToggle;
    // Cleared before the call, so a request made during this toggle sets it again and waits for
    // the next frame instead of being lost.
    m_waitingToggle.reset();
    ToggleDisplayMode(bFullscreen);
}

void Brimvault::OnActivate()
{
    // Listeners hear OnActivate before the Activated event; on deactivation the order is reversed,
    // with the event first.
    TellAll(m_vInputListeners, [](bV_InputListener* p) { p->OnActivate(); });
    bV_InputEvent event;
    event.type = bV_InputEvent::Activated;
    Input(event);
}

void Brimvault::OnDeactivate()
{
    bV_InputEvent event;
    event.type = bV_InputEvent::Deactivated;
    Input(event);
    TellAll(m_vInputListeners, [](bV_InputListener* p) { p->OnDeactivate(); });
    // Once everyone has heard of the deactivation, the resource hub is asked to collect unused
    // resources.
    if (bV_ResHub* pResHub = GetResHub())
        pResHub->CollectUnused(false);
}

void Brimvault::OnDeviceReset()
{
    // The scene rebuilds before draw listeners hear of the reset.
    if (bV_EngineScene* pScene = bV_EngineScene::Get())
        pScene->RefreshGraphics();
    TellAll(m_vDrawListeners, [](bV_DrawListener* p) { p->OnDeviceReset(); });
}

void Brimvault::ForgetListener(bV_ApplicationListener* p)
{
    // Works without an engine, since listeners may die before one is built or after it is deleted.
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
    // Only the pointer is cleared; removing the list entries is left to the listener interfaces'
    // destructors.
    if (g_pEngine && g_pEngine->m_pApplication == pApp)
        g_pEngine->m_pApplication = nullptr;
}
