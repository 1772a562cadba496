/*
 * Plays the timeline. Update counts down a per-frame time and advances the frame index by one,
 * loops back to the loop frame, or finishes on the last frame, then moves attached children to
 * their images. Draw places each entry of the current frame under the root state and the owner's
 * state. LoadGraphic fetches textures from the resource hub by image type, and UnloadGraphic drops
 * them. CurrentFrame guards every frame read, so an out-of-range index draws and moves nothing.
 */
#include "effects/anim/bV_AnimImpl_Flash.h"

#include "effects/anim/bV_Animation.h"
#include "platform/render/bV_Render.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_Texture.h"

bV_AnimImpl_Flash::bV_AnimImpl_Flash() = default;

bV_AnimImpl_Flash::~bV_AnimImpl_Flash() = default;

void bV_AnimImpl_Flash::SetProperties(const bV_DataTable& table)
{
    bV_AnimImpl::SetProperties(table);
    // The index is not checked here; an out-of-range one makes CurrentFrame return null, so
    // nothing is drawn.
    table.GetInt("frame", m_iFrame);
}

void bV_AnimImpl_Flash::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_AnimImpl::GetProperties(table, bFull);
    table.SetInt("frame", m_iFrame);
}

bool bV_AnimImpl_Flash::LoadBinary(bV_ByteReader& /*reader*/)
{
    // This timeline does not read binary data; the call returns false unconditionally.
    return false;
}

void bV_AnimImpl_Flash::LoadGraphic()
{
    bV_ResHub* pHub = GetResHub();
    // Without a hub no texture is fetched, and images keep whatever textures they held.
    if (!pHub)
        return;
    for (Image& image : m_vImages)
    {
        // An image of any other type gets no texture.
        if (image.type == "texture")
            image.texture = pHub->GetFileTexture(image.res);
        else if (image.type == "frametexture")
            image.texture = pHub->GetFrameTexture(image.res);
    }
}

void bV_AnimImpl_Flash::UnloadGraphic()
{
    for (Image& image : m_vImages)
        image.texture.reset();
}

const std::vector<bV_AnimImpl_Flash::Entry>* bV_AnimImpl_Flash::CurrentFrame() const
{
    if (m_iFrame < 0 || m_iFrame >= GetFrameCount())
        return nullptr;
    return &m_vFrames[static_cast<size_t>(m_iFrame)];
}

void bV_AnimImpl_Flash::Update(const bV_FrameInfo& frameInfo)
{
    if (!m_bPlaying)
        return;
    m_fTimeLeft -= frameInfo.dt;
    // The overshoot is kept when a frame time is added back. For example, with a frame time of
    // 0.1, 0.02 left and dt 0.05, the time left reaches -0.03, the frame steps, and 0.07 remains.
    if (m_fTimeLeft > 0.0f)
        return;
    // Compared before the step: a frame set to the largest int has no next one.
    if (m_iFrame >= -1 && m_iFrame < GetFrameCount() - 1)
    {
        ++m_iFrame;
        m_fTimeLeft += m_fFrameTime;
    }
    else if (m_iLoop == 1)
    {
        // The loop frame is not range-checked; an index outside the frames shows nothing.
        m_iFrame = m_iLoopFrame;
        m_fTimeLeft += m_fFrameTime;
    }
    else
    {
        // The last frame stays shown.
        m_iFrame = GetFrameCount() - 1;
        // With no frames this sets the index to -1, so nothing draws.
        FinishPlaying();
    }
    MoveBoundObjects();
}

// An attached child takes the image's position in the owner's space, not its
// rotation, scale, alpha or colour.
void bV_AnimImpl_Flash::MoveBoundObjects()
{
    const std::vector<Entry>* pFrame = CurrentFrame();
    if (!pFrame)
        return;
    for (const Entry& entry : *pFrame)
        if (bV_Object* pBound = m_vImages[entry.image].bound)
        {
            // The entry matrix goes under the root's matrix only; elements 12 and 13 carry the
            // resulting translation.
            const bV_Mat4 mPlaced = entry.state.worldMatrix * m_animState.worldMatrix;
            pBound->SetPosXY(mPlaced.m[12], mPlaced.m[13]);
        }
}

// Each entry under the timeline's own state under the owner's; blur and grayscale are
// not handed down.
void bV_AnimImpl_Flash::Draw(bV_Render* pRender, const bV_RenderState& state)
{
    const std::vector<Entry>* pFrame = CurrentFrame();
    if (!pFrame)
        return;
    for (const Entry& entry : *pFrame)
    {
        const Image& image = m_vImages[entry.image];
        const bV_RenderState& own = entry.state;
        bV_RenderState placed;
        placed.frame = own.frame;
        placed.blendmode = own.blendmode;
        // Alpha multiplies through three levels. For example, owner 0.5, root 1 and entry 0.8 give
        // 0.4.
        placed.alpha = state.alpha * m_animState.alpha * own.alpha;
        placed.colorR = m_animState.colorR * state.colorR * own.colorR;
        placed.colorG = m_animState.colorG * state.colorG * own.colorG;
        placed.colorB = m_animState.colorB * state.colorB * own.colorB;
        placed.worldMatrix = own.worldMatrix * m_animState.worldMatrix * state.worldMatrix;
        placed.drawoffX = image.w / 2.0f;
        placed.drawoffY = image.h / 2.0f;
        pRender->DrawTexture(image.texture, placed);
    }
}

void bV_AnimImpl_Flash::Play(const std::string& sFunction, const bV_DataScriptFunction& endTrigger)
{
    bV_AnimImpl::Play(sFunction, endTrigger);
    // The first frame then lasts one full frame time.
    m_fTimeLeft = m_fFrameTime;
    m_iFrame = 0;
}

void bV_AnimImpl_Flash::AttachChildToObj(const std::string& sChild, const std::string& sObjectId)
{
    // An unknown child name leaves every binding unchanged.
    bV_Object* pChild = m_pOwner->FindChild(sChild, false);
    if (!pChild)
        return;
    // Every image with this id binds the child, replacing any earlier binding.
    for (Image& image : m_vImages)
        if (image.id == sObjectId)
            image.bound = pChild;
}

void bV_AnimImpl_Flash::OnChildRemoved(bV_Object* pChild)
{
    // Clearing the pointer keeps later frame steps from moving a removed object.
    for (Image& image : m_vImages)
        if (image.bound == pChild)
            image.bound = nullptr;
}
