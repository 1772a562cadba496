#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/math/bV_Mat4.h"
#include "core/serialize/bV_SerializableObjectImpl.h"
#include "effects/particles/bV_PartSysImpl.h"

class bV_SerializableResObjectGroup;
class bV_Texture;

// The curve-driven particle system: a list of emitters, each described by 29 curves
// over its normalised life (the emitter curves) or over each particle's normalised life
// (the particle curves), random spreads around them, links that start sub-emitters on
// particles, and an optional spawn mask. It reads a binary ".prst" stream or the XML
// form whose "type" is "rnd". A complex animation embeds systems of this kind: those
// never start themselves and keep no preprocessing snapshots.
//
// Random spreads come from the runtime's rand(), which scripts seed through Lua's
// math.randomseed; the draws happen in a fixed order, so a seeded run repeats exactly.
class bV_PartSysImpl_Rnd : public bV_PartSysImpl, public bV_SerializableObjectImpl<bV_PartSysImpl_Rnd>
{
public:
    // The curves of an emitter, in file order.
    enum Curve
    {
        PosX, PosY, EmitterSpeedX, EmitterSpeedY, EmitterAccelerationX, EmitterAccelerationY,
        EmitterDirection, EmitterTorsion, ScopeX, ScopeY, Direction, Spread, PartCount, PartLifetime,
        Torsion, Delay,
        SpeedX, SpeedY, AccelerationX, AccelerationY, Gravity, ScaleX, ScaleY, Angle, RotateSpeed,
        Alpha, ColorR, ColorG, ColorB,
        CurveCount
    };
    // Spreads shared by the curves of one group (one draw serves both axes).
    enum GroupDelta
    {
        PosDelta, ScopeDelta, SpeedDelta, AccelerationDelta, ScaleDelta, EmitterSpeedDelta,
        EmitterAccelerationDelta,
        GroupDeltaCount
    };

    // A key's handle as the binary file stores it; folded into the key once read.
    struct DSParticlePointMarkerBuf : bV_SerializableObjectImpl<DSParticlePointMarkerBuf>
    {
        DSParticlePointMarkerBuf();
        float t = 0.0f;
        float v = 0.0f;
    };

    // One key of a curve. Only v and the value handles take part in evaluation.
    struct SPoint : bV_SerializableObjectImpl<SPoint>
    {
        SPoint();
        SPoint(const SPoint& other);
        SPoint& operator=(const SPoint& other);
        ~SPoint() override;

        void OnObjectCreated(uint8_t uId, bV_SerializableObject* pObject) override;
        void AfterLoad() override;

        float t = 0.0f;
        float v = 0.0f;
        float mfV = 0.0f;  // forward handle, towards the next key
        float mfT = 0.0f;
        float mbV = 0.0f;  // backward handle, towards the previous key
        float mbT = 0.0f;
        float defaultValue = 0.0f;
        // Only while a binary key is read; owned.
        bV_SerializableObject* pForward = nullptr;
        bV_SerializableObject* pBackward = nullptr;
    };

    // One curve: keys in ascending t, evaluated as a cubic Bezier in the value between
    // neighbouring keys.
    struct SParam : bV_SerializableObjectImpl<SParam>
    {
        SParam();

        // Most curves hold one key; they are answered here without a call.
        float Evaluate(float fT) const
        {
            if (keys.empty())
                return 0.0f;
            return single ? keys.front().v : EvaluateKeys(fT);
        }
        float EvaluateKeys(float fT) const;
        // No spread, no loop, one key (t 0, the default value).
        void ResetToDefault();
        void AfterLoad() override;

        float delta = 0.0f;
        bool loop = false;
        bool single = false;
        float defaultValue = 0.0f;
        std::vector<SPoint> keys;
        uint8_t rawLoop = 0;
    };

    // Starts sub-emitters of a target emitter on particles of its emitter.
    struct SEmitterLink : bV_SerializableObjectImpl<SEmitterLink>
    {
        SEmitterLink();
        void AfterLoad() override;

        int index = -1;  // the target by index when not negative, else by name
        std::string name;
        float fraction = 0.0f;
        float startTime = 0.0f;
        float periodTime = 0.0f;
        int startupMode = 0;  // 0 during the particle's life, 1 at its death
        float accumulator = 0.0f;
        int used = 0;
        int available = 0;
        uint16_t rawIndex = 0xFFFF;
        uint8_t rawStartupMode = 0;
    };

