// The curve-driven particle system's life: construction, the binary file, copying
// and link resolution. Simulation, XML and drawing have files of their own.

#include "effects/particles/bV_PartSysImpl_Rnd.h"

#include <cstdlib>
#include <map>

#include "core/serialize/bV_ByteReader.h"
#include "core/serialize/bV_FieldRegistration.h"
#include "core/serialize/bV_SerializableResObjectGroup.h"

namespace
{
bV_SerializableObject* MakeGroup()
{
    return new bV_SerializableResObjectGroup();
}

// One digit of the version text as a number, 0 when it is not a digit.
int DigitAt(const std::string& sText, size_t uAt)
{
    return std::atoi(sText.substr(uAt, 1).c_str());
}
} // namespace

bV_PartSysImpl_Rnd::bV_PartSysImpl_Rnd(bool bEmbedded) : m_bEmbedded(bEmbedded)
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterField(registry, 1, bV_FieldType::String, MemberOffset(&m_sName));
    RegisterField(registry, 3, bV_FieldType::String, MemberOffset(&m_sVer));
    RegisterField(registry, 4, bV_FieldType::U8, MemberOffset(&m_uRawFree));
    RegisterCreatedField(registry, 5, &MakeGroup, MemberOffset(&m_pGroup));
    RegisterContainerField(registry, 6, bV_FieldType::List8, &AddEmitter);
}

bV_PartSysImpl_Rnd::bV_PartSysImpl_Rnd(const bV_PartSysImpl_Rnd& other)
    : bV_PartSysImpl(), bV_SerializableObjectImpl<bV_PartSysImpl_Rnd>(other), m_iVerMajor(other.m_iVerMajor),
      m_iVerMinor(other.m_iVerMinor), m_sName(other.m_sName), m_sResFolder(other.m_sResFolder),
      m_sVer(other.m_sVer), m_fSpawnScaleX(other.m_fSpawnScaleX), m_fSpawnScaleY(other.m_fSpawnScaleY),
      m_fTime(other.m_fTime), m_bFree(other.m_bFree), m_bEmbedded(other.m_bEmbedded),
      m_bFirstDrawDone(other.m_bFirstDrawDone), m_uRawFree(other.m_uRawFree), m_vEmitters(other.m_vEmitters)
{
    // Positions that sub-emitters follow get cells of the copy's own.
    std::map<const SAnchor*, std::shared_ptr<SAnchor>> mCells;
    const auto ownCell = [&mCells](const std::shared_ptr<SAnchor>& pCell) -> std::shared_ptr<SAnchor> {
        if (!pCell)
            return nullptr;
        std::shared_ptr<SAnchor>& pOwn = mCells[pCell.get()];
        if (!pOwn)
            pOwn = std::make_shared<SAnchor>(*pCell);
        return pOwn;
    };
    const auto ownParticles = [&ownCell](SEmitter& emitter) {
        for (SParticle& particle : emitter.particles)
            particle.follow = ownCell(particle.follow);
    };
    for (SEmitter& emitter : m_vEmitters)
        ownParticles(emitter);
    ResolveLinks();

    const auto mapInto = [&](const std::vector<SEmitter*>& vSource, std::vector<SEmitter*>& vTarget) {
        for (const SEmitter* pSource : vSource)
        {
            if (!pSource->clone)
            {
                // IndexOf compares addresses in the source's list, so a list emitter that is
                // running there maps to the emitter at the same position here; an entry not in
                // that list is dropped.
                const int iAt = other.IndexOf(pSource);
                if (iAt >= 0)
                    vTarget.push_back(&m_vEmitters[static_cast<size_t>(iAt)]);
                continue;
            }
            // A running sub-emitter is copied whole, and its particles get copied anchor cells
            // from the same map.
            auto pCopy = std::make_unique<SEmitter>(*pSource);
            ownParticles(*pCopy);
            // The map holds only cells already met on copied particles. A followed anchor that no
            // copied particle holds leaves the copy with no follow.
            const auto itCell = pSource->follow ? mCells.find(pSource->follow.get()) : mCells.end();
            pCopy->follow = itCell != mCells.end() ? itCell->second : nullptr;
            // A null or foreign parent gives -1 and so a null parent.
            const int iParent = other.IndexOf(pSource->parent);
            pCopy->parent = iParent >= 0 ? &m_vEmitters[static_cast<size_t>(iParent)] : nullptr;
            if (pCopy->parent)
            {
                // The copy takes its textures from its new parent.
                pCopy->texture = pCopy->parent->texture;
                pCopy->mask.texture = pCopy->parent->mask.texture;
            }
            vTarget.push_back(pCopy.get());
            // m_vClones owns the copy, and the running list holds only a raw pointer to it.
            m_vClones.push_back(std::move(pCopy));
        }
    };
    mapInto(other.m_vActive, m_vActive);
    mapInto(other.m_vPending, m_vPending);
    // Snapshots are taken only after both running lists point into this copy, so none refers to
    // the source.
    SaveSnapshots();
}

bV_PartSysImpl_Rnd::~bV_PartSysImpl_Rnd()
{
    // m_pGroup is owned: it is created through MakeGroup when field 5 is read.
    delete m_pGroup;
}

