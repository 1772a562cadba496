/*
 * Runs the parametric particle system: LoadXml turns each "emit" element into an STeskEmitter,
 * converting frame counts to seconds, degrees to radians and 0..255 colours to 0..1, then calls
 * Start, which resets the burst timers and runs the preprocessing updates. Each Update first fires
 * due bursts through UpdateBursts while playing; SpawnParticle takes each new particle from
 * TeskParticlePool and sets it up. MoveParticles then advances every live particle by dt measured
 * in 1/60 s frames and gives dead ones back to the pool. Each emitter's vector holds pool
 * pointers, and ClearParticles and MoveParticles are where they are given back. Draw writes six
 * vertices per particle into the shared m_vertices and draws each textured emitter in one call.
 */
#include "effects/particles/bV_PartSysImpl_Tesk.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <tinyxml2.h>

#include "core/log/bV_Log.h"
#include "core/values/bV_NumberText.h"
#include "platform/render/bV_Render.h"
#include "platform/texture/bV_Texture.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "effects/particles/bV_PartSysTextures.h"

namespace
{
// File times count 1/60 s frames; the factor the files were made with is kept.
constexpr float kFrameSeconds = 0.017f;
constexpr float kDegToRad = 3.141592f / 180.0f;
// Length of the frame that per-frame speeds and factors refer to.
constexpr float kMotionFrame = 0.01667f;
// Each preprocessing update advances 0.17 s, so kMaxPreprocessUpdates allows 3600 × 0.17 = 612 s.
constexpr float kPreprocessDt = 0.17f;
// More particles than any effect needs in one burst: a count beyond it is a slip in
// the file, and is held here rather than exhausting memory (or, past 2^24, never
// counting down).
constexpr int kMaxBurst = 65536;
// Nor does a system hold more live particles than a burst makes: bursts that come
// faster than their particles die make no more once it is full.
constexpr std::size_t kMaxLiveParticles = 65536;
// Preprocessing runs at most about ten minutes of the effect, and stops sooner once it
// has made and moved this many particles, whatever the file asks for.
constexpr int kMaxPreprocessUpdates = 3600;
// Sums, over preprocessing updates, the live particles after each update plus those made in it.
constexpr std::size_t kMaxPreprocessWork = 2000000;

// Uniform over [-d, d); draws even for a spread of 0, so that every spawn uses the
// same number of draws.
float Jitter(float fSpread)
{
    // rand() % 10000 gives 0..9999, scaled to the 2d width and shifted down by d. Example, d = 5:
    // 0 gives -5 and 9999 gives 4.999. A negative d gives the mirrored range.
    return static_cast<float>(std::rand() % 10000) * (fSpread - (-fSpread)) / 10000.0f - fSpread;
}

// 0..1; also turns a NaN from a zero lifetime into 0.
float Unit(float fValue)
{
    // Comparisons with NaN are false, so NaN falls to 0; 1.3 gives 1 and -0.2 gives 0.
    return fValue > 0.0f ? (fValue < 1.0f ? fValue : 1.0f) : 0.0f;
}

// A missing attribute reads as 0.
float Float(const tinyxml2::XMLElement* pElement, const char* sName)
{
    const char* sText = pElement->Attribute(sName);
    return sText ? static_cast<float>(TextToDouble(sText)) : 0.0f;
}

int Int(const tinyxml2::XMLElement* pElement, const char* sName, int iDefault = 0)
{
    const char* sText = pElement->Attribute(sName);
    // iDefault applies only when the attribute is absent; present text always goes through
    // TextToInt.
    return sText ? TextToInt(sText) : iDefault;
}

STeskEmitter ReadEmitter(const tinyxml2::XMLElement* e)
{
    STeskEmitter t;
    // Example: lifetime 60 gives 60 × 0.017 = 1.02 s.
    t.lifetime = Float(e, "lifetime") * kFrameSeconds;
    t.lifetimeDelta = Float(e, "lifetime_delta") * kFrameSeconds;
    t.delay = Float(e, "delay") * kFrameSeconds;
    t.delayDelta = Float(e, "delay_delta") * kFrameSeconds;
    t.delayInit = Float(e, "delay_init") * kFrameSeconds;
    // Counts, speeds, gravity and factors are stored as read; only times, angles and colours are
    // converted.
    t.bornCount = Float(e, "born_count");
    t.bornCountDelta = Float(e, "born_count_delta");
    t.gflag = Int(e, "gflag");
    t.course = Int(e, "course");
    t.posX = Float(e, "pos_x");
    t.posY = Float(e, "pos_y");
    t.posXDelta = Float(e, "pos_x_delta");
    t.posYDelta = Float(e, "pos_y_delta");
    t.speedX = Float(e, "speed_x");
    t.speedY = Float(e, "speed_y");
    t.speedXDelta = Float(e, "speed_x_delta");
    t.speedYDelta = Float(e, "speed_y_delta");
    t.speedXf = Float(e, "speed_xf");
    t.speedYf = Float(e, "speed_yf");
    t.grav = Float(e, "grav");
    t.gravf = Float(e, "gravf");
    // Example: 90 degrees gives about 1.5708.
    t.grotate = Float(e, "grotate") * kDegToRad;
    t.grotateDelta = Float(e, "grotate_delta") * kDegToRad;
    t.grotateSpeed = Float(e, "grotate_speed") * kDegToRad;
    t.grotateSpeedDelta = Float(e, "grotate_speed_delta") * kDegToRad;
    t.grotatef = Float(e, "grotatef");
    t.scaleMode = Int(e, "scale_mode");
    t.scaleX = Float(e, "scale_x");
    t.scaleY = Float(e, "scale_y");
    t.scaleXDelta = Float(e, "scale_x_delta");
    t.scaleYDelta = Float(e, "scale_y_delta");
    t.scaleXSpeed = Float(e, "scale_x_speed");
    t.scaleYSpeed = Float(e, "scale_y_speed");
    t.scaleXSpeedDelta = Float(e, "scale_x_speed_delta");
    t.scaleYSpeedDelta = Float(e, "scale_y_speed_delta");
    t.scaleXf = Float(e, "scale_xf");
    t.scaleYf = Float(e, "scale_yf");
    t.rotate = Float(e, "rotate") * kDegToRad;
    t.rotateDelta = Float(e, "rotate_delta") * kDegToRad;
    t.rotateSpeed = Float(e, "rotate_speed") * kDegToRad;
    t.rotateSpeedDelta = Float(e, "rotate_speed_delta") * kDegToRad;
    t.rotatef = Float(e, "rotatef");
    t.alpha = Float(e, "alpha");
    t.alphaDelta = Float(e, "alpha_delta");
    t.alphaSpeed = Float(e, "alpha_speed");
    t.alphaSpeedDelta = Float(e, "alpha_speed_delta");
    t.alphaPeak = Float(e, "alpha_peak");
    t.alphaMode = Int(e, "alpha_mode");
    // Example: 255 gives 1.0 and 128 about 0.502.
    t.red = Float(e, "color_r") / 255.0f;
    t.redDelta = Float(e, "color_r_delta") / 255.0f;
    t.redSpeed = Float(e, "color_r_speed") / 255.0f;
    t.redSpeedDelta = Float(e, "color_r_speed_delta") / 255.0f;
    t.green = Float(e, "color_g") / 255.0f;
    t.greenDelta = Float(e, "color_g_delta") / 255.0f;
    t.greenSpeed = Float(e, "color_g_speed") / 255.0f;
    t.greenSpeedDelta = Float(e, "color_g_speed_delta") / 255.0f;
    t.blue = Float(e, "color_b") / 255.0f;
    t.blueDelta = Float(e, "color_b_delta") / 255.0f;
    t.blueSpeed = Float(e, "color_b_speed") / 255.0f;
    t.blueSpeedDelta = Float(e, "color_b_speed_delta") / 255.0f;
    t.blend = Int(e, "blend");
    t.free = Int(e, "free") == 1;
    t.preproc = Int(e, "preproc");
    // Absent means -1; Start also treats 0 as no end.
    t.autooff = Int(e, "autooff", -1);
    if (const char* sRes = e->Attribute("res"))
        t.res = sRes;
    // Any nonzero mode makes the Y shrink factor follow X's, matching the shared scale speeds set
    // in SpawnParticle.
    if (t.scaleMode != 0)
        t.scaleYf = t.scaleXf;
    return t;
}

// Whole particles of a burst: at least one, at most kMaxBurst.
int BurstSize(float fCount)
{
    // The negated test sends NaN and anything below 1 to one particle. Examples: 0.4 gives 1, 3.7
    // gives 3, 1e9 gives kMaxBurst.
    if (!(fCount >= 1.0f))
        return 1;
    return fCount < static_cast<float>(kMaxBurst) ? static_cast<int>(fCount) : kMaxBurst;
}

// The object's own transform, as if it had no parent.
bV_Mat4 OwnMatrix(bV_Object& object)
{
    bV_RenderState own;
    return object.ComputeRenderState(own, bV_RenderState(), 0).worldMatrix;
}
} // namespace