    // A spawn area: the opaque pixels of a texture, scaled and turned.
    struct SEmitterMask : bV_SerializableObjectImpl<SEmitterMask>
    {
        SEmitterMask();
        void AfterLoad() override;
        // The point through the mask's scale and rotation.
        void MapPoint(float& fX, float& fY);

        bool present = false;
        std::string res;
        int resIndex = 0;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float angle = 0.0f;
        int blendmode = 0;
        int frameIndex = 0;
        std::shared_ptr<bV_Texture> texture;
        const bV_SerializableResObjectGroup* group = nullptr;
        bool matrixDirty = true;
        bV_Mat4 matrix;
        uint16_t rawResIndex = 0;
        uint16_t rawFrameIndex = 0;
        uint8_t rawBlend = 0;
    };

    // A position shared between a particle and the sub-emitters that follow it; the
    // particle writes it each step, and it keeps the last position once the particle
    // is gone, so no emitter ever points into a particle list that moves.
    struct SAnchor
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    // One live particle. Offsets are its own random spreads around the curves.
    struct SParticle
    {
        float age = 0.0f;
        float lifetime = 0.0f;
        float direction = 0.0f;
        float gravityVelocity = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float angle = 0.0f;
        float rotation = 0.0f;
        float accelerationVelocityX = 0.0f;
        float accelerationVelocityY = 0.0f;
        float alpha = 1.0f;
        float red = 1.0f;
        float green = 1.0f;
        float blue = 1.0f;
        float speedXOffset = 0.0f;
        float speedYOffset = 0.0f;
        float accelerationXOffset = 0.0f;
        float accelerationYOffset = 0.0f;
        float gravityOffset = 0.0f;
        float torsionOffset = 0.0f;
        float scaleXOffset = 0.0f;
        float scaleYOffset = 0.0f;
        float angleOffset = 0.0f;
        float rotateSpeedOffset = 0.0f;
        float alphaOffset = 0.0f;
        float colorROffset = 0.0f;
        float colorGOffset = 0.0f;
        float colorBOffset = 0.0f;
        float spawnScaleX = 1.0f;
        float spawnScaleY = 1.0f;
        bool linked = false;
        float nextLinkTime = 0.0f;
        float linkPeriod = 0.0f;
        // Index into the system's emitter list of the emitter a periodic link restarts; -1: none.
        int linkTarget = -1;
        // Set once a following sub-emitter was started on this particle.
        std::shared_ptr<SAnchor> follow;
    };

    struct SEmitter : bV_SerializableObjectImpl<SEmitter>
    {
        SEmitter();

        // A new emitter with this one's settings, curves, links, texture and mask, and
        // the run-time state of a new emitter.
        SEmitter* Clone() const;

        void OnObjectCreated(uint8_t uId, bV_SerializableObject* pObject) override;
        void AfterLoad() override;
        // Age, accumulators, motion, loop timer, link counters and particles back to a
        // fresh start.
        void ResetRun();

        int index = -1;  // 65535 when a binary file gives none
        std::string name;
        int level = 0;
        int frameIndex = 0;
        std::string res;
        int resIndex = 0;
        float lifetime = 0.0f;
        float preprocessTime = 0.0f;
        bool playing = false;
        bool loop = false;
        std::array<SParam, CurveCount> curves;
        std::array<float, GroupDeltaCount> deltas{};
        int blendmode = 0;
        int posMode = 0;
        std::vector<SEmitterLink> links;
        SEmitterMask mask;
        std::shared_ptr<bV_Texture> texture;

        // Run-time state.
        bool clone = false;  // a sub-emitter, owned by its system
        bool anchored = false;
        float anchorX = 0.0f;  // pos_mode 0: the position taken once
        float anchorY = 0.0f;
        std::shared_ptr<const SAnchor> follow;  // pos_mode 1: the particle's position
        float age = 0.0f;
        float delayAccumulator = 0.0f;
        bool active = false;
        float particleAccumulator = 0.0f;
        SEmitter* parent = nullptr;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float velocityX = 0.0f;
        float velocityY = 0.0f;
        float torsionAngle = 0.0f;
        std::vector<SParticle> particles;
        bool spawnedInMask = false;
        float loopTimer = 0.0f;
        // Only while a binary file is read: where resource indices find their names.
        const bV_SerializableResObjectGroup* group = nullptr;

