// The curve-driven particle system's simulation: starting and stopping, the step of
// each emitter and of its particles, links that start sub-emitters, preprocessing and
// the snapshots that every start returns to.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "effects/particles/bV_ParticleMask.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"

namespace
{
using Rnd = bV_PartSysImpl_Rnd;

// Preprocessing steps at 24 frames per second.
constexpr float kPreprocessStep = 0.041666668f;
// Preprocessing never simulates more than this much of an emitter's life: a damaged
// file's huge preprocess_time must not hang loading (a float clock stops advancing
// somewhere above two million seconds).
constexpr int kMaxPreprocessSteps = 600 * 24;
// One emitter step makes at most this many particles: an emitter whose rate is out of
// all proportion (a lifetime of almost 0 makes it infinite) drops what it owes beyond.
constexpr int kMaxParticlesPerStep = 10000;
// A system never holds more live particles than this, its sub-emitters' included:
// emitters whose rates and lifetimes are out of all proportion drop what they owe beyond.
constexpr size_t kMaxLiveParticles = 65536;
// Nor more sub-emitters than this: an emitter that links to itself would otherwise
// multiply its sub-emitters with every generation of particles.
constexpr size_t kMaxSubEmitters = 1024;
// Preprocessing stops once it has stepped this many particles, however long the file
// asks it to run. An emitter's step evaluates all its curves and counts as many
// particle steps; making a sub-emitter copies every curve's keys, and letting it go
// frees them again.
constexpr size_t kMaxPreprocessWork = 2000000;
// These are the work units counted per active emitter per step and per sub-emitter made. They are
// added to the live-particle count after each preprocessing step.
constexpr size_t kEmitterStepWork = 16;
constexpr size_t kSubEmitterWork = 64;

// Uniform over [-d, d) in 10000 steps, in single precision; one rand() per call.
float Jitter(float fSpread)
{
    // For example, with d = 1: rand() % 10000 = 0 gives -1, 5000 gives 0, and 9999 gives 0.9998.
    return static_cast<float>(std::rand() % 10000) * (fSpread - (-fSpread)) / 10000.0f - fSpread;
}

// A point of [-fHalf, fHalf) in 10000 steps.
float Fan(float fHalf)
{
    // Uses the same formula as Jitter, with its own rand() call.
    return static_cast<float>(std::rand() % 10000) * (2.0f * fHalf) / 10000.0f - fHalf;
}

float Clamp01(float fValue)
{
    return std::clamp(fValue, 0.0f, 1.0f);
}

bool Contains(const std::vector<Rnd::SEmitter*>& vList, const Rnd::SEmitter* pEmitter)
{
    return std::find(vList.begin(), vList.end(), pEmitter) != vList.end();
}
} // namespace

// Does nothing while already playing. Every emitter's run state is reset, but only top-level
// emitters that are marked playing start active. The restore then puts preprocessed particles and
// timing back and may add emitters to the active or pending list.
void bV_PartSysImpl_Rnd::Start()
{
    if (m_bPlaying)
        return;
    m_bPlaying = true;
    m_fTime = 0.0f;
    m_bFirstDrawDone = false;
    ClearActiveEmitters();
    for (SEmitter& emitter : m_vEmitters)
    {
        emitter.ResetRun();
        if (emitter.level != 0)
            continue;
        emitter.active = emitter.playing;
        if (emitter.active)
            m_vActive.push_back(&emitter);
    }
    RestoreSnapshots();
}

// Setting the origin to 0 shifts the live particles back by the old origin. With bClear false the
// emitters stay listed: UpdateEmitter no longer emits, but Update still ages and moves the
// remaining particles.
void bV_PartSysImpl_Rnd::Stop(bool bClear)
{
    m_bPlaying = false;
    m_fTime = 0.0f;
    m_bFirstDrawDone = false;
    SetOrigin(0.0f, 0.0f);
    if (bClear)
        ClearActiveEmitters();
}

