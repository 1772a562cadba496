#pragma once

#include <string>

#include "effects/particles/bV_ParticleSystem.h"

// The game's object type "partsys_pm": a particle system that runs and draws only
// while the player's "performance" setting is off, so slow machines are spared it.
class bG_ParticleSystemPm : public bV_ParticleSystem
{
public:
    std::string GetTypeName() const override { return "partsys_pm"; }
    void Process(const bV_FrameInfo& frameInfo) override;
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;
};