        uint16_t rawIndex = 0xFFFF;
        uint16_t rawResIndex = 0;
        uint16_t rawFrameIndex = 0;
        uint8_t rawPosMode = 0;
        uint8_t rawLevel = 0;
        uint8_t rawPlaying = 0;
        uint8_t rawLoop = 0;
        uint8_t rawBlend = 0;
    };

    // An emitter's state right after preprocessing, which every Start returns to.
    struct SEmitterSnapshot
    {
        std::vector<SParticle> particles;  // positions relative to the system origin
        bool wasActive = false;            // false: the emitter was pending
        SEmitter* emitter = nullptr;
        float particleAccumulator = 0.0f;
        float age = 0.0f;
        float delayAccumulator = 0.0f;
    };

    explicit bV_PartSysImpl_Rnd(bool bEmbedded);
    // A new system with the source's settings, emitters and running state, its own
    // snapshots, and no owner, mask object, group, playing or paused.
    bV_PartSysImpl_Rnd(const bV_PartSysImpl_Rnd& other);
    bV_PartSysImpl_Rnd& operator=(const bV_PartSysImpl_Rnd&) = delete;
    ~bV_PartSysImpl_Rnd() override;

    bool LoadBinary(bV_ByteReader& reader) override;
    bool LoadXml(const tinyxml2::XMLElement* pRoot) override;
    void LoadGraphic() override;
    void UnloadGraphic() override;
    void Update(const bV_FrameInfo& frameInfo) override;
    void Draw(bV_Render& render, const bV_RenderState& state) override;
    void Start() override;
    void Stop(bool bClear) override;
    // The particles of the emitter list; sub-emitters' particles are not counted.
    int GetParticleCount() const override;

    // Moves every live particle of the active emitters with the origin.
    void SetOrigin(float fX, float fY);
    // Moves only where new particles are born; the live ones stay where they are.
    void PlaceOrigin(float fX, float fY)
    {
        m_fOriginX = fX;
        m_fOriginY = fY;
    }
    // Simulates each emitter's preprocess_time in steps of 1/24 s and, unless
    // embedded, keeps the result as the snapshots that Start returns to.
    void Preprocess();
    // Deactivates every running emitter and empties the running lists; the origin
    // returns to (0, 0) without moving anything.
    void ClearActiveEmitters();

    // The group whose names the resource indices of the emitters read next resolve to
    // (a complex animation hands in its own before reading).
    void SetResourceGroup(const bV_SerializableResObjectGroup* pGroup) { m_pEmitterGroup = pGroup; }
    void SetResFolder(const std::string& sFolder) { m_sResFolder = sFolder; }
    const std::string& GetResFolder() const { return m_sResFolder; }
    void SetSpawnScale(float fX, float fY);
    float GetSpawnScaleX() const { return m_fSpawnScaleX; }
    float GetSpawnScaleY() const { return m_fSpawnScaleY; }
    bool IsEmbedded() const { return m_bEmbedded; }
    bool IsFree() const { return m_bFree; }
    int GetVerMajor() const { return m_iVerMajor; }
    int GetVerMinor() const { return m_iVerMinor; }
    const std::string& GetName() const { return m_sName; }
    float GetTime() const { return m_fTime; }
    float GetOriginX() const { return m_fOriginX; }
    float GetOriginY() const { return m_fOriginY; }
    const std::vector<SEmitter>& GetEmitters() const { return m_vEmitters; }
    const std::vector<SEmitter*>& GetActiveEmitters() const { return m_vActive; }
    const std::vector<SEmitter*>& GetPendingEmitters() const { return m_vPending; }
    size_t GetSnapshotCount() const { return m_vSnapshots.size(); }

    void OnObjectLoaded(uint8_t uId, bV_SerializableObject* pObject) override;
    void AfterLoad() override;

private:
    enum LinkMode
    {
        LinkLife = 0,
        LinkDeath = 1,
    };