// A paused system or a zero step changes nothing, not even the clock. Sub-emitters spawned during
// the last frame join the active list first, so they step in this frame.
void bV_PartSysImpl_Rnd::Update(const bV_FrameInfo& frameInfo)
{
    const float fDt = frameInfo.dt;
    if (m_bPaused || fDt == 0.0f)
        return;
    m_vActive.insert(m_vActive.end(), m_vPending.begin(), m_vPending.end());
    m_vPending.clear();
    CountParticleRoom();
    // From version 1.3 on, a looping preprocessed emitter past its lifetime refreshes its snapshot
    // particles. Right after a wrap, loopTimer has just lost a lifetime and is below fDt, so this
    // happens on the step just after each wrap.
    const bool bWrapSnapshots = m_iVerMajor > 1 || (m_iVerMajor == 1 && m_iVerMinor >= 3);
    // Links only ever add to the pending list, so the active list holds still here.
    for (SEmitter* pEmitter : m_vActive)
    {
        UpdateEmitter(*pEmitter, fDt);
        UpdateParticles(*pEmitter, fDt);
        if (bWrapSnapshots && pEmitter->loop && pEmitter->preprocessTime > 0.0f &&
            pEmitter->age >= pEmitter->lifetime && fDt > pEmitter->loopTimer)
            SaveSnapshot(*pEmitter, true);
    }
    DropFinishedSubEmitters();
    m_fTime += fDt;
}

