#include "level/bG_Level.h"

#include <algorithm>

#include "core/script/bV_ScriptHub.h"
#include "profiles/bG_ProfileManager.h"
#include "scene/module/bV_Module.h"

bG_Level::bG_Level(const std::string& sModule, const std::string& sTrigger)
    : bV_Object(kName), m_sTrigger(sTrigger)
{
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    if (pHub)
        pHub->SetGlobal(bV_DataTable(), "bg_global");
    SetLoadingState(LoadingShown);
    LoadModule(sModule);
    if (pHub)
        pHub->CallFunction(pHub->CompileFunction(m_sTrigger), kName, true);
}

// A level left while it was still loading has not run: there is nothing of it to keep.
bG_Level::~bG_Level()
{
    if (IsLoading())
        return;
    if (bG_ProfileManager* pProfiles = GetProfileManager())
        pProfiles->SaveProfile();
}

void bG_Level::SaveScreenshot(bV_Render* /*pRender*/) {}

void bG_Level::Process(const bV_FrameInfo& frameInfo)
{
    bV_Object::Process(frameInfo);
    switch (m_iLoadingState)
    {
    case LoadingShown:
        SetLoadingState(LoadingFadeOut);
        break;
    case LoadingFadeOut:
    case LoadingFadeIn:
        m_fFade = std::max(0.0f, m_fFade - frameInfo.dt / kFadeTime);
        if (m_fFade == 0.0f)
            SetLoadingState(m_iLoadingState == LoadingFadeOut ? LevelRunning : LoadingCovered);
        break;
    default:
        break;
    }
}

// The level takes input only while it runs.
void bG_Level::SetLoadingState(int iState)
{
    m_iLoadingState = iState;
    m_fFade = 1.0f;
    if (iState == LoadingShown || iState == LoadingFadeIn)
        SetInput(false);
    else if (iState == LevelRunning)
        SetInput(true);
}
