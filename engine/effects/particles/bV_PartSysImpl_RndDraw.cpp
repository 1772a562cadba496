// The curve-driven particle system's textures and drawing: each emitter's particles
// become textured quads in one vertex list and one draw.

#include <algorithm>
#include <cmath>

#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "platform/render/bV_Render.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_Texture.h"

namespace
{
using Rnd = bV_PartSysImpl_Rnd;

// Shared by every curve-driven system; used only inside one Draw at a time. It keeps
// its room from frame to frame, so drawing does not allocate once it is large enough.
bV_VertexList& ScratchList()
{
    static bV_VertexList s_list;
    return s_list;
}

// A running emitter stands for the list emitter it was cloned from (by index, or by
// name when the index is negative).
bool Matches(const Rnd::SEmitter& listed, const Rnd::SEmitter& running)
{
    return listed.index >= 0 ? running.index == listed.index : running.name == listed.name;
}
} // namespace

std::string bV_PartSysImpl_Rnd::TexturePath(const std::string& sRes) const
{
    std::string sPath = sRes;
    std::replace(sPath.begin(), sPath.end(), '\\', '/');
    if (sPath.rfind("assets/", 0) != 0)
        sPath = m_sResFolder + sPath;
    return sPath;
}

void bV_PartSysImpl_Rnd::LoadGraphic()
{
    if (m_pOwner && !m_pOwner->GetRes().empty())
    {
        std::string sRes = m_pOwner->GetRes();
        std::replace(sRes.begin(), sRes.end(), '\\', '/');
        const size_t uSlash = sRes.rfind('/');
        m_sResFolder = uSlash == std::string::npos ? std::string() : sRes.substr(0, uSlash + 1);
    }
    bV_ResHub* pHub = GetResHub();
    for (SEmitter& emitter : m_vEmitters)
    {
        if (pHub && !emitter.res.empty())
            emitter.texture = pHub->GetTexture(TexturePath(emitter.res));
        if (pHub && emitter.mask.present && !emitter.mask.res.empty())
            emitter.mask.texture = pHub->GetTexture(TexturePath(emitter.mask.res));
    }
    // Sub-emitters, running or kept for the next start, share their list emitter's textures.
    for (const SEmitter& listed : m_vEmitters)
        for (const auto& pClone : m_vClones)
        {
            if (!Matches(listed, *pClone))
                continue;
            pClone->texture = listed.texture;
            if (listed.mask.present)
                pClone->mask.texture = listed.mask.texture;
        }
    if (m_vSnapshots.empty() || !NeedsPreprocessAfterTextures())
        return;
    Preprocess();
    if (!m_bEmbedded && m_bPlaying)
    {
        Stop(true);
        Start();
    }
}

// Preprocessing ran before the textures were there: it must run again when the spawn
// scale changes what it made, or when a mask could not place the particles.
bool bV_PartSysImpl_Rnd::NeedsPreprocessAfterTextures() const
{
    const bool bScaled = m_fSpawnScaleX != 1.0f || m_fSpawnScaleY != 1.0f;
    for (const SEmitter& listed : m_vEmitters)
    {
        const bool bPreprocessed = listed.preprocessTime > 0.0f;
        if (bPreprocessed && bScaled && listed.texture)
            return true;
        if (!listed.mask.texture)
            continue;
        if (bPreprocessed && !listed.spawnedInMask)
            return true;
        for (const SEmitter* pRunning : m_vActive)
        {
            if (!pRunning->clone || !Matches(listed, *pRunning) || pRunning->particles.empty() ||
                pRunning->spawnedInMask)
                continue;
            const SEmitter* pTop = FindChainTop(*pRunning);
            if (pTop && pTop->preprocessTime > 0.0f)
                return true;
        }
    }
    return false;
}

