#pragma once

#include <ctime>
#include <string>

#include "core/math/bV_Vec2.h"
#include "core/messages/bV_Listener.h"
#include "interface/bG_CheatHighlight.h"
#include "interface/bG_Interface.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRef.h"
#include "zoom/bG_ZoomView.h"

class bV_Render;

// One running game level, the object "bg_level" under the application's root. It
// owns the zoom view "bg_level_internal" that holds the level's content, the
// interface, the cheat highlight and, while it loads or before a switch, the loading
// overlay "int_loading" (from the module "assets/shared/interface/int_loading").
// It starts the game's global table "bg_global" afresh, loads one module, queues
// the module's start code, uncovers itself over 0.4 s of update time and covers
// itself as long before the application switches it away. Leaving a level that had
// finished loading saves the current profile.
//
// On the message bus it pauses its content, answers whether it loads and whether
// an object was dropped onto another, and lets scripts allow the overlay to be seen.
// Key presses in a level played with the cheater profile are passed on to scripts
// and to the highlight; the level takes every input its children did not take.
class bG_Level : public bV_Object, public bV_ListenerBase
{
public:
    static constexpr const char* kName = "bg_level";
    static constexpr const char* kZoomViewName = "bg_level_internal";
    static constexpr const char* kLoadingModule = "assets/shared/interface/int_loading";
    static constexpr const char* kLoadingName = "int_loading";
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
    // The zoom view object's own scale, not its content's.
    bV_Vec2 GetZoomScale() const;
    void SetZoomViewInput(bool bOn);
    void SetLoadingState(int iState);
    void SetLoadingAlpha(float fAlpha);
    // Draws the scene at the layout's scale into a texture and writes it as a JPEG
    // file in the player's save folder; Event_Level_ScreenshotSaved follows once the
    // file is written.
    void SaveScreenshot(bV_Render* pRender);

    bG_ZoomView* GetZoomView() const { return m_pZoomView.Get(); }
    bG_Interface* GetInterface() const { return m_pInterface.Get(); }
    bG_CheatHighlight* GetHighlight() const { return m_pHighlight.Get(); }
    bV_Object* GetLoadingOverlay() const { return m_pLoading.Get(); }

    void Reset() override;
    void Process(const bV_FrameInfo& frameInfo) override;
    bool OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state) override;
    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override;

    // Whether the overlay may be seen at all (scripts allow it); false at start.
    static bool CanShowLoading() { return s_bCanShowLoading; }
    static void SetCanShowLoading(bool bOn) { s_bCanShowLoading = bOn; }
    // The first level of a run loads behind an overlay that stays transparent.
    static bool IsFirstLoad() { return s_bFirstLoad; }
    static void SetFirstLoad(bool bOn) { s_bFirstLoad = bOn; }

    // The screenshot's path below the save folder for a game name and a local time:
    // "screens_<name>_<yyyy>_<mm>_<dd>/<name>_<hh>_<mm>_<ss>.jpg", blanks removed from the name.
    static std::string ScreenshotPath(const std::string& sGameName, const std::tm& time);

private:
    void CreateParts();
    void LoadOverlay();
    void ShowOverlayUnderLevel();
    bool IsDescendantOf(const bV_Object* pAncestor);
    void TryApplyObj(bV_DataTable& payload) const;

    bV_ObjectPtr<bG_ZoomView> m_pZoomView;
    bV_ObjectRef m_pLoading;
    bV_ObjectPtr<bG_Interface> m_pInterface;
    bV_ObjectPtr<bG_CheatHighlight> m_pHighlight;
    int m_iLoadingState = LoadingShown;
    float m_fFade = 1.0f;
    std::string m_sTrigger;

    static inline bool s_bCanShowLoading = false;
    static inline bool s_bFirstLoad = true;
};
