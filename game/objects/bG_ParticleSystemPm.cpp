#include "objects/bG_ParticleSystemPm.h"

#include "settings/bG_Settings.h"

namespace
{
// Without player settings (a tool, a test) the effect runs.
bool IsWanted()
{
    const bG_Settings* pSettings = GetSettings();
    return !pSettings || pSettings->GetPerformance() == 0;
}
} // namespace

void bG_ParticleSystemPm::Process(const bV_FrameInfo& frameInfo)
{
    if (IsWanted())
        bV_ParticleSystem::Process(frameInfo);
}

void bG_ParticleSystemPm::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    if (IsWanted())
        bV_ParticleSystem::DrawSelf(pRender, state);
}