    static bV_SerializableObject* AddEmitter(bV_SerializableObject* pParent);
    // Version text "major.minor", one digit each.
    void SetVersion(const std::string& sVer);
    // After loading or copying: each level-0 emitter becomes the parent of its links' targets.
    void ResolveLinks();
    // Before a file is read into a system that already holds one: everything running is
    // stopped and dropped, and the file's own fields return to their defaults.
    void ResetForLoad();
    void FinishLoading();

    // XML form.
    void ReadEmitterXml(const tinyxml2::XMLElement* pEmit, bool bCurrentFormat);
    static void ReadCurveXml(SParam& param, const char* sName, const tinyxml2::XMLElement* pParent);

    // Simulation.
    void UpdateEmitter(SEmitter& emitter, float fDt);
    void EmitParticle(SEmitter& emitter, float fEmitterX, float fEmitterY, float fHalfX, float fHalfY,
                      float fLifetime, float fDirection, float fHalfSpread);
    void UpdateParticles(SEmitter& emitter, float fDt);
    void StepParticle(const SEmitter& emitter, SParticle& particle, float fDt);
    void TriggerLinks(SEmitter& emitter, SParticle& particle, LinkMode mode);
    SEmitter* SpawnLinkedEmitter(SEmitter& target, SParticle& particle, LinkMode mode);
    void DeactivateEmitter(SEmitter& emitter);
    // Drops the sub-emitters that no running list and no snapshot holds.
    void ReleaseIdleClones();
    // Lets go of the sub-emitters whose life has ended and whose particles are gone:
    // they can do nothing more, and a system whose links start new ones for as long as
    // it runs would otherwise hold every one it ever started.
    void DropFinishedSubEmitters();
    // How many particles the system may still make: the live ones of the active list
    // are counted at the start of each step.
    void CountParticleRoom();
    void PreprocessStep(float fDt, float fClock, size_t uCount);
    // The emitter at the top of the parent chain, found again in the list by index or
    // name; null when it is not there (or the chain runs in a circle).
    const SEmitter* FindChainTop(const SEmitter& emitter) const;
    void SaveSnapshots();
    void SaveSnapshot(SEmitter& emitter, bool bWasActive);
    void RestoreSnapshots();

    // Lookups over the emitter list; the first match or null.
    int FindEmitterIndex(int iIndex, const std::string& sName, bool bLevelZeroOnly) const;
    SEmitter* FindEmitter(int iIndex, const std::string& sName, bool bLevelZeroOnly);
    int IndexOf(const SEmitter* pEmitter) const;

    // Graphics.
    std::string TexturePath(const std::string& sRes) const;
    bool NeedsPreprocessAfterTextures() const;
    void DrawEmitter(bV_Render& render, const bV_RenderState& state, const SEmitter& emitter);

    int m_iVerMajor = 1;
    int m_iVerMinor = 0;
    std::string m_sName;
    std::string m_sResFolder;
    std::string m_sVer;
    float m_fOriginX = 0.0f;
    float m_fOriginY = 0.0f;
    float m_fSpawnScaleX = 1.0f;
    float m_fSpawnScaleY = 1.0f;
    float m_fTime = 0.0f;
    bool m_bFree = false;
    bool m_bEmbedded = false;
    bool m_bFirstDrawDone = false;
    uint8_t m_uRawFree = 0;
    // The file's resource group (owned), and the group the emitters read next resolve by.
    bV_SerializableObject* m_pGroup = nullptr;
    const bV_SerializableResObjectGroup* m_pEmitterGroup = nullptr;
    // The prototypes, in file order; never changes once loaded, so pointers into it hold.
    std::vector<SEmitter> m_vEmitters;
    std::vector<SEmitter*> m_vActive;
    std::vector<SEmitter*> m_vPending;
    // Every sub-emitter this system made and still holds.
    std::vector<std::unique_ptr<SEmitter>> m_vClones;
    std::vector<std::unique_ptr<SEmitterSnapshot>> m_vSnapshots;
    size_t m_uParticleRoom = 0;
    // Sub-emitters made so far, those let go in the step that made them included:
    // preprocessing counts them as work.
    size_t m_uSubEmittersMade = 0;
};
