#pragma once

#include <string>

#include "platform/engine/bV_Application.h"

// The sample game's application until the game layer exists: a window of the size
// it was made with, titled from the string tables, and the start module of the
// configuration loaded under the root object "bg_application", which lays the
// module out in the logical screen. The game layer's levels, settings and profiles
// take its place as they are built.
class bG_Application : public bV_Application
{
public:
    static constexpr float kLogicalWidth = 1024.0f;
    static constexpr float kLogicalHeight = 768.0f;
    static constexpr const char* kDefaultTitle = "Brimvault Sample";

    // Names the save folder from the configuration; a missing "save_settings.folder"
    // throws bV_Exception.
    bG_Application(int iWidth, int iHeight);

    // Whether this start may go on: not when the game already runs (its window is
    // brought to the front instead) or when its assets are missing (reported).
    bool CheckStart();

    bV_DisplayMode GetDisplayMode() override;
    bV_DisplayMode GetDisplayModeFor(bool bFullscreen) override;
    void AfterInit() override;
    // Deletes the root with the scene under it while the device its textures live on
    // still exists.
    void BeforeShutdown() override;
    // Lays the logical screen out in the window for the frame's picking and drawing.
    void AfterProcess(const bV_FrameInfo& frameInfo) override;

    std::string GetTitle() const;

private:
    // The start module's objects are parked by the loader; its start code, run in
    // the first flush, brings them into the scene under the root.
    void LoadStartModule();

    int m_iWindowWidth;
    int m_iWindowHeight;
};

// The box that ends a start without usable assets.
void ShowAssetsCorruptedBox();
