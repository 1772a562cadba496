/*
 * Plays flip-book functions for a bV_Animation owner over one atlas texture. LoadXml parses a
 * bV_FrameAnimRes and shares it through the hub when there is one. SetResource then copies the
 * functions and fixes the texture path under the owner's folder, and LoadGraphic fetches the
 * texture from that path. Play selects a function. Update counts m_fTimeLeft down and steps
 * m_iPosition. SetFrame writes the atlas frame into the owner's render state, m_iShownFrame and
 * the input rect, and Draw shows m_iShownFrame with, for cross-fading functions, the next frame
 * fading in over it.
 */
#include "effects/anim/bV_AnimImpl_Frame.h"

#include <algorithm>

#include "effects/anim/bV_Animation.h"
#include "platform/render/bV_Render.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_Texture.h"

bV_AnimImpl_Frame::bV_AnimImpl_Frame() = default;

bV_AnimImpl_Frame::~bV_AnimImpl_Frame() = default;

void bV_AnimImpl_Frame::SetProperties(const bV_DataTable& table)
{
    int iFrame = 0;
    // Only a table holding "frame" changes the frame, and it does so before the base keys are
    // applied.
    if (table.GetInt("frame", iFrame))
        SetFrame(iFrame);
    bV_AnimImpl::SetProperties(table);
}

void bV_AnimImpl_Frame::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_AnimImpl::GetProperties(table, bFull);
    // This is m_iShownFrame, not the owner's render-state frame; the two differ after Stop, which
    // resets only the shown frame.
    table.SetInt("frame", m_iShownFrame);
}

void bV_AnimImpl_Frame::SetResource(std::shared_ptr<bV_Resource> pResource)
{
    // A resource of another kind leaves m_pResource null but keeps the functions and texture path
    // already held.
    m_pResource = std::dynamic_pointer_cast<bV_FrameAnimRes>(pResource);
    if (!m_pResource)
        return;
    // A vector assignment copies, so this player's functions no longer follow the shared resource.
    m_vFunctions = m_pResource->m_vFunctions;
    // LoadGraphic reads this path, so only a resource set before the graphics load changes the
    // texture.
    m_sTexturePath = OwnerFolder() + m_pResource->m_sFrameTexture;
}

bool bV_AnimImpl_Frame::LoadBinary(bV_ByteReader& /*reader*/)
{
    return false;
}

void bV_AnimImpl_Frame::LoadXml(const tinyxml2::XMLDocument& document)
{
    // The parsed object goes to the hub's Add under the owner's res plus the suffix, or, without a
    // hub, into a shared_ptr made here; m_pOwner must be set when a hub exists.
    auto* pParsed = new bV_FrameAnimRes();
    pParsed->ParseXml(document);
    bV_ResHub* pHub = GetResHub();
    std::shared_ptr<bV_Resource> pShared =
        pHub ? pHub->Add(m_pOwner->GetRes() + kAnimResourceSuffix, pParsed) : std::shared_ptr<bV_Resource>(pParsed);
    // A null result from the hub leaves the player without functions or texture path.
    if (pShared)
        SetResource(pShared);
}

std::shared_ptr<bV_Texture> bV_AnimImpl_Frame::GetTexture()
{
    return m_pTexture;
}

void bV_AnimImpl_Frame::LoadGraphic()
{
    bV_ResHub* pHub = GetResHub();
    // Without a hub the texture is null: Draw passes null to the renderer and GetDrawRect gives an
    // empty rect.
    m_pTexture = pHub ? pHub->GetFrameTexture(m_sTexturePath) : nullptr;
    // The owner's frame is used, which after Stop may differ from m_iShownFrame.
    FitInputRect(m_pOwner->GetRenderState().frame);
}

void bV_AnimImpl_Frame::UnloadGraphic()
{
    m_pTexture.reset();
}

const bV_AnimImpl_Frame::Function* bV_AnimImpl_Frame::PlayableFunction() const
{
    // m_iFunction is -1 before any Play and after Stop.
    if (m_iFunction < 0 || m_iFunction >= static_cast<int>(m_vFunctions.size()))
        return nullptr;
    const Function& function = m_vFunctions[static_cast<size_t>(m_iFunction)];
    return function.frames.empty() ? nullptr : &function;
}