void bV_PartSysImpl_Rnd::UpdateEmitter(SEmitter& emitter, float fDt)
{
    // A life of no length has no normalised time and no emission rate.
    if (!m_bPlaying || !emitter.active || !(emitter.lifetime > 0.0f))
        return;
    const auto& curves = emitter.curves;
    emitter.age += fDt;
    emitter.loopTimer += fDt;
    bool bWrapped = false;
    // A non-looping emitter clamps its age and goes inactive, but it still finishes this step. A
    // looping emitter keeps aging, and loopTimer measures the time since the last wrap, so t can
    // pass 1. For example, with a lifetime of 2 and an age of 2.5, t is 1.25.
    if (emitter.age >= emitter.lifetime)
    {
        if (!emitter.loop)
        {
            emitter.age = emitter.lifetime;
            emitter.active = false;
        }
        else if (emitter.loopTimer >= emitter.lifetime)
        {
            bWrapped = true;
            emitter.loopTimer -= emitter.lifetime;
        }
    }
    const float t = emitter.age / emitter.lifetime;

    float fBaseX = 0.0f;
    float fBaseY = 0.0f;
    // The base is the followed particle's anchor, or else the fixed anchor, or else 0. Only
    // emitters without a parent add the system origin, because sub-emitter anchors come from
    // particle positions that already include it.
    if (emitter.follow)
    {
        fBaseX = emitter.follow->x;
        fBaseY = emitter.follow->y;
    }
    else if (emitter.anchored)
    {
        fBaseX = emitter.anchorX;
        fBaseY = emitter.anchorY;
    }
    if (!emitter.parent)
    {
        fBaseX += m_fOriginX;
        fBaseY += m_fOriginY;
    }
    const float fPosX = curves[PosX].Evaluate(t) + fBaseX;
    const float fPosY = curves[PosY].Evaluate(t) + fBaseY;

    // One spread value is shared by both axes, so the X and Y speeds get the same common jitter on
    // top of their own.
    const float fSpeedSpread = Jitter(emitter.deltas[EmitterSpeedDelta]);
    const float fAccelerationSpread = Jitter(emitter.deltas[EmitterAccelerationDelta]);
    const float fSpeedX = emitter.velocityX + curves[EmitterSpeedX].Evaluate(t) +
                          Jitter(curves[EmitterSpeedX].delta) + fSpeedSpread;
    // The velocity takes this step's acceleration only after the speed has been read, so the
    // acceleration shows from the next step on.
    emitter.velocityX += (curves[EmitterAccelerationX].Evaluate(t) + Jitter(curves[EmitterAccelerationX].delta) +
                          fAccelerationSpread) * fDt;
    const float fSpeedY = emitter.velocityY + curves[EmitterSpeedY].Evaluate(t) +
                          Jitter(curves[EmitterSpeedY].delta) + fSpeedSpread;
    emitter.velocityY += (curves[EmitterAccelerationY].Evaluate(t) + Jitter(curves[EmitterAccelerationY].delta) +
                          fAccelerationSpread) * fDt;

    const float fTheta =
        emitter.torsionAngle + curves[EmitterDirection].Evaluate(t) + Jitter(curves[EmitterDirection].delta);
    emitter.offsetX += fDt * std::cos(fTheta) * fSpeedX;
    // The sine term is negated, so a positive speed at angle pi/2 moves toward smaller y.
    emitter.offsetY += fDt * (std::sin(fTheta) * -fSpeedY);
    emitter.torsionAngle += (curves[EmitterTorsion].Evaluate(t) + Jitter(curves[EmitterTorsion].delta)) * fDt;

    const float fEmitterX = emitter.offsetX + fPosX;
    const float fEmitterY = emitter.offsetY + fPosY;
    const float fHalfX = curves[ScopeX].Evaluate(t);
    const float fHalfY = curves[ScopeY].Evaluate(t);

    // For example, with a delay of 0.1 and fDt of 0.04, steps one and two return here, at 0.04 and
    // 0.08. Step three reaches 0.12 and goes on, keeping the remainder of 0.02. An early return
    // also skips the links, although the emitter has already moved.
    emitter.delayAccumulator += fDt;
    const float fDelay = curves[Delay].Evaluate(t) + Jitter(curves[Delay].delta);
    if (fDelay > emitter.delayAccumulator)
        return;
    emitter.delayAccumulator -= fDelay;

    // The first step, and each wrap, owe one particle at once; the rate then covers the rest.
    float fCount = curves[PartCount].Evaluate(t);
    // The curve gives particles per lifetime. For example, with a count of 11, a lifetime of 2 and
    // fDt of 0.5, the first step, where age equals fDt, sets the accumulator to 1 + 10 * 0.5 / 2 =
    // 3.5. It emits 3 and keeps 0.5.
    if (fCount > 0.0f)
    {
        fCount = std::max(fCount - 1.0f, 0.0f);
        if (bWrapped || emitter.age == fDt)
            emitter.particleAccumulator = 1.0f;
    }
    emitter.particleAccumulator += (Jitter(curves[PartCount].delta) + fCount) * fDt / emitter.lifetime;
    if (emitter.particleAccumulator < 1.0f)
        return;

    for (SEmitterLink& link : emitter.links)
    {
        // For example, with a fraction of 0.5 and an accumulator of 3.5, trunc(1.75 + 0.5) = 2.
        // With none used or available, 2 become available.
        link.accumulator += emitter.particleAccumulator;
        // Counted in double and held within an int: a damaged file's fraction can owe
        // more particles than an int counts.
        const double dDue = std::trunc(static_cast<double>(link.fraction * link.accumulator + 0.5f)) - link.used -
                            link.available;
        if (dDue > 0.0)
            link.available +=
                static_cast<int>(std::min(dDue, static_cast<double>(std::numeric_limits<int>::max() - link.available)));
    }

    const float fLifetime = curves[PartLifetime].Evaluate(t);
    const float fDirection = curves[Direction].Evaluate(t);
    const float fHalfSpread = curves[Spread].Evaluate(t) * 0.5f;
    int iBudget = kMaxParticlesPerStep;
    // Emission stops at the per-step budget or when the system has no room left. Any debt still at
    // 1 or more is dropped below, so no backlog carries into the next step.
    while (emitter.particleAccumulator >= 1.0f && iBudget-- > 0 && m_uParticleRoom > 0)
    {
        EmitParticle(emitter, fEmitterX, fEmitterY, fHalfX, fHalfY, fLifetime, fDirection, fHalfSpread);
        emitter.particleAccumulator -= 1.0f;
        --m_uParticleRoom;
    }
    if (emitter.particleAccumulator >= 1.0f)
        emitter.particleAccumulator = 0.0f;
}

