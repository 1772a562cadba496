#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/particles/bV_PartSysImpl.h"
#include "effects/particles/bV_TeskParticlePool.h"
#include "platform/render/bV_VertexList.h"

class bV_Texture;

// One emitter of a parametric system: a flat list of numbers read from one XML
// element. Each particle property starts at a value plus a random spread and changes
// every 1/60 s frame by a speed that is itself multiplied by a per-frame factor.
// Times are stored in seconds, angles in radians, colours on a 0..1 scale.
struct STeskEmitter
{
    std::vector<STeskParticle*> particles;
    std::shared_ptr<bV_Texture> texture;
    float burstTimer = 0.0f;
    int remainingBursts = -1;

    float lifetime = 0.0f, lifetimeDelta = 0.0f;
    float delay = 0.0f, delayDelta = 0.0f, delayInit = 0.0f;
    float bornCount = 0.0f, bornCountDelta = 0.0f;
    int gflag = 0;
    int course = 0;
    bool free = false;
    float posX = 0.0f, posY = 0.0f, posXDelta = 0.0f, posYDelta = 0.0f;
    float speedX = 0.0f, speedY = 0.0f, speedXDelta = 0.0f, speedYDelta = 0.0f;
    float speedXf = 0.0f, speedYf = 0.0f;
    float grav = 0.0f, gravf = 0.0f;
    float grotate = 0.0f, grotateDelta = 0.0f, grotateSpeed = 0.0f, grotateSpeedDelta = 0.0f;
    float grotatef = 0.0f;
    int scaleMode = 0;
    float scaleX = 0.0f, scaleY = 0.0f, scaleXDelta = 0.0f, scaleYDelta = 0.0f;
    float scaleXSpeed = 0.0f, scaleYSpeed = 0.0f, scaleXSpeedDelta = 0.0f, scaleYSpeedDelta = 0.0f;
    float scaleXf = 0.0f, scaleYf = 0.0f;
    float rotate = 0.0f, rotateDelta = 0.0f, rotateSpeed = 0.0f, rotateSpeedDelta = 0.0f;
    float rotatef = 0.0f;
    float alpha = 0.0f, alphaDelta = 0.0f, alphaSpeed = 0.0f, alphaSpeedDelta = 0.0f;
    // Percent of the life at which the particle is most opaque; 0 for a steady fade.
    float alphaPeak = 0.0f;
    int alphaMode = 0;
    float red = 0.0f, redDelta = 0.0f, redSpeed = 0.0f, redSpeedDelta = 0.0f;
    float green = 0.0f, greenDelta = 0.0f, greenSpeed = 0.0f, greenSpeedDelta = 0.0f;
    float blue = 0.0f, blueDelta = 0.0f, blueSpeed = 0.0f, blueSpeedDelta = 0.0f;
    // Updates of 0.17 s run by Start before the first frame (read from the first emitter).
    int preproc = 0;
    // Bursts before the emitter is done; -1 (or 0 in the file) for no end.
    int autooff = -1;
    int blend = 0;
    std::string res;
};

// The parametric particle system ("ps" with "type" = "tesk"): emitters fire bursts
// of particles at intervals, and the particles move by their speeds and factors.
class bV_PartSysImpl_Tesk : public bV_PartSysImpl
{
public:
    bV_PartSysImpl_Tesk();
    // Stops with clear, releases the textures and gives the particles back.
    ~bV_PartSysImpl_Tesk() override;

    bool LoadBinary(bV_ByteReader& reader) override;
    // One emitter per "emit" child, then Start.
    bool LoadXml(const tinyxml2::XMLElement* pRoot) override;
    void LoadGraphic() override;
    void UnloadGraphic() override;
    void Update(const bV_FrameInfo& frameInfo) override;
    void Draw(bV_Render& render, const bV_RenderState& state) override;
    // Restarts every emitter's bursts and runs the first emitter's preprocessing.
    void Start() override;
    void Stop(bool bClear) override;
    int GetParticleCount() const override;

    const std::vector<STeskEmitter>& GetEmitters() const { return m_vEmitters; }

private:
    // Fires the bursts that are due; playing ends once every emitter is done.
    void UpdateBursts(float fDt);
    void MoveParticles(STeskEmitter& emitter, float fDt);
    void SpawnParticle(STeskEmitter& emitter);
    void DrawEmitter(bV_Render& render, const bV_RenderState& state, const STeskEmitter& emitter);
    static void ClearParticles(STeskEmitter& emitter);

    std::vector<STeskEmitter> m_vEmitters;
    // Particles made so far, those that died in the update that made them included:
    // preprocessing counts them as work.
    std::size_t m_uSpawned = 0;
    // Reused from frame to frame, so drawing allocates nothing once it is large enough.
    bV_VertexList m_vertices;
};
