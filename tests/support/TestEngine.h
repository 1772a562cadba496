#pragma once

#include <string>

#include "platform/engine/Brimvault.h"

// A Brimvault without a window or a device, for tests that need the engine object
// (its names, listener lists and frame timing). The main loop returns at once; a
// renderer handed to UseRender is installed by the next CreateRender.
class TestEngine : public Brimvault
{
public:
    TestEngine();
    TestEngine(const std::string& sPublisherName, const std::string& sGameName);
    ~TestEngine() override;

    bool SetDisplayMode(const bV_DisplayMode& mode) override;
    bool ApplyDisplayMode(const bV_DisplayMode& mode) override;
    void RunMainLoop() override { ++m_iMainLoopRuns; }
    void CreateRender() override;
    void ReleaseRender() override { ++m_iReleaseRenderCalls; }
    // The desktop is as large as the test says (0 x 0 until it does).
    bV_Vec3 GetDesktopSize() override { return m_vDesktopSize; }
    void Quit() override { ++m_iQuitCalls; }

    // Takes ownership; the engine owns it once CreateRender has installed it.
    void UseRender(bV_Render* pRender);
    void FailDisplayMode(bool bFail) { m_bFailDisplayMode = bFail; }
    // Only full-screen modes fail, at the start and at later changes: the display
    // system has no full screen to give.
    void FailFullscreen(bool bFail) { m_bFailFullscreen = bFail; }
    void SetPublisherName(const std::string& sName) { m_sPublisherName = sName; }
    void SetDesktopSize(float fWidth, float fHeight) { m_vDesktopSize = bV_Vec3(fWidth, fHeight, 0.0f); }

    int GetMainLoopRuns() const { return m_iMainLoopRuns; }
    int GetReleaseRenderCalls() const { return m_iReleaseRenderCalls; }
    int GetQuitCalls() const { return m_iQuitCalls; }
    float GetFixedDt() const { return m_fFixedDt; }

private:
    bV_Render* m_pNextRender = nullptr;
    bool m_bFailDisplayMode = false;
    bool m_bFailFullscreen = false;
    int m_iMainLoopRuns = 0;
    int m_iReleaseRenderCalls = 0;
    int m_iQuitCalls = 0;
    bV_Vec3 m_vDesktopSize;
};