void bV_PartSysImpl_Rnd::EmitParticle(SEmitter& emitter, float fEmitterX, float fEmitterY, float fHalfX,
                                      float fHalfY, float fLifetime, float fDirection, float fHalfSpread)
{
    const auto& curves = emitter.curves;
    const auto& deltas = emitter.deltas;
    SParticle& p = emitter.particles.emplace_back();
    // Each particle samples its own spreads once at birth. StepParticle then adds them to the
    // curve values for its whole life.
    p.lifetime = Jitter(curves[PartLifetime].delta) + fLifetime;
    const float fFan = Fan(fHalfSpread);
    p.direction = fFan + Jitter(curves[Direction].delta) + fDirection;

    const float fSpeedSpread = Jitter(deltas[SpeedDelta]);
    p.speedXOffset = Jitter(curves[SpeedX].delta) + fSpeedSpread;
    p.speedYOffset = Jitter(curves[SpeedY].delta) + fSpeedSpread;
    const float fAccelerationSpread = Jitter(deltas[AccelerationDelta]);
    p.accelerationXOffset = Jitter(curves[AccelerationX].delta) + fAccelerationSpread;
    p.accelerationYOffset = Jitter(curves[AccelerationY].delta) + fAccelerationSpread;
    p.gravityOffset = Jitter(curves[Gravity].delta);
    const float fPosSpread = Jitter(deltas[PosDelta]);

    float fPlaceX = 0.0f;
    float fPlaceY = 0.0f;
    // With a mask, the particle is placed at an opaque mask point mapped through the mask's
    // matrix. If there is no texture or no point is found, the placement stays at 0,0 and
    // spawnedInMask is false.
    if (emitter.mask.present)
    {
        emitter.spawnedInMask = emitter.mask.texture && FindOpaqueMaskPoint(*emitter.mask.texture, fPlaceX, fPlaceY);
        if (emitter.spawnedInMask)
            emitter.mask.MapPoint(fPlaceX, fPlaceY);
    }
    else
    {
        const float fScopeSpread = Jitter(deltas[ScopeDelta]);
        fPlaceX = Fan(fHalfX);
        fPlaceX += Jitter(curves[ScopeX].delta) + fScopeSpread;
        fPlaceY = Fan(fHalfY);
        fPlaceY += Jitter(curves[ScopeY].delta) + fScopeSpread;
        emitter.spawnedInMask = false;
    }
    p.x = Jitter(curves[PosX].delta) + fEmitterX + fPosSpread + fPlaceX;
    p.y = Jitter(curves[PosY].delta) + fEmitterY + fPosSpread + fPlaceY;

    p.torsionOffset = Jitter(curves[Torsion].delta);
    const float fScaleSpread = Jitter(deltas[ScaleDelta]);
    p.scaleXOffset = Jitter(curves[ScaleX].delta) + fScaleSpread;
    p.scaleYOffset = Jitter(curves[ScaleY].delta) + fScaleSpread;
    p.angleOffset = Jitter(curves[Angle].delta);
    p.rotateSpeedOffset = Jitter(curves[RotateSpeed].delta);
    p.alphaOffset = Jitter(curves[Alpha].delta);
    p.colorROffset = Jitter(curves[ColorR].delta);
    p.colorGOffset = Jitter(curves[ColorG].delta);
    p.colorBOffset = Jitter(curves[ColorB].delta);
    // The spawn scale is captured at birth, so a later change to the system's spawn scale leaves
    // existing particles as they are.
    p.spawnScaleX = m_fSpawnScaleX;
    p.spawnScaleY = m_fSpawnScaleY;
}

void bV_PartSysImpl_Rnd::UpdateParticles(SEmitter& emitter, float fDt)
{
    const bool bTimed = emitter.lifetime > 0.0f;
    const float fEmitterT = bTimed ? emitter.age / emitter.lifetime : 0.0f;
    // fFraction is the fractional part of the emitter's normalised time. For example, a lifetime
    // of 2 and an age of 0.5 give 0.25, so with fDt of 0.5 a newborn particle starts at an age of
    // 0.25.
    const float fFraction = fEmitterT - std::floor(fEmitterT);
    std::vector<SParticle>& vParticles = emitter.particles;
    // Dead particles are squeezed out in one pass that keeps the order of the living.
    size_t uKept = 0;
    for (size_t i = 0; i < vParticles.size(); ++i)
    {
        SParticle& particle = vParticles[i];
        // A particle born in this step starts at the emitter's phase (a sub-step of its life).
        if (particle.age == 0.0f && emitter.active && bTimed &&
            (fDt > fFraction || (emitter.age - fDt == 0.0f && fFraction != fDt)))
            particle.age = fFraction;
        else
            particle.age += fDt;
        // A particle that dies fires its death links and is dropped. A living particle fires its
        // life links before it moves.
        if (particle.age >= particle.lifetime)
        {
            TriggerLinks(emitter, particle, LinkDeath);
            continue;
        }
        TriggerLinks(emitter, particle, LinkLife);
        StepParticle(emitter, particle, fDt);
        // The particle is moved only once a dead particle has opened a gap before it.
        if (uKept != i)
            vParticles[uKept] = std::move(particle);
        ++uKept;
    }
    vParticles.resize(uKept);
}

