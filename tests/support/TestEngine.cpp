/*
 * Overrides the engine's display and render hooks so tests can make mode changes fail, count main
 * loop, release and quit calls, and swap in a renderer of their choice.
 */
#include "support/TestEngine.h"

#include "platform/render/bV_Render.h"

TestEngine::TestEngine() = default;

TestEngine::TestEngine(const std::string& sPublisherName, const std::string& sGameName)
{
    m_sPublisherName = sPublisherName;
    m_sGameName = sGameName;
}

TestEngine::~TestEngine()
{
    // Only a renderer that was never installed is deleted here; an installed one has moved to
    // m_pRender.
    delete m_pNextRender;
}

bool TestEngine::SetDisplayMode(const bV_DisplayMode& mode)
{
    // FailDisplayMode fails every mode, FailFullscreen only full-screen ones.
    if (m_bFailDisplayMode || (m_bFailFullscreen && mode.fullscreen))
        return false;
    return Brimvault::SetDisplayMode(mode);
}

bool TestEngine::ApplyDisplayMode(const bV_DisplayMode& mode)
{
    if (m_bFailFullscreen && mode.fullscreen)
        return false;
    return Brimvault::ApplyDisplayMode(mode);
}

void TestEngine::CreateRender()
{
    // With nothing queued by UseRender, the current renderer stays.
    if (!m_pNextRender)
        return;
    delete m_pRender;
    m_pRender = m_pNextRender;
    m_pNextRender = nullptr;
}

void TestEngine::UseRender(bV_Render* pRender)
{
    // A renderer queued earlier and not yet installed is deleted, so queuing nullptr cancels it.
    delete m_pNextRender;
    m_pNextRender = pRender;
}