bV_SerializableObject* bV_PartSysImpl_Rnd::AddEmitter(bV_SerializableObject* pParent)
{
    auto* pSystem = static_cast<bV_PartSysImpl_Rnd*>(pParent);
    // emplace_back may move earlier emitters. This is fine only while loading, before any pointer
    // into the list is taken.
    SEmitter& emitter = pSystem->m_vEmitters.emplace_back();
    // The emitter keeps the group current at its creation, so its resource indices can be turned
    // into names.
    emitter.group = pSystem->m_pEmitterGroup;
    return &emitter;
}

void bV_PartSysImpl_Rnd::OnObjectLoaded(uint8_t uId, bV_SerializableObject* pObject)
{
    // Id 5 is the group field. Emitters created after it resolve their resources through this
    // group.
    if (uId == 5)
        m_pEmitterGroup = static_cast<const bV_SerializableResObjectGroup*>(pObject);
}

void bV_PartSysImpl_Rnd::AfterLoad()
{
    m_bFree = m_uRawFree != 0;
    SetVersion(m_sVer);
}

void bV_PartSysImpl_Rnd::SetVersion(const std::string& sVer)
{
    // "1.5" gives major 1 and minor 5, and a non-digit gives 0. "2" gives major 2 and leaves the
    // minor as it was (0 after ResetForLoad). An empty text gives major 0.
    m_iVerMajor = sVer.empty() ? 0 : DigitAt(sVer, 0);
    if (sVer.size() > 2)
        m_iVerMinor = DigitAt(sVer, 2);
}

void bV_PartSysImpl_Rnd::ResetForLoad()
{
    m_bPlaying = false;
    m_bFirstDrawDone = false;
    m_fTime = 0.0f;
    ClearActiveEmitters();
    m_vSnapshots.clear();
    m_vClones.clear();
    m_vEmitters.clear();
    // This test must run before the delete, or m_pEmitterGroup would dangle. A group handed in
    // through SetResourceGroup is kept.
    if (static_cast<const bV_SerializableObject*>(m_pEmitterGroup) == m_pGroup)
        m_pEmitterGroup = nullptr;
    delete m_pGroup;
    m_pGroup = nullptr;
    m_sName.clear();
    m_sVer.clear();
    m_uRawFree = 0;
    m_bFree = false;
    m_iVerMajor = 1;
    m_iVerMinor = 0;
}

bool bV_PartSysImpl_Rnd::LoadBinary(bV_ByteReader& reader)
{
    ResetForLoad();
    // On failure, the emitters read so far stay in the list, but links are never resolved and
    // nothing starts.
    const bool bRead = reader.ReadObject(this);
    // Names are resolved; a group may go with its file, so no emitter keeps one.
    for (SEmitter& emitter : m_vEmitters)
    {
        emitter.group = nullptr;
        emitter.mask.group = nullptr;
    }
    if (!bRead)
        return false;
    FinishLoading();
    return true;
}

void bV_PartSysImpl_Rnd::FinishLoading()
{
    ResolveLinks();
    Preprocess();
    // Embedded systems wait for their owner to start them.
    if (!m_bEmbedded)
        Start();
}

void bV_PartSysImpl_Rnd::ResolveLinks()
{
    // Every parent is cleared first, so pointers copied from another system or left by an earlier
    // load do not survive.
    for (SEmitter& emitter : m_vEmitters)
        emitter.parent = nullptr;
    for (SEmitter& emitter : m_vEmitters)
    {
        if (emitter.level != 0)
            continue;
        // Only level-0 emitters become parents. Targets are searched at every level, and a target
        // linked from two emitters keeps the later one.
        for (const SEmitterLink& link : emitter.links)
            if (SEmitter* pTarget = FindEmitter(link.index, link.name, false))
                pTarget->parent = &emitter;
    }
}

int bV_PartSysImpl_Rnd::FindEmitterIndex(int iIndex, const std::string& sName, bool bLevelZeroOnly) const
{
    for (size_t i = 0; i < m_vEmitters.size(); ++i)
    {
        const SEmitter& emitter = m_vEmitters[i];
        if (bLevelZeroOnly && emitter.level != 0)
            continue;
        // A non-negative index matches by index alone, and the name is then ignored. For example,
        // index 3 matches the first emitter whose index is 3.
        if (iIndex >= 0 ? emitter.index == iIndex : emitter.name == sName)
            return static_cast<int>(i);
    }
    return -1;
}

bV_PartSysImpl_Rnd::SEmitter* bV_PartSysImpl_Rnd::FindEmitter(int iIndex, const std::string& sName,
                                                              bool bLevelZeroOnly)
{
    const int iAt = FindEmitterIndex(iIndex, sName, bLevelZeroOnly);
    return iAt >= 0 ? &m_vEmitters[static_cast<size_t>(iAt)] : nullptr;
}

int bV_PartSysImpl_Rnd::IndexOf(const SEmitter* pEmitter) const
{
    for (size_t i = 0; i < m_vEmitters.size(); ++i)
        if (&m_vEmitters[i] == pEmitter)
            return static_cast<int>(i);
    // A null pointer, or one into another system's list, finds nothing.
    return -1;
}

void bV_PartSysImpl_Rnd::SetSpawnScale(float fX, float fY)
{
    m_fSpawnScaleX = fX;
    m_fSpawnScaleY = fY;
}

int bV_PartSysImpl_Rnd::GetParticleCount() const
{
    size_t uCount = 0;
    for (const SEmitter& emitter : m_vEmitters)
        uCount += emitter.particles.size();
    // Particles of sub-emitters held in m_vClones are not included.
    return static_cast<int>(uCount);
}
