#pragma once

#include <string>

#include "bG_QuitWatch.h"
#include "core/messages/bV_Listener.h"
#include "core/shell/StartCheck.h"
#include "platform/engine/bV_Application.h"

class bV_Object;

// The screensaver's application: full screen on the whole desktop, it runs the
// screensaver module "assets/scr/mod_scr" under its root object "bg_application",
// starts the module's script with "scr.Start();", logs script errors and ends the
// program at the player's first input after the grace time (bG_QuitWatch). The
// module's script drives everything else through the engine's script functions;
// pointer input never reaches the module's objects.
//
// It keeps its per-user files apart from the game's: its save folder is the
// game's with "_scr" appended.
class bG_Application : public bV_Application, public bV_ListenerBase
{
public:
    static constexpr const char* kModulePath = "assets/scr/mod_scr";
    static constexpr const char* kStartCode = "scr.Start();";
    static constexpr const char* kRootName = "bg_application";

    // Names the save folder from the configuration; a missing "save_settings.folder"
    // throws bV_Exception. The quit watch reads the pointer through readPointer.
    explicit bG_Application(bG_QuitWatch::PointerReader readPointer = bG_QuitWatch::ReadScreenPointer);
    // Empties the storage root and fades every sound out.
    ~bG_Application() override;

    // Whether this start may go on: not while the game or another screensaver runs
    // (that window is brought to the front instead) or when the assets are missing.
    // Asked before the application is made, from the string tables alone.
    static bV_StartCheck CheckStart();
    // The window title: the string "setting_title".
    static std::string GetTitle();

    // Always full screen.
    bV_DisplayMode GetDisplayMode() override;
    bV_DisplayMode GetDisplayModeFor(bool bFullscreen) override;
    void AfterInit() override;
    void BeforeShutdown() override;
    // The screensaver stays full screen: Alt+Enter changes nothing.
    bool CanChangeDisplayMode(bool bFullscreen) override;
    void AfterInput(const bV_InputEvent& event) override;
    void AfterProcess(const bV_FrameInfo& frameInfo) override;
    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override;

    bV_Object* GetRoot() const { return m_pRoot; }
    bool IsStarted() const { return m_bStarted; }

private:
    // The module on the first frame; on every later one a pointer move to the quit
    // watch, which so sees a pointer that moves without producing events.
    void StartModule();
    // Places and scales the root for the mode of bFullscreen.
    void UpdateApplicationParams(bool bFullscreen);
    void Handle_Script_Error(const bV_DataTable* pPayload);

    bG_QuitWatch m_quitWatch;
    std::string m_sModulePath;
    std::string m_sStartCode;
    // The wish for the widescreen layout, and what the desktop granted once the
    // display mode has been chosen.
    bool m_bWidescreen = true;
    bV_Object* m_pRoot = nullptr;
    bool m_bStarted = false;
    // The engine has been asked to quit; later input changes nothing.
    bool m_bQuitting = false;
};