bV_PartSysImpl_Tesk::bV_PartSysImpl_Tesk() = default;

bV_PartSysImpl_Tesk::~bV_PartSysImpl_Tesk()
{
    // Particles go back to the pool before the textures are released.
    Stop(true);
    UnloadGraphic();
}

bool bV_PartSysImpl_Tesk::LoadBinary(bV_ByteReader&)
{
    // The binary form is not supported; loading it always fails.
    return false;
}

bool bV_PartSysImpl_Tesk::LoadXml(const tinyxml2::XMLElement* pRoot)
{
    for (const auto* pEmit = pRoot->FirstChildElement("emit"); pEmit; pEmit = pEmit->NextSiblingElement("emit"))
    {
        // The reference stays valid until the next emplace_back, which only happens in the next
        // pass of the loop.
        const STeskEmitter& emitter = m_vEmitters.emplace_back(ReadEmitter(pEmit));
        // Jitter stays within ±|delta|, so this is the largest count a burst can ask for. The
        // negated test also logs NaN. The log only warns; BurstSize still caps every burst.
        const float fMost = emitter.bornCount + std::fabs(emitter.bornCountDelta);
        if (!(fMost <= static_cast<float>(kMaxBurst)))
            Log("Error: a parametric particle emitter asks for up to %g particles a burst; a burst makes at most %d.",
                static_cast<double>(fMost), kMaxBurst);
    }
    // Start does nothing if m_bPlaying is already set.
    Start();
    return true;
}