void bV_AnimImpl_Frame::Update(const bV_FrameInfo& frameInfo)
{
    const Function* pFunction = m_bPlaying ? PlayableFunction() : nullptr;
    if (!pFunction)
        return;
    m_fTimeLeft -= frameInfo.dt;
    if (m_fTimeLeft > 0.0f)
        return;
    const int iCount = static_cast<int>(pFunction->frames.size());
    // With 3 frames, position 2 wraps to 0 when looping; otherwise playing finishes on position 2.
    if (m_iPosition + 1 < iCount)
        ++m_iPosition;
    else if (pFunction->loop)
        m_iPosition = 0;
    else
    {
        // The last frame stays shown.
        FinishPlaying();
        return;
    }
    // The overshoot is carried into the next frame's time.
    m_fTimeLeft += pFunction->frameTime;
    SetFrame(pFunction->frames[static_cast<size_t>(m_iPosition)]);
}

// The frame shown, then, while a cross-fading function plays, the next frame over it,
// fading in across the frame time so that it is opaque when the step comes.
void bV_AnimImpl_Frame::Draw(bV_Render* pRender, const bV_RenderState& state)
{
    bV_RenderState frameState = state;
    frameState.frame = m_iShownFrame;
    pRender->DrawTexture(m_pTexture, frameState);

    const Function* pFunction = m_bPlaying ? PlayableFunction() : nullptr;
    // A zero frame time would divide by zero in the alpha below.
    if (!pFunction || !pFunction->crossFade || pFunction->frameTime <= 0.0f)
        return;
    int iNext = m_iPosition + 1;
    if (iNext >= static_cast<int>(pFunction->frames.size()))
    {
        if (!pFunction->loop)
            return;
        iNext = 0;
    }
    frameState.frame = pFunction->frames[static_cast<size_t>(iNext)];
    // With frameTime 0.2 and 0.05 left, the next frame draws at 0.75 of state.alpha; the clamp
    // keeps alpha at or below state.alpha.
    frameState.alpha = state.alpha * (1.0f - std::max(m_fTimeLeft, 0.0f) / pFunction->frameTime);
    pRender->DrawTexture(m_pTexture, frameState);
}

void bV_AnimImpl_Frame::Play(const std::string& sFunction, const bV_DataScriptFunction& endTrigger)
{
    // The base Play runs even when no function has the name.
    bV_AnimImpl::Play(sFunction, endTrigger);
    const auto it = std::find_if(m_vFunctions.begin(), m_vFunctions.end(),
                                 [&sFunction](const Function& function) { return function.name == sFunction; });
    if (it == m_vFunctions.end())
        return;
    m_iFunction = static_cast<int>(it - m_vFunctions.begin());
    m_fTimeLeft = it->frameTime;
    m_iPosition = 0;
    // A function without frames keeps the current frame shown, and PlayableFunction then makes
    // Update and the cross-fade do nothing.
    if (!it->frames.empty())
        SetFrame(it->frames.front());
}

// The owner's own frame stays: only the shown frame goes back to the first of the atlas.
void bV_AnimImpl_Frame::Stop()
{
    m_bPlaying = false;
    m_iShownFrame = 0;
    m_iFunction = -1;
}

void bV_AnimImpl_Frame::SetFrame(int iFrame)
{
    // The owner's frame is what GetDrawRect and LoadGraphic read back.
    m_pOwner->RenderStateRef().frame = iFrame;
    m_iShownFrame = iFrame;
    FitInputRect(iFrame);
}

void bV_AnimImpl_Frame::FitInputRect(int iFrame)
{
    // Without a texture nothing is fitted; LoadGraphic fits the owner's frame once the texture
    // arrives.
    if (m_pTexture && !m_pOwner->IsInputRectEnabled())
        m_pOwner->SetInputRect(m_pTexture->GetFrameRect(iFrame));
}

bV_Rect bV_AnimImpl_Frame::GetDrawRect()
{
    return m_pTexture ? m_pTexture->GetFrameRect(m_pOwner->GetRenderState().frame) : bV_Rect();
}
