#pragma once

#include <string>

#include "bG_SampleScene.h"
#include "platform/engine/bV_Application.h"

// The sample game's application until the game layer exists: a window of the size
// it was made with, titled from the string tables, showing the sample scene, and
// the start module of the configuration loaded under the root object
// "bg_application". The game layer's levels, settings and profiles take its place
// as they are built.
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
    void AfterInit() override;
    void BeforeShutdown() override;
    void AfterProcess(const bV_FrameInfo& frameInfo) override;
    bool BeforeDraw(bV_Render* pRender) override;

    std::string GetTitle() const;

private:
    // The start module's objects are parked by the loader; its start code, run in
    // the first flush, brings them into the scene under the root.
    void LoadStartModule();

    int m_iWindowWidth;
    int m_iWindowHeight;
    bG_SampleScene m_oScene;
};

// The box that ends a start without usable assets.
void ShowAssetsCorruptedBox();