void bV_PartSysImpl_Rnd::StepParticle(const SEmitter& emitter, SParticle& p, float fDt)
{
    const auto& curves = emitter.curves;
    // t is the particle's age as a share of its own lifetime. The direction used to move is the
    // value from before this step's torsion.
    const float t = p.age / p.lifetime;
    const float fSpeedX = curves[SpeedX].Evaluate(t) + p.speedXOffset + p.accelerationVelocityX;
    p.accelerationVelocityX += (curves[AccelerationX].Evaluate(t) + p.accelerationXOffset) * fDt;
    const float fSpeedY = curves[SpeedY].Evaluate(t) + p.speedYOffset + p.accelerationVelocityY;
    p.accelerationVelocityY += (curves[AccelerationY].Evaluate(t) + p.accelerationYOffset) * fDt;
    const float fTheta = p.direction;
    p.direction += (curves[Torsion].Evaluate(t) + p.torsionOffset) * fDt;
    p.gravityVelocity += (curves[Gravity].Evaluate(t) + p.gravityOffset) * fDt;
    p.x += std::cos(fTheta) * fSpeedX * fDt;
    p.y += (p.gravityVelocity + std::sin(fTheta) * -fSpeedY) * fDt;
    p.scaleX = (curves[ScaleX].Evaluate(t) + p.scaleXOffset) * p.spawnScaleX;
    p.scaleY = (curves[ScaleY].Evaluate(t) + p.scaleYOffset) * p.spawnScaleY;
    p.rotation += (curves[RotateSpeed].Evaluate(t) + p.rotateSpeedOffset) * fDt;
    p.angle = curves[Angle].Evaluate(t) + p.angleOffset + p.rotation;
    // The alpha spread fades out over the particle's life.
    const float fFade = t > 0.0f ? p.alphaOffset * t : 0.0f;
    // For example, with an alpha offset of 0.2 at t = 0.75, only 0.2 - 0.15 = 0.05 of the spread
    // remains.
    p.alpha = Clamp01(curves[Alpha].Evaluate(t) + p.alphaOffset - fFade);
    p.red = Clamp01(curves[ColorR].Evaluate(t) + p.colorROffset);
    p.green = Clamp01(curves[ColorG].Evaluate(t) + p.colorGOffset);
    p.blue = Clamp01(curves[ColorB].Evaluate(t) + p.colorBOffset);
    // Updating the shared anchor moves every sub-emitter that follows this particle.
    if (p.follow)
    {
        p.follow->x = p.x;
        p.follow->y = p.y;
    }
}