void bV_PartSysImpl_Tesk::LoadGraphic()
{
    LoadFileTextures(m_vEmitters);
}

void bV_PartSysImpl_Tesk::UnloadGraphic()
{
    ReleaseTextures(m_vEmitters);
}

void bV_PartSysImpl_Tesk::ClearParticles(STeskEmitter& emitter)
{
    for (STeskParticle* pParticle : emitter.particles)
        TeskParticlePool::Give(pParticle);
    emitter.particles.clear();
}

void bV_PartSysImpl_Tesk::Start()
{
    // A call while playing does not restart anything; Stop must come first.
    if (m_bPlaying)
        return;
    m_bPlaying = true;
    for (STeskEmitter& emitter : m_vEmitters)
    {
        ClearParticles(emitter);
        // The first burst comes delayInit seconds after Start.
        emitter.burstTimer = emitter.delayInit;
        // Example: autooff 3 fires three bursts and then stops that emitter; 0 and -1 both mean no
        // end.
        emitter.remainingBursts = emitter.autooff == 0 ? -1 : emitter.autooff;
    }
    if (m_vEmitters.empty())
        return;
    const bV_FrameInfo preprocessFrame(kPreprocessDt, kPreprocessDt, 0.0f);
    std::size_t uWork = 0;
    // Only the first emitter's preproc is used. The loop stops after 3600 updates, or once the
    // work reaches 2000000: with about 1000 particles per update, that is near 2000 updates.
    for (int i = 0; i < std::min(m_vEmitters.front().preproc, kMaxPreprocessUpdates) && uWork < kMaxPreprocessWork;
         ++i)
    {
        const std::size_t uSpawnedBefore = m_uSpawned;
        Update(preprocessFrame);
        // The spawned difference also counts particles that died in the same update that made
        // them.
        uWork += static_cast<std::size_t>(GetParticleCount()) + (m_uSpawned - uSpawnedBefore);
    }
}