void bV_PartSysImpl_Rnd::UnloadGraphic()
{
    for (SEmitter& emitter : m_vEmitters)
    {
        emitter.texture.reset();
        emitter.mask.texture.reset();
    }
    for (const auto& pClone : m_vClones)
    {
        pClone->texture.reset();
        pClone->mask.texture.reset();
    }
}

void bV_PartSysImpl_Rnd::Draw(bV_Render& render, const bV_RenderState& state)
{
    // A free system leaves its particles in the world and only moves where new ones are born.
    if (m_bFree)
    {
        const float fX = state.worldMatrix.m[12];
        const float fY = state.worldMatrix.m[13];
        if (!m_bFirstDrawDone)
        {
            SetOrigin(fX, fY);
            m_bFirstDrawDone = true;
        }
        else
        {
            m_fOriginX = fX;
            m_fOriginY = fY;
        }
    }
    for (const SEmitter* pEmitter : m_vActive)
        DrawEmitter(render, state, *pEmitter);
}

void bV_PartSysImpl_Rnd::DrawEmitter(bV_Render& render, const bV_RenderState& state, const SEmitter& emitter)
{
    if (!emitter.texture || emitter.particles.empty() || !emitter.texture->GetDeviceTexture(emitter.frameIndex))
        return;
    bV_RenderState drawState = state;
    drawState.frame = emitter.frameIndex;
    drawState.blendmode = emitter.blendmode;
    const bV_Rect rect = emitter.texture->GetFrameRect(emitter.frameIndex);
    const bV_Rect uv = emitter.texture->GetFrameUV(emitter.frameIndex);
    const float fX0 = rect.x;
    const float fX1 = rect.x + rect.w;
    const float fY0 = rect.y;
    const float fY1 = rect.y + rect.h;
    const float fU0 = uv.x;
    const float fU1 = uv.x + uv.w;
    const float fV0 = uv.y;
    const float fV1 = uv.y + uv.h;
    const float* w = state.worldMatrix.m;
    bV_VertexList& vertices = ScratchList();
    for (const SParticle& p : emitter.particles)
    {
        const float fAlpha = p.alpha * state.alpha;
        if (fAlpha < 0.0001f)
            continue;
        // Scale, then rotation, then translation, as bV_Mat4::Compose builds it, and the
        // world matrix after it unless the particles live in the world already.
        const float fCos = std::cos(p.angle);
        const float fSin = std::sin(p.angle);
        float m0 = p.scaleX * fCos;
        float m1 = -p.scaleX * fSin;
        float m4 = p.scaleY * fSin;
        float m5 = p.scaleY * fCos;
        float m12 = p.x;
        float m13 = p.y;
        if (!m_bFree)
        {
            const float a0 = m0 * w[0] + m1 * w[4];
            const float a1 = m0 * w[1] + m1 * w[5];
            const float a4 = m4 * w[0] + m5 * w[4];
            const float a5 = m4 * w[1] + m5 * w[5];
            const float a12 = m12 * w[0] + m13 * w[4] + w[12];
            const float a13 = m12 * w[1] + m13 * w[5] + w[13];
            m0 = a0;
            m1 = a1;
            m4 = a4;
            m5 = a5;
            m12 = a12;
            m13 = a13;
        }
        const float fR = p.red * state.colorR;
        const float fG = p.green * state.colorG;
        const float fB = p.blue * state.colorB;
        const auto corner = [&](float fX, float fY, float fU, float fV) {
            vertices.AddVertex(m0 * fX + m4 * fY + m12, m1 * fX + m5 * fY + m13, fU, fV, fR, fG, fB, fAlpha);
        };
        corner(fX0, fY0, fU0, fV0);
        corner(fX1, fY0, fU1, fV0);
        corner(fX0, fY1, fU0, fV1);
        corner(fX1, fY0, fU1, fV0);
        corner(fX0, fY1, fU0, fV1);
        corner(fX1, fY1, fU1, fV1);
    }
    if (vertices.GetVertexCount() > 0)
        render.DrawVertexList(emitter.texture, vertices, drawState);
    vertices.Clear();
}