void bV_PartSysImpl_Rnd::TriggerLinks(SEmitter& emitter, SParticle& particle, LinkMode mode)
{
    // A linked particle only repeats, in life mode, toward its stored target. nextLinkTime moves
    // by one period per call, so at most one sub-emitter is made per step.
    if (particle.linked)
    {
        if (mode != LinkLife || particle.age >= particle.lifetime || particle.linkPeriod == 0.0f ||
            particle.linkTarget < 0)
            return;
        if (particle.nextLinkTime + particle.linkPeriod <= particle.age && m_vClones.size() < kMaxSubEmitters)
        {
            particle.nextLinkTime += particle.linkPeriod;
            SEmitter& target = m_vEmitters[static_cast<size_t>(particle.linkTarget)];
            m_vPending.push_back(SpawnLinkedEmitter(target, particle, mode));
        }
        return;
    }
    const auto eligible = [&](const SEmitterLink& link) {
        return link.startupMode == mode && link.available != 0 &&
               (mode != LinkLife || link.startTime * particle.lifetime <= particle.age);
    };
    const int iCount = static_cast<int>(std::count_if(emitter.links.begin(), emitter.links.end(), eligible));
    if (iCount == 0)
        return;
    int iPick = 0;
    // The pick rounds a uniform value in [0, n-1), so the end links get half weight. With 3
    // eligible links, index 0 gets 25%, index 1 gets 50% and index 2 gets 25%.
    if (iCount > 1)
        iPick = static_cast<int>(static_cast<float>(std::rand() % 10000) * static_cast<float>(iCount - 1) / 10000.0f +
                                 0.5f);
    SEmitterLink* pLink = nullptr;
    for (SEmitterLink& link : emitter.links)
        if (eligible(link) && iPick-- == 0)
        {
            pLink = &link;
            break;
        }
    // A missing or non-playing target, or a full set of clones, leaves the particle unlinked and
    // the counters unchanged, so a later call can try again.
    SEmitter* pTarget = FindEmitter(pLink->index, pLink->name, false);
    if (!pTarget || !pTarget->playing || m_vClones.size() >= kMaxSubEmitters)
        return;
    particle.linked = true;
    // Only life links schedule repeats. They start at startTime times the particle's lifetime and
    // recur every periodTime times that lifetime, aimed at the target's index in m_vEmitters.
    if (pLink->startupMode == LinkLife)
    {
        particle.nextLinkTime = pLink->startTime * particle.lifetime;
        particle.linkPeriod = pLink->periodTime * particle.lifetime;
        particle.linkTarget = IndexOf(pTarget);
    }
    SEmitter* pSub = SpawnLinkedEmitter(*pTarget, particle, mode);
    --pLink->available;
    ++pLink->used;
    m_vPending.push_back(pSub);
}

bV_PartSysImpl_Rnd::SEmitter* bV_PartSysImpl_Rnd::SpawnLinkedEmitter(SEmitter& target, SParticle& particle,
                                                                      LinkMode mode)
{
    // The clone is owned by m_vClones, and the returned pointer stays valid until
    // ReleaseIdleClones frees it.
    std::unique_ptr<SEmitter> pSub(target.Clone());
    ++m_uSubEmittersMade;
    pSub->clone = true;
    // A particle that is dying cannot be followed: the sub-emitter takes its place once.
    if (target.posMode == 1 && mode == LinkLife)
    {
        if (!particle.follow)
            particle.follow = std::make_shared<SAnchor>();
        particle.follow->x = particle.x;
        particle.follow->y = particle.y;
        pSub->follow = particle.follow;
    }
    else if (target.posMode == 0 || target.posMode == 1)
    {
        pSub->anchored = true;
        pSub->anchorX = particle.x;
        pSub->anchorY = particle.y;
    }
    // The parent is the template emitter, not the emitter whose particle spawned this one.
    pSub->parent = &target;
    pSub->active = pSub->playing;
    m_vClones.push_back(std::move(pSub));
    return m_vClones.back().get();
}

void bV_PartSysImpl_Rnd::SetOrigin(float fX, float fY)
{
    if (fX == m_fOriginX && fY == m_fOriginY)
        return;
    // Particles already emitted by active emitters move with the origin by the difference between
    // the old and new origins.
    const float fDx = fX - m_fOriginX;
    const float fDy = fY - m_fOriginY;
    for (SEmitter* pEmitter : m_vActive)
        for (SParticle& particle : pEmitter->particles)
        {
            particle.x += fDx;
            particle.y += fDy;
        }
    m_fOriginX = fX;
    m_fOriginY = fY;
}

// Deactivating resets each emitter's link counters, motion and particles. The origin returns to 0
// without any shift, because the particles are gone, and clones no longer referenced are then
// freed.
void bV_PartSysImpl_Rnd::ClearActiveEmitters()
{
    for (SEmitter* pEmitter : m_vActive)
        DeactivateEmitter(*pEmitter);
    for (SEmitter* pEmitter : m_vPending)
        DeactivateEmitter(*pEmitter);
    m_vActive.clear();
    m_vPending.clear();
    m_fOriginX = 0.0f;
    m_fOriginY = 0.0f;
    ReleaseIdleClones();
}

void bV_PartSysImpl_Rnd::DeactivateEmitter(SEmitter& emitter)
{
    for (SEmitterLink& link : emitter.links)
    {
        link.accumulator = 0.0f;
        link.used = 0;
        link.available = 0;
    }
    emitter.offsetX = emitter.offsetY = 0.0f;
    emitter.velocityX = emitter.velocityY = 0.0f;
    emitter.particles.clear();
}