void bV_PartSysImpl_Tesk::Stop(bool bClear)
{
    // Only bursts stop; Update keeps moving the particles that exist until they die, unless bClear
    // removes them.
    m_bPlaying = false;
    if (!bClear)
        return;
    for (STeskEmitter& emitter : m_vEmitters)
        ClearParticles(emitter);
}

int bV_PartSysImpl_Tesk::GetParticleCount() const
{
    std::size_t uCount = 0;
    for (const STeskEmitter& emitter : m_vEmitters)
        uCount += emitter.particles.size();
    return static_cast<int>(uCount);
}

void bV_PartSysImpl_Tesk::Update(const bV_FrameInfo& frameInfo)
{
    // A pause freezes both bursting and motion.
    if (m_bPaused)
        return;
    if (m_bPlaying)
        UpdateBursts(frameInfo.dt);
    for (STeskEmitter& emitter : m_vEmitters)
        MoveParticles(emitter, frameInfo.dt);
}

void bV_PartSysImpl_Tesk::UpdateBursts(float fDt)
{
    // One room budget is shared by all emitters in this call. Example: 65000 live particles leave
    // room for 536 new ones in total.
    std::size_t uRoom = kMaxLiveParticles - std::min(static_cast<std::size_t>(GetParticleCount()), kMaxLiveParticles);
    bool bAllDone = true;
    for (STeskEmitter& emitter : m_vEmitters)
    {
        if (emitter.remainingBursts == 0)
            continue;
        // The timer is reset rather than carried over, so overshoot is lost and each emitter fires
        // at most one burst per update. Example: delay 0.1 s with dt 0.17 s still fires once per
        // update.
        emitter.burstTimer -= fDt;
        if (emitter.burstTimer <= 0.0f)
        {
            emitter.burstTimer = emitter.delay + Jitter(emitter.delayDelta);
            // Particles that do not fit in the room are dropped, not deferred to a later update.
            for (int i = BurstSize(emitter.bornCount + Jitter(emitter.bornCountDelta)); i > 0 && uRoom > 0; --i, --uRoom)
                SpawnParticle(emitter);
            // -1 stays -1, so an endless emitter never counts as done.
            if (emitter.remainingBursts >= 0)
                --emitter.remainingBursts;
        }
        if (emitter.remainingBursts != 0)
            bAllDone = false;
    }
    // Also true when there are no emitters; one endless emitter keeps the system playing.
    if (bAllDone)
        m_bPlaying = false;
}

