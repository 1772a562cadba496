#pragma once

#include <string>

#include "core/messages/bV_Listener.h"
#include "effects/particles/bV_ParticleSystem.h"

// The game's object type "partsys_gm": a particle system that runs and draws only
// while its "game_mode" is at least the game mode that scripts announce with
// Command_Interface_UpdateGameMode {mode}; above it, the effect stands still unseen.
class bG_ParticleSystemGm : public bV_ParticleSystem, public bV_ListenerBase
{
public:
    bG_ParticleSystemGm();
    ~bG_ParticleSystemGm() override;

    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    std::string GetTypeName() const override { return "partsys_gm"; }
    void Reset() override;
    void Process(const bV_FrameInfo& frameInfo) override;
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;

    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override;

private:
    bool IsRunning() const { return m_iGameMode >= m_iCurrentMode; }

    int m_iGameMode = 0;
    int m_iCurrentMode = 0;
};