void bV_PartSysImpl_Rnd::ReleaseIdleClones()
{
    // A clone survives while the active list, the pending list or a snapshot points at it.
    std::set<const SEmitter*> held(m_vActive.begin(), m_vActive.end());
    held.insert(m_vPending.begin(), m_vPending.end());
    for (const auto& pSnapshot : m_vSnapshots)
        held.insert(pSnapshot->emitter);
    std::erase_if(m_vClones, [&held](const std::unique_ptr<SEmitter>& pClone) { return !held.count(pClone.get()); });
}

void bV_PartSysImpl_Rnd::CountParticleRoom()
{
    size_t uLive = 0;
    for (const SEmitter* pEmitter : m_vActive)
        uLive += pEmitter->particles.size();
    // The live count is capped first, so the room never wraps below zero.
    m_uParticleRoom = kMaxLiveParticles - std::min(uLive, kMaxLiveParticles);
}

void bV_PartSysImpl_Rnd::DropFinishedSubEmitters()
{
    // The early exits skip building the set and erasing when there is nothing to drop.
    if (m_vClones.empty())
        return;
    std::set<const SEmitter*> snapshotted;
    for (const auto& pSnapshot : m_vSnapshots)
        snapshotted.insert(pSnapshot->emitter);
    const auto finished = [&snapshotted](const SEmitter* pEmitter) {
        return pEmitter->clone && !pEmitter->active && pEmitter->particles.empty() && !snapshotted.count(pEmitter);
    };
    if (std::none_of(m_vActive.begin(), m_vActive.end(), finished))
        return;
    std::erase_if(m_vActive, finished);
    ReleaseIdleClones();
}

void bV_PartSysImpl_Rnd::Preprocess()
{
    ClearActiveEmitters();
    // Playing is forced on so that UpdateEmitter runs, and it is put back afterwards.
    const bool bWasPlaying = m_bPlaying;
    m_bPlaying = true;
    for (SEmitter& emitter : m_vEmitters)
    {
        if (emitter.level != 0)
            continue;
        emitter.active = emitter.playing;
        if (!emitter.active || !(emitter.preprocessTime > 0.0f))
            continue;
        emitter.particles.clear();
        emitter.age = 0.0f;
        emitter.particleAccumulator = 0.0f;
        m_vActive.push_back(&emitter);
    }
    // The first uCount entries are the top-level emitters. Sub-emitters are appended behind them,
    // and dropping removes only clones while keeping order, so the prefix holds still.
    const size_t uCount = m_vActive.size();
    float fClock = 0.0f;
    size_t uWork = 0;
    for (int iStep = 0; uCount > 0 && iStep < kMaxPreprocessSteps && uWork < kMaxPreprocessWork; ++iStep)
    {
        // The loop runs while any top-level emitter's preprocessTime exceeds the clock. A
        // preprocessTime of 1.0 gives roughly 24 steps.
        const bool bContinue = std::any_of(m_vActive.begin(), m_vActive.begin() + static_cast<long>(uCount),
                                           [fClock](const SEmitter* pEmitter) {
                                               return pEmitter->preprocessTime > 0.0f &&
                                                      pEmitter->preprocessTime > fClock;
                                           });
        fClock += kPreprocessStep;
        if (!bContinue)
            break;
        const size_t uMadeBefore = m_uSubEmittersMade;
        PreprocessStep(kPreprocessStep, fClock, uCount);
        DropFinishedSubEmitters();
        uWork += kEmitterStepWork * m_vActive.size() + kSubEmitterWork * (m_uSubEmittersMade - uMadeBefore) +
                 (kMaxLiveParticles - m_uParticleRoom);
    }
    m_bPlaying = bWasPlaying;
    // Embedded systems keep no snapshots of their preprocessing.
    if (uCount > 0 && !m_bEmbedded)
        SaveSnapshots();
}

