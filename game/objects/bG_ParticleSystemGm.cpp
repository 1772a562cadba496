/*
 * Gates a particle system on the game mode. The object's "game_mode" is compared with the last
 * mode heard through Command_Interface_UpdateGameMode, and while it is lower, Process and DrawSelf
 * skip the base. The subscription is made on Command_InitializeListener and dropped on
 * Command_DestroyListener.
 */
#include "objects/bG_ParticleSystemGm.h"

#include "core/messages/bV_EngineMessages.h"
#include "messages/bG_GameMessages.h"

bG_ParticleSystemGm::bG_ParticleSystemGm()
{
    // Reset sets both modes to 0, so the system runs until a higher mode is announced.
    Reset();
    Initialize();
}

bG_ParticleSystemGm::~bG_ParticleSystemGm()
{
    Destroy();
}

void bG_ParticleSystemGm::SetProperties(const bV_DataTable& table)
{
    bV_ParticleSystem::SetProperties(table);
    table.GetInt("game_mode", m_iGameMode);
}

void bG_ParticleSystemGm::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_ParticleSystem::GetProperties(table, bFull);
    table.SetInt("game_mode", m_iGameMode);
}

void bG_ParticleSystemGm::Reset()
{
    bV_ParticleSystem::Reset();
    m_iGameMode = 0;
    m_iCurrentMode = 0;
}

void bG_ParticleSystemGm::Process(const bV_FrameInfo& frameInfo)
{
    // For example, with "game_mode" 1 and mode 2 announced, 1 < 2, so the particles neither move
    // nor draw.
    if (IsRunning())
        bV_ParticleSystem::Process(frameInfo);
}

void bG_ParticleSystemGm::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    if (IsRunning())
        bV_ParticleSystem::DrawSelf(pRender, state);
}

void bG_ParticleSystemGm::OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload)
{
    if (pId == &Command_InitializeListener)
        Subscribe(Command_Interface_UpdateGameMode);
    else if (pId == &Command_DestroyListener)
        Unsubscribe(Command_Interface_UpdateGameMode);
    else if (pId == &Command_Interface_UpdateGameMode && pPayload)
        pPayload->GetInt("mode", m_iCurrentMode);
}
