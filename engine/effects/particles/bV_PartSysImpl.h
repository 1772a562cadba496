#pragma once

#include <string>

#include "core/math/bV_FrameInfo.h"
#include "core/math/bV_RenderState.h"
#include "core/values/bV_Data.h"

namespace tinyxml2
{
class XMLElement;
}

class bV_ByteReader;
class bV_Object;
class bV_ParticleSystem;
class bV_Render;

// One kind of particle effect behind a "partsys" object. The object loads the effect's
// file, creates the kind the file names and forwards its life to it; complex animations
// drive curve-driven systems of their own through the same operations, without an
// object around them.
//
// The base holds what every kind shares: the owner, the mask object that the scripted
// kinds spawn inside, and the playing and paused flags with their property keys.
class bV_PartSysImpl
{
public:
    bV_PartSysImpl() = default;
    virtual ~bV_PartSysImpl() = default;

    bV_PartSysImpl(const bV_PartSysImpl&) = delete;
    bV_PartSysImpl& operator=(const bV_PartSysImpl&) = delete;

    // Only kinds with a binary form read one; the others answer false.
    virtual bool LoadBinary(bV_ByteReader& reader) = 0;
    // pRoot is the "ps" element; its document stays alive during the call only.
    virtual bool LoadXml(const tinyxml2::XMLElement* pRoot) = 0;
    // "clear" (default true) is the argument Stop takes for "playing" = false;
    // "playing" starts or stops, "pause" pauses. Applied in that order.
    virtual void SetProperties(const bV_DataTable& table);
    // "playing" and "pause".
    virtual void GetProperties(bV_DataTable& table, bool bFull);
    virtual void LoadGraphic() = 0;
    virtual void UnloadGraphic() = 0;
    virtual void Update(const bV_FrameInfo& frameInfo) = 0;
    // state is the owner's world render state.
    virtual void Draw(bV_Render& render, const bV_RenderState& state) = 0;
    virtual void Start();
    // bClear drops the live particles; without it they live out their lives.
    virtual void Stop(bool bClear);
    virtual void SetPause(bool bPause);
    virtual bool IsPlaying() const;
    virtual int GetParticleCount() const = 0;

    void SetOwner(bV_ParticleSystem* pOwner) { m_pOwner = pOwner; }
    bV_ParticleSystem* GetOwner() const { return m_pOwner; }
    bool IsPaused() const { return m_bPaused; }

    // The mask object is held by its name and looked up at each use, so a deleted or
    // renamed object simply means no mask; null makes it no mask at once.
    void SetMaskObject(const bV_Object* pObject);
    bV_Object* GetMaskObject() const;
    // A random opaque point of the mask object's texture, placed by the object's own
    // position, angle and scale. False, with (0, 0), without mask object or texture,
    // or when no opaque point turned up (see FindOpaqueMaskPoint).
    bool SampleMaskObject(float& fX, float& fY) const;

protected:
    bV_ParticleSystem* m_pOwner = nullptr;
    std::string m_sMaskName;
    bool m_bPlaying = false;
    bool m_bPaused = false;
};
