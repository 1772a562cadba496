#pragma once

#include <string>

#include "core/engine/bV_Application.h"

// The sample game's application: a window of the size it was made with, titled
// from the string tables. The game layer's levels, settings and profiles plug in
// here as they are built.
class bG_Application : public bV_Application
{
public:
    static constexpr const char* kDefaultTitle = "Brimvault Sample";

    // Names the save folder from the configuration; a missing "save_settings.folder"
    // throws bV_Exception.
    bG_Application(int iWidth, int iHeight);

    // Whether this start may go on: not when the game already runs (its window is
    // brought to the front instead) or when its assets are missing (reported).
    bool CheckStart();

    bV_DisplayMode GetDisplayMode() override;
    bV_DisplayMode GetDisplayModeFor(bool bFullscreen) override;
    void AfterProcess(const bV_FrameInfo& frameInfo) override;

    std::string GetTitle() const;

private:
    int m_iWindowWidth;
    int m_iWindowHeight;
};

// The box that ends a start without usable assets.
void ShowAssetsCorruptedBox();