void bV_PartSysImpl_Tesk::SpawnParticle(STeskEmitter& e)
{
    STeskParticle& p = *TeskParticlePool::Take();
    ++m_uSpawned;
    float fMaskX = 0.0f;
    float fMaskY = 0.0f;
    // The mask offsets start at 0 and are added to the position after SampleMaskObject has run.
    SampleMaskObject(fMaskX, fMaskY);
    p.x = e.posX + fMaskX + Jitter(e.posXDelta);
    p.y = e.posY + fMaskY + Jitter(e.posYDelta);
    // The owner's own translation is added once at spawn, so a free emitter's particles stay in
    // the owner's parent space, which DrawEmitter uses for them.
    if (e.free && m_pOwner && !GetMaskObject())
    {
        const bV_Mat4 mOwn = OwnMatrix(*m_pOwner);
        p.x += mOwn.m[12];
        p.y += mOwn.m[13];
    }
    p.speedX = e.speedX + Jitter(e.speedXDelta);
    p.speedY = e.speedY + Jitter(e.speedYDelta);

    p.scaleX = e.scaleX + Jitter(e.scaleXDelta);
    p.scaleY = e.scaleY + Jitter(e.scaleYDelta);
    // Kept apart so that mode 2 can give the Y speed the same random offset.
    const float fScaleSpeedOffset = Jitter(e.scaleXSpeedDelta);
    p.scaleXSpeed = e.scaleXSpeed + fScaleSpeedOffset;
    // The Y spread is drawn in every mode, so each spawn takes the same number of random draws.
    // Mode 1 then copies X exactly; mode 2 shares only the speed offset.
    p.scaleYSpeed = e.scaleYSpeed + Jitter(e.scaleYSpeedDelta);
    if (e.scaleMode == 1)
    {
        p.scaleY = p.scaleX;
        p.scaleYSpeed = p.scaleXSpeed;
    }
    else if (e.scaleMode == 2)
    {
        p.scaleYSpeed = e.scaleYSpeed + fScaleSpeedOffset;
    }

    p.gravity = e.grav;
    p.grotate = e.grotate + Jitter(e.grotateDelta);
    p.grotateSpeed = e.grotateSpeed + Jitter(e.grotateSpeedDelta);
    p.rotate = e.rotate + Jitter(e.rotateDelta);
    p.angle = p.rotate;
    p.rotateSpeed = e.rotateSpeed + Jitter(e.rotateSpeedDelta);

    // A large spread can give a lifetime of 0 or less; such a particle dies in its first move.
    p.lifetime = e.lifetime + Jitter(e.lifetimeDelta);
    p.age = 0.0f;
    p.alpha = e.alpha + Jitter(e.alphaDelta);
    p.alphaSpeed = e.alphaSpeed + Jitter(e.alphaSpeedDelta);
    p.startAlpha = p.alpha;
    // Example, mode 1: alpha 1 with a lifetime of 1.02 s gives 1.02 / 0.017 = 60, so a speed of
    // -1/60 per frame.
    if (e.alphaMode == 1)
        p.alphaSpeed = -(p.alpha / (p.lifetime / kFrameSeconds));
    else if (e.alphaMode == 2)
        p.alphaSpeed = (1.0f - p.alpha) / (p.lifetime / kFrameSeconds);

    p.red = e.red + Jitter(e.redDelta);
    p.redSpeed = e.redSpeed + Jitter(e.redSpeedDelta);
    p.green = e.green + Jitter(e.greenDelta);
    p.greenSpeed = e.greenSpeed + Jitter(e.greenSpeedDelta);
    p.blue = e.blue + Jitter(e.blueDelta);
    p.blueSpeed = e.blueSpeed + Jitter(e.blueSpeedDelta);
    e.particles.push_back(&p);
}

// Speeds and factors are per 1/60 s frame; a frame of another length applies them
// in proportion, the factors as powers, so the motion does not depend on the frame rate.
void bV_PartSysImpl_Tesk::MoveParticles(STeskEmitter& e, float fDt)
{
    // Example: dt 0.0333 is about 2 frames, so a factor of 0.9 acts as about 0.81. A factor left
    // at 0 gives pow 0 for any positive dt, which zeroes that speed after the first move.
    const float fFrames = fDt / kMotionFrame;
    const float fSpeedXf = std::pow(e.speedXf, fFrames);
    const float fSpeedYf = std::pow(e.speedYf, fFrames);
    const float fGravf = std::pow(e.gravf, fFrames);
    const float fScaleXf = std::pow(e.scaleXf, fFrames);
    const float fScaleYf = std::pow(e.scaleYf, fFrames);
    const float fGrotatef = std::pow(e.grotatef, fFrames);
    const float fRotatef = std::pow(e.rotatef, fFrames);
    std::size_t uKept = 0;
    for (STeskParticle* pParticle : e.particles)
    {
        STeskParticle& p = *pParticle;
        if (e.gflag == 1)
        {
            // With gflag 1, grotate sets the direction: x follows its sine and y its cosine.
            p.x += p.speedX * std::sin(p.grotate) * fFrames;
            p.y += std::cos(p.grotate) * p.speedY * fFrames;
        }
        else
        {
            p.x += p.speedX * fFrames;
            p.y += p.speedY * fFrames;
        }
        p.speedX *= fSpeedXf;
        p.speedY *= fSpeedYf;
        // Gravity moves y directly, apart from speedY, and decays by its own factor.
        p.y += p.gravity * fFrames;
        p.gravity *= fGravf;
        p.scaleX += p.scaleXSpeed * fFrames;
        p.scaleY += p.scaleYSpeed * fFrames;
        p.scaleXSpeed *= fScaleXf;
        p.scaleYSpeed *= fScaleYf;
        p.grotate += p.grotateSpeed * fFrames;
        p.grotateSpeed *= fGrotatef;
        p.rotate += p.rotateSpeed * fFrames;
        p.rotateSpeed *= fRotatef;
        // With course 1 the sprite turns with the direction of travel.
        p.angle = e.course == 1 ? p.rotate - (3.141592f - p.grotate) : p.rotate;
        if (e.alphaPeak == 0.0f)
        {
            p.alpha += p.alphaSpeed * fFrames;
        }
        else
        {
            // Rises from 0 to the start alpha at the peak, then falls to 0 at the end of life.
            const float fPeak = p.lifetime * e.alphaPeak / 100.0f;
            if (fPeak > p.age)
                p.alpha = p.startAlpha * p.age / fPeak;
            else
                p.alpha = p.startAlpha + (p.age - fPeak) * (0.0f - p.startAlpha) / (p.lifetime - fPeak);
        }
        p.red += p.redSpeed * fFrames;
        p.green += p.greenSpeed * fFrames;
        p.blue += p.blueSpeed * fFrames;
        // The clamp runs after every change, so a speed that pushes a value past a bound just
        // holds it there.
        p.alpha = Unit(p.alpha);
        p.red = Unit(p.red);
        p.green = Unit(p.green);
        p.blue = Unit(p.blue);
        // Age advances after the move, so a particle still moves in the update in which it dies.
        p.age += fDt;
        // Dead particles go back to the pool; survivors are packed to the front in order, and the
        // resize below trims the rest.
        if (p.age >= p.lifetime)
            TeskParticlePool::Give(pParticle);
        else
            e.particles[uKept++] = pParticle;
    }
    e.particles.resize(uKept);
}

