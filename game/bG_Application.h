#pragma once

#include <string>

#include "core/shell/StartCheck.h"
#include "platform/engine/bV_Application.h"

// The sample game's application until the game layer exists: a window of the size
// the desktop allows for the normal layout, titled from the string tables, the start
// module of the configuration loaded under the root object "bg_application", which
// lays it out in the window, background music and a click sound on every press of
// the pointer. The game layer's levels, settings and profiles take its place as they
// are built.
class bG_Application : public bV_Application
{
public:
    static constexpr const char* kDefaultTitle = "Brimvault Sample";
    // The music is a loose file; the click lies in the asset archive.
    static constexpr const char* kMusic = "assets/sounds/music";
    static constexpr const char* kClick = "assets/sounds/click";

    // Names the save folder from the configuration; a missing "save_settings.folder"
    // throws bV_Exception.
    bG_Application(int iWidth, int iHeight);

    // Whether this start may go on: not when the game already runs (its window is
    // brought to the front instead) or when its assets are missing (reported).
    bV_StartCheck CheckStart();

    bV_DisplayMode GetDisplayMode() override;
    bV_DisplayMode GetDisplayModeFor(bool bFullscreen) override;
    void AfterInit() override;
    // Deletes the root with the scene under it while the device its textures live on
    // still exists.
    void BeforeShutdown() override;
    void AfterProcess(const bV_FrameInfo& frameInfo) override;
    bool BeforeInput(const bV_InputEvent& event) override;

    std::string GetTitle() const;

private:
    // The start module's objects are parked by the loader; its start code, run in
    // the first flush, brings them into the scene under the root.
    void LoadStartModule();

    int m_iWindowWidth;
    int m_iWindowHeight;
};