void bV_PartSysImpl_Rnd::PreprocessStep(float fDt, float fClock, size_t uCount)
{
    m_vActive.insert(m_vActive.end(), m_vPending.begin(), m_vPending.end());
    m_vPending.clear();
    CountParticleRoom();
    for (size_t i = 0; i < m_vActive.size(); ++i)
    {
        SEmitter& emitter = *m_vActive[i];
        const float fOwn = emitter.preprocessTime;
        // An emitter already past its own time plus one step is skipped. Sub-emitters, behind
        // uCount, run as long as their chain top's preprocessTime allows. If the top cannot be
        // found, the rest of this step is abandoned.
        if (fOwn > 0.0f && emitter.age >= fOwn + fDt)
            continue;
        float fUntil = fOwn + fDt;
        if (i >= uCount)
        {
            const SEmitter* pTop = FindChainTop(emitter);
            if (!pTop)
                return;
            fUntil = pTop->preprocessTime + fDt;
        }
        if (fClock < fUntil)
        {
            UpdateEmitter(emitter, fDt);
            UpdateParticles(emitter, fDt);
        }
    }
}

const bV_PartSysImpl_Rnd::SEmitter* bV_PartSysImpl_Rnd::FindChainTop(const SEmitter& emitter) const
{
    // The chain above a sub-emitter runs through the emitter list; links between
    // emitters can close it into a circle, which the walk must not follow for ever.
    const SEmitter* pTop = &emitter;
    // The walk is capped at one more step than there are emitters, and its end is then resolved by
    // index and name into m_vEmitters.
    for (size_t uSteps = 0; pTop->parent && uSteps <= m_vEmitters.size(); ++uSteps)
        pTop = pTop->parent;
    const int iAt = FindEmitterIndex(pTop->index, pTop->name, false);
    return iAt >= 0 ? &m_vEmitters[static_cast<size_t>(iAt)] : nullptr;
}

void bV_PartSysImpl_Rnd::SaveSnapshots()
{
    // Active emitters are restored as active and pending ones as pending.
    m_vSnapshots.clear();
    for (SEmitter* pEmitter : m_vActive)
        SaveSnapshot(*pEmitter, true);
    for (SEmitter* pEmitter : m_vPending)
        SaveSnapshot(*pEmitter, false);
    ReleaseIdleClones();
}

void bV_PartSysImpl_Rnd::SaveSnapshot(SEmitter& emitter, bool bWasActive)
{
    const auto it = std::find_if(m_vSnapshots.begin(), m_vSnapshots.end(),
                                 [&emitter](const auto& pSnapshot) { return pSnapshot->emitter == &emitter; });
    SEmitterSnapshot* pSnapshot = it != m_vSnapshots.end() ? it->get() : nullptr;
    // An existing snapshot takes only the new particles and keeps the timing it first captured.
    if (pSnapshot)
    {
        pSnapshot->particles = emitter.particles;
    }
    else
    {
        pSnapshot = m_vSnapshots.emplace_back(std::make_unique<SEmitterSnapshot>()).get();
        pSnapshot->wasActive = bWasActive;
        pSnapshot->emitter = &emitter;
        pSnapshot->particleAccumulator = emitter.particleAccumulator;
        pSnapshot->age = emitter.age;
        pSnapshot->delayAccumulator = emitter.delayAccumulator;
        pSnapshot->particles = emitter.particles;
    }
    // Particles are stored as if the origin were 0. Start clears the origin before restoring, so
    // they return to the same place relative to it.
    if (m_fOriginX == 0.0f && m_fOriginY == 0.0f)
        return;
    for (SParticle& particle : pSnapshot->particles)
    {
        particle.x -= m_fOriginX;
        particle.y -= m_fOriginY;
    }
}

void bV_PartSysImpl_Rnd::RestoreSnapshots()
{
    for (const auto& pSnapshot : m_vSnapshots)
    {
        // The offsets, velocities and links stay as ResetRun left them. The list check keeps an
        // emitter that Start already listed from being listed twice.
        SEmitter& emitter = *pSnapshot->emitter;
        emitter.particles = pSnapshot->particles;
        emitter.particleAccumulator = pSnapshot->particleAccumulator;
        emitter.age = pSnapshot->age;
        emitter.delayAccumulator = pSnapshot->delayAccumulator;
        std::vector<SEmitter*>& vList = pSnapshot->wasActive ? m_vActive : m_vPending;
        if (!Contains(vList, &emitter))
            vList.push_back(&emitter);
    }
}