void bV_PartSysImpl_Tesk::Draw(bV_Render& render, const bV_RenderState& state)
{
    for (const STeskEmitter& emitter : m_vEmitters)
        if (emitter.texture && !emitter.particles.empty())
            DrawEmitter(render, state, emitter);
}

void bV_PartSysImpl_Tesk::DrawEmitter(bV_Render& render, const bV_RenderState& state, const STeskEmitter& e)
{
    bV_RenderState drawState = state;
    // The emitter's blend replaces the blend mode of the incoming state.
    drawState.blendmode = e.blend;
    const bV_Texture& texture = *e.texture;
    // One frame of the texture, from state.frame, serves every particle.
    const bV_Rect rect = texture.GetFrameRect(state.frame);
    const bV_Rect uv = texture.GetFrameUV(state.frame);
    const float x0 = rect.x, x1 = rect.x + rect.w, y0 = rect.y, y1 = rect.y + rect.h;
    const float u0 = uv.x, u1 = uv.x + uv.w, v0 = uv.y, v1 = uv.y + uv.h;
    // A free emitter's particles were placed in the space of the owner's parent.
    bV_Mat4 mWorld = state.worldMatrix;
    if (e.free && m_pOwner)
        mWorld = m_pOwner->GetParent() ? m_pOwner->GetParent()->GetWorldMatrix() : bV_Mat4();
    // The one vertex list is refilled for each emitter and drawn before the next emitter.
    m_vertices.Clear();
    for (const STeskParticle* pParticle : e.particles)
    {
        const STeskParticle& p = *pParticle;
        bV_Mat4 mParticle;
        mParticle.Compose(p.x, p.y, p.angle, p.scaleX, p.scaleY);
        const bV_Mat4 m = mParticle * mWorld;
        // Particle colour and alpha are tinted by the incoming state.
        const float r = p.red * state.colorR, g = p.green * state.colorG, b = p.blue * state.colorB;
        const float a = p.alpha * state.alpha;
        auto corner = [&](float cx, float cy, float u, float v) {
            // Applies the 2D part of m: elements 0, 4 and 12 give x; 1, 5 and 13 give y.
            m_vertices.AddVertex(m.m[0] * cx + m.m[4] * cy + m.m[12], m.m[1] * cx + m.m[5] * cy + m.m[13], u, v, r, g,
                                 b, a);
        };
        // Two triangles share the x1,y0 to x0,y1 diagonal, six vertices per particle.
        corner(x0, y0, u0, v0);
        corner(x1, y0, u1, v0);
        corner(x0, y1, u0, v1);
        corner(x1, y0, u1, v0);
        corner(x0, y1, u0, v1);
        corner(x1, y1, u1, v1);
    }
    render.DrawVertexList(e.texture, m_vertices, drawState);
}
