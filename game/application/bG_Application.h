#pragma once

#include <memory>
#include <string>

#include "core/messages/bV_Listener.h"
#include "core/shell/StartCheck.h"
#include "platform/engine/bV_Application.h"
#include "platform/shell/bV_ApplicationParams.h"
#include "scene/object/bV_ObjectRef.h"

class bG_GameConfig;
class bG_Level;
class bG_ProfileManager;
class bG_Settings;
class bV_DataTable;
class bV_Object;

// The game program's application: the object the engine calls back at start-up,
// every frame, on input, focus and display-mode changes, and at shutdown.
//
// It creates the game's configuration accessor and the player settings when it is
// built (before the engine starts), and at the engine's start the profile manager
// and the game's scene root "bg_application", under which one level runs at a
// time. A level switch is a request kept until the running level has covered
// itself; the first level, named by "start_point" in the configuration, starts in
// the first frame. The game pauses while the window is without focus: the root
// then neither updates nor takes pointer input, but is still drawn.
//
// On the message bus it answers the application's requests (the root's matrix,
// the visible width, the zoom view's scale, whether full screen was forced) and
// takes level switches, widescreen changes, screenshot and clean-up requests.
class bG_Application : public bV_Application, public bV_ListenerBase
{
public:
    static constexpr const char* kRootName = "bg_application";
    // The time a game needs to run before focus changes pause and resume it: a
    // focus change at start-up belongs to the window being opened.
    static constexpr float kReactivateAfter = 0.1f;

    // Names the save folder from the configuration (a missing "save_settings.folder"
    // throws bV_Exception) and loads the player settings.
    bG_Application();
    ~bG_Application() override;

    // Whether this start may go on: not when the game already runs (its window is
    // brought to the front instead) or when its assets are missing (reported).
    // Asked before the application is made, from the string tables alone.
    static bV_StartCheck CheckStart();

    bV_DisplayMode GetDisplayMode() override;
    bV_DisplayMode GetDisplayModeFor(bool bFullscreen) override;
    void AfterInit() override;
    void BeforeShutdown() override;

    void AfterDraw(bV_Render* pRender) override;
    // A change of display mode begins: the game never refuses one.
    bool CanChangeDisplayMode(bool bFullscreen) override;
    void OnDisplayModeSet(const bV_DisplayMode& mode) override;
    void OnDisplayModeToggled(bool bFullscreen) override;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnBackPressed() override;

    void AfterProcess(const bV_FrameInfo& frameInfo) override;

    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override;

    // Pausing sends Command_Pause_Show, resuming Command_Pause_Hide; the root's
    // update and input follow. Asking for the state the game is in sends nothing.
    void SetPause(bool bPause);
    bool IsPaused() const { return m_bPause; }
    // The running level goes, the new one is built under the root and its start
    // code queued.
    void StartNewLevel(const std::string& sModuleName, const std::string& sTrigger);
    // Deletes the level (which saves the profile when it had finished loading), the
    // objects parked in "bv_storage", and fades every sound out.
    void DestroyLevel();
    // The configuration's start level becomes the pending switch.
    void StartFromConfig();
    // Saves the settings and deletes the root.
    void ReleaseRoot();
    // Places and scales the root for the display mode the engine runs in.
    void ApplyDisplayParams();
    void LoadWidescreenSetting();
    // The window regained the focus after fRunTime seconds of frames: the display
    // mode is set again when the window lost its size meanwhile, and the game resumes.
    void Reactivate(float fRunTime);
    void SaveSettingsNow();
    // Where the root goes for the display mode of bFullscreen.
    bV_ApplicationParams GetApplicationParams(bool bFullscreen);

    // The window title, from the string tables.
    static std::string GetTitle();
    bV_Object* GetRoot() const { return m_pRoot.Get(); }
    bG_Level* GetLevel() const;
    bool HasPendingSwitch() const { return m_pPendingSwitch != nullptr; }
    bool IsWidescreen() const { return m_bWidescreen; }
    // Seconds of frame time since the first frame; it stops growing past half a second.
    float GetRunTime() const { return m_fRunTime; }

private:
    static constexpr float kRunTimeLimit = 0.5f;
    static constexpr float kSoundFadeOut = 2.0f;

    // The constructor's work: the configuration accessor, the save folder, the settings.
    void OnInit();
    void CreateSettings();
    // A new root "bg_application" under "bv_origin", placed for the display mode.
    void CreateRoot();
    // CreateRoot, when a script deleted the root, with a logged error.
    void RecreateDeletedRoot();
    void UpdateApplicationParams(bool bFullscreen);
    bool GetSettingsFullscreen() const;
    // Whether the engine runs full screen: the settings' choice, unless full screen
    // could not be had.
    bool RunsFullscreen() const;

    void Handle_SwitchLevel(const bV_DataTable* pPayload);
    void Handle_GetMatrix(bV_DataTable* pPayload);
    void Handle_IsForceFullscreen(bV_DataTable* pPayload);
    void Handle_Scale(bV_DataTable* pPayload);
    void Handle_ChangeWidescreen(const bV_DataTable* pPayload);
    void Handle_GetWidht(bV_DataTable* pPayload);
    void Handle_CheaterSaveScreenshot();
    void Handle_CleanResource();
    void Subscriptions(bool bSubscribe);

    // Owned here, published through their global getters while they exist.
    std::unique_ptr<bG_GameConfig> m_pGameConfig;
    std::unique_ptr<bG_Settings> m_pSettings;
    std::unique_ptr<bG_ProfileManager> m_pProfiles;
    // Owned, but scripts can reach both by name and delete them: held so that the
    // application learns it.
    bV_ObjectRef m_pRoot;
    bV_ObjectPtr<bG_Level> m_pLevel;
    std::unique_ptr<bV_DataTable> m_pPendingSwitch;
    bool m_bPause = false;
    // The wish for the 1366 x 768 layout, and once a display mode is chosen, whether
    // the desktop granted it.
    bool m_bWidescreen = true;
    // A window was wished, but the desktop is too low for one.
    bool m_bForceFullscreen = false;
    bool m_bScreenshotRequest = false;
    // Whether the display-mode change under way has set a mode: one that could not
    // be had leaves the player's choice in the settings as it was.
    bool m_bModeChangeApplied = false;
    float m_fRunTime = 0.0f;
};
