#include "bG_SampleScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/math/bV_RenderState.h"
#include "platform/render/bV_Render.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_Texture.h"

namespace
{
struct Item
{
    int iFrame;
    float fX; // logical position of the frame's origin
    float fY;
    float fTurnsPerSecond;
};

// The atlas row on the hill; frame 10 is the button's alias.
constexpr Item kItems[] = {
    {0, 200.0f, 690.0f, 0.0f},  // diamond
    {1, 360.0f, 690.0f, 0.0f},  // coin
    {2, 520.0f, 690.0f, 0.1f},  // star
    {3, 680.0f, 690.0f, 0.0f},  // ring
    {10, 840.0f, 690.0f, 0.0f}, // button
};

constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;
} // namespace

void bG_SampleScene::Load()
{
    bV_ResHub* pHub = GetResHub();
    if (!pHub)
        return;
    m_pBackground = pHub->GetFileTexture("assets/textures/background");
    m_pItems = pHub->GetFrameTexture("assets/textures/items");
}

void bG_SampleScene::Release()
{
    m_pBackground.reset();
    m_pItems.reset();
}

// Only the fraction of the last 100 seconds matters to the turning star, and a small
// time keeps its angle precise however long the game runs.
void bG_SampleScene::Advance(float fDt)
{
    m_fTime = std::fmod(m_fTime + fDt, 100.0f);
}

void bG_SampleScene::Draw(bV_Render* pRender) const
{
    const bV_Mat4 mScreen = LogicalToScreen(pRender);
    bV_RenderState state;
    if (m_pBackground)
    {
        // A plain texture is centred on its origin.
        state.worldMatrix.Compose(kLogicalWidth / 2.0f, kLogicalHeight / 2.0f, 0.0f, 1.0f, 1.0f);
        state.worldMatrix.MultiplyInPlace(mScreen);
        pRender->DrawTexture(m_pBackground, state);
    }
    if (!m_pItems)
        return;
    for (const Item& item : kItems)
    {
        state.frame = item.iFrame;
        state.worldMatrix.Compose(item.fX, item.fY, std::fmod(m_fTime * item.fTurnsPerSecond, 1.0f) * kFullTurn,
                                  1.0f, 1.0f);
        state.worldMatrix.MultiplyInPlace(mScreen);
        pRender->DrawTexture(m_pItems, state);
    }
}

bV_Mat4 bG_SampleScene::LogicalToScreen(const bV_Render* pRender)
{
    const float fWidth = pRender->GetScreenWidth();
    const float fHeight = pRender->GetScreenHeight();
    const float fScale = std::min(fWidth / kLogicalWidth, fHeight / kLogicalHeight);
    bV_Mat4 mScreen;
    mScreen.Compose((fWidth - kLogicalWidth * fScale) / 2.0f, (fHeight - kLogicalHeight * fScale) / 2.0f, 0.0f,
                    fScale, fScale);
    return mScreen;
}
