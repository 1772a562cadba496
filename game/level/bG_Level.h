#pragma once

#include <string>

#include "core/math/bV_Vec2.h"
#include "scene/object/bV_Object.h"

class bV_Render;

// The running level as far as the application drives it, until the level with its
// zoom view, interface and loading overlay is built: an object "bg_level" under the
// application's root that starts the game's global table "bg_global" afresh, loads
// one module and queues the module's start code. It keeps the level's timing:
// 0.4 s of update time to uncover itself after loading and as long to cover itself
// before a switch, with no overlay to show meanwhile. Leaving a level that had
// finished loading saves the current profile.
class bG_Level : public bV_Object
{
public:
    static constexpr const char* kName = "bg_level";
    static constexpr float kFadeTime = 0.4f;

    enum LoadingState : int
    {
        LoadingShown = 0,   // just built
        LoadingFadeOut = 1, // uncovering itself
        LevelRunning = 2,
        LoadingFadeIn = 3,  // covering itself before a switch
        LoadingCovered = 4, // ready to be switched away
    };

    // The start code sTrigger is Lua text; it runs in the next flush of deferred
    // script calls, with "bg_level" as sender.
    bG_Level(const std::string& sModule, const std::string& sTrigger);
    ~bG_Level() override;

    // Starts covering the level for a switch.
    void ShowLoading() { SetLoadingState(LoadingFadeIn); }
    bool IsReadyToSwitch() const { return m_iLoadingState == LoadingCovered; }
    bool IsLoading() const { return m_iLoadingState == LoadingShown || m_iLoadingState == LoadingFadeOut; }
    int GetLoadingState() const { return m_iLoadingState; }
    // The scale of the view the level's content is shown in: the level's own here.
    bV_Vec2 GetZoomScale() const { return bV_Vec2(GetScaleX(), GetScaleY()); }
    // The level's screenshot comes with the level's own view; this level takes none.
    void SaveScreenshot(bV_Render* pRender);

    void Process(const bV_FrameInfo& frameInfo) override;

private:
    void SetLoadingState(int iState);

    int m_iLoadingState = LoadingShown;
    float m_fFade = 1.0f;
    std::string m_sTrigger;
};
