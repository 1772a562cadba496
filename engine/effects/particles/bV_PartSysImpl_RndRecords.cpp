// The records of the curve-driven particle system: their binary field registries,
// curve evaluation, the spawn mask's matrix and emitter cloning.

#include <cmath>

#include "core/serialize/bV_FieldRegistration.h"
#include "core/serialize/bV_SerializableResObjectGroup.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"

namespace
{
using Rnd = bV_PartSysImpl_Rnd;

// Binary field ids of the curves, in curve order.
constexpr uint8_t kCurveIds[Rnd::CurveCount] = {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                                                51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
// Binary field ids of the group deltas, in GroupDelta order.
constexpr uint8_t kGroupDeltaIds[Rnd::GroupDeltaCount] = {21, 22, 23, 24, 25, 26, 27};

// Curves whose value is 1 when a binary file leaves them out.
bool DefaultsToOne(int iCurve)
{
    // Names the six curves that default to 1: both scales, alpha and the three colour channels.
    // SEmitter::OnObjectCreated and SEmitter::AfterLoad both ask it, so a scale or colour curve
    // left out of a file stays at 1 instead of 0.
    return iCurve == Rnd::ScaleX || iCurve == Rnd::ScaleY || iCurve == Rnd::Alpha || iCurve == Rnd::ColorR ||
           iCurve == Rnd::ColorG || iCurve == Rnd::ColorB;
}

// Maps a binary field id back to its curve index by a linear search of kCurveIds. For example, id
// 51 gives index 16. It returns -1 for ids that are not curves, such as the group deltas, the link
// list or the mask.
int CurveOfId(uint8_t uId)
{
    for (int i = 0; i < Rnd::CurveCount; ++i)
        if (kCurveIds[i] == uId)
            return i;
    return -1;
}

// Factory for the handle objects that fields 3 and 4 of a key create while the key is read.
bV_SerializableObject* MakeMarker()
{
    return new Rnd::DSParticlePointMarkerBuf();
}

// Container callback for a curve's key list. Each new key starts at the curve's default value, so
// a key whose file record omits field 2 keeps that default. The reader then fills the returned key
// in place.
bV_SerializableObject* AddKey(bV_SerializableObject* pParent)
{
    auto* pParam = static_cast<Rnd::SParam*>(pParent);
    Rnd::SPoint& key = pParam->keys.emplace_back();
    key.v = pParam->defaultValue;
    key.defaultValue = pParam->defaultValue;
    return &key;
}

// Appends a default-constructed link to the emitter being read and hands it to the reader to fill.
bV_SerializableObject* AddLink(bV_SerializableObject* pParent)
{
    return &static_cast<Rnd::SEmitter*>(pParent)->links.emplace_back();
}
} // namespace

// The field registry is shared by the class. The first instance fills it, and every later instance
// finds it non-empty and returns at once, so the ids are registered only once.
Rnd::DSParticlePointMarkerBuf::DSParticlePointMarkerBuf()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterFloatField(registry, 1, MemberOffset(&t));
    RegisterFloatField(registry, 2, MemberOffset(&v));
}

// Besides its time and value, a key may carry two nested handle objects: field 3 fills pForward
// and field 4 fills pBackward.
Rnd::SPoint::SPoint()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterFloatField(registry, 1, MemberOffset(&t));
    RegisterFloatField(registry, 2, MemberOffset(&v));
    RegisterCreatedField(registry, 3, &MakeMarker, MemberOffset(&pForward));
    RegisterCreatedField(registry, 4, &MakeMarker, MemberOffset(&pBackward));
}

// The handles live only while a key is read; a copy takes the values alone.
Rnd::SPoint::SPoint(const SPoint& other)
    : bV_SerializableObjectImpl<SPoint>(other), t(other.t), v(other.v), mfV(other.mfV), mfT(other.mfT),
      mbV(other.mbV), mbT(other.mbT), defaultValue(other.defaultValue)
{
}

// Copies the same values as the copy constructor. The handle pointers of this object are left as
// they are, and those of other are not taken.
Rnd::SPoint& Rnd::SPoint::operator=(const SPoint& other)
{
    if (this == &other)
        return *this;
    t = other.t;
    v = other.v;
    mfV = other.mfV;
    mfT = other.mfT;
    mbV = other.mbV;
    mbT = other.mbT;
    defaultValue = other.defaultValue;
    return *this;
}

// Deletes any handles still held. AfterLoad normally has already deleted them and nulled the
// pointers.
Rnd::SPoint::~SPoint()
{
    delete pForward;
    delete pBackward;
}

// Seeds a new handle with the key's time, and with the key's value only when it differs from the
// curve default, otherwise 0. A handle that omits its own fields therefore sits at the key's time.
void Rnd::SPoint::OnObjectCreated(uint8_t /*uId*/, bV_SerializableObject* pObject)
{
    auto* pHandle = static_cast<DSParticlePointMarkerBuf*>(pObject);
    pHandle->t = t;
    pHandle->v = v != defaultValue ? v : 0.0f;
}

// Folds the handles into plain control values. The forward handle gives mfV and mfT, and the
// backward handle gives mbV and mbT. A missing handle puts the control point on the key itself.
// The handles are then freed, so a loaded key holds only values, which is all that copying keeps.
void Rnd::SPoint::AfterLoad()
{
    const auto* pFront = static_cast<const DSParticlePointMarkerBuf*>(pForward);
    const auto* pBack = static_cast<const DSParticlePointMarkerBuf*>(pBackward);
    mfV = pFront ? pFront->v : v;
    mfT = pFront ? pFront->t : t;
    mbV = pBack ? pBack->v : v;
    mbT = pBack ? pBack->t : t;
    delete pForward;
    delete pBackward;
    pForward = nullptr;
    pBackward = nullptr;
}

Rnd::SParam::SParam()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    // Field 2 arrives as a byte; AfterLoad turns it into the loop flag.
    RegisterFloatField(registry, 1, MemberOffset(&delta));
    RegisterField(registry, 2, bV_FieldType::U8, MemberOffset(&rawLoop));
    RegisterContainerField(registry, 3, bV_FieldType::List8, &AddKey);
}

float Rnd::SParam::EvaluateKeys(float fT) const
{
    if (loop)
        fT = std::fmod(fT, keys.back().t);
    size_t i = 0;
    bool bFound = false;
    for (size_t k = 0; k < keys.size() && keys[k].t <= fT; ++k)
    {
        i = k;
        bFound = true;
    }
    if (!bFound)
        return 0.0f;
    if (i + 1 == keys.size())
        return keys[i].v;
    const SPoint& a = keys[i];
    const SPoint& b = keys[i + 1];
    const float c = (fT - a.t) / (b.t - a.t);
    const float d = 1.0f - c;
    return d * d * d * a.v + 3.0f * d * d * c * a.mfV + 3.0f * d * c * c * b.mbV + c * c * c * b.v;
}

// Leaves the curve flat at its default value, with a single key, no spread and no looping.
void Rnd::SParam::ResetToDefault()
{
    delta = 0.0f;
    loop = false;
    single = true;
    keys.clear();
    SPoint& key = keys.emplace_back();
    key.v = defaultValue;
    key.defaultValue = defaultValue;
}

// A curve read with no keys gets the default key, so that EvaluateKeys always has a keys.back().
void Rnd::SParam::AfterLoad()
{
    loop = rawLoop != 0;
    if (keys.empty())
        ResetToDefault();
    single = keys.size() == 1;
}

Rnd::SEmitterLink::SEmitterLink()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterField(registry, 1, bV_FieldType::U16, MemberOffset(&rawIndex));
    RegisterFloatField(registry, 2, MemberOffset(&fraction));
    RegisterFloatField(registry, 3, MemberOffset(&startTime));
    RegisterFloatField(registry, 4, MemberOffset(&periodTime));
    RegisterField(registry, 5, bV_FieldType::U8, MemberOffset(&rawStartupMode));
}

// Converts the raw widths read from the file into the working fields.
void Rnd::SEmitterLink::AfterLoad()
{
    index = rawIndex;
    startupMode = rawStartupMode;
}

Rnd::SEmitterMask::SEmitterMask()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterField(registry, 1, bV_FieldType::U16, MemberOffset(&rawResIndex));
    RegisterField(registry, 2, bV_FieldType::U16, MemberOffset(&rawFrameIndex));
    RegisterFloatField(registry, 3, MemberOffset(&angle));
    RegisterFloatField(registry, 4, MemberOffset(&scaleX));
    RegisterFloatField(registry, 5, MemberOffset(&scaleY));
    RegisterField(registry, 6, bV_FieldType::U8, MemberOffset(&rawBlend));
}

// The group was assigned by SEmitter::OnObjectCreated when the mask object was read. Without a
// group, res is left unset.
void Rnd::SEmitterMask::AfterLoad()
{
    resIndex = rawResIndex;
    frameIndex = rawFrameIndex;
    blendmode = rawBlend;
    if (group)
        res = group->GetName(resIndex);
}

// Rebuilds the matrix only when it is marked dirty, and skips scale and rotation that would change
// nothing. The point is then transformed with the entries read as a column-major 4x4, where m[12]
// and m[13] are the translation. fMappedX is held aside because fX is still needed to compute fY.
void Rnd::SEmitterMask::MapPoint(float& fX, float& fY)
{
    if (matrixDirty)
    {
        matrix.SetIdentity();
        if (scaleX != 1.0f || scaleY != 1.0f)
            matrix.Scale(scaleX, scaleY);
        if (angle != 0.0f)
            matrix.Rotate(angle);
        matrixDirty = false;
    }
    const float* m = matrix.m;
    const float fMappedX = m[0] * fX + m[4] * fY + m[12];
    fY = m[1] * fX + m[5] * fY + m[13];
    fX = fMappedX;
}

Rnd::SEmitter::SEmitter()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterField(registry, 1, bV_FieldType::U16, MemberOffset(&rawIndex));
    RegisterField(registry, 2, bV_FieldType::U8, MemberOffset(&rawPosMode));
    RegisterField(registry, 3, bV_FieldType::U8, MemberOffset(&rawLevel));
    RegisterField(registry, 4, bV_FieldType::U16, MemberOffset(&rawResIndex));
    RegisterField(registry, 5, bV_FieldType::U16, MemberOffset(&rawFrameIndex));
    RegisterFloatField(registry, 6, MemberOffset(&lifetime));
    RegisterField(registry, 7, bV_FieldType::U8, MemberOffset(&rawPlaying));
    RegisterField(registry, 8, bV_FieldType::U8, MemberOffset(&rawLoop));
    RegisterFloatField(registry, 9, MemberOffset(&preprocessTime));
    RegisterField(registry, 10, bV_FieldType::U8, MemberOffset(&rawBlend));
    // The group deltas are plain floats at their own ids. Each curve and the mask are registered
    // as nested objects at the offset of their members, so the reader fills the existing members
    // in place.
    for (int i = 0; i < GroupDeltaCount; ++i)
        RegisterFloatField(registry, kGroupDeltaIds[i], MemberOffset(&deltas[static_cast<size_t>(i)]));
    for (int i = 0; i < CurveCount; ++i)
    {
        const bV_SerializableObject* pCurve = &curves[static_cast<size_t>(i)];
        RegisterField(registry, kCurveIds[i], bV_FieldType::Object, MemberOffset(pCurve));
    }
    RegisterContainerField(registry, 71, bV_FieldType::List8, &AddLink);
    RegisterField(registry, 72, bV_FieldType::Object, MemberOffset(static_cast<const bV_SerializableObject*>(&mask)));
}

// The mask is marked present only when the file contains field 72, and it gets the group for its
// name lookup. For curves that default to 1, the default is set before any key is read, so AddKey
// seeds their keys with 1.
void Rnd::SEmitter::OnObjectCreated(uint8_t uId, bV_SerializableObject* pObject)
{
    if (pObject == &mask)
    {
        mask.group = group;
        mask.present = true;
        return;
    }
    const int iCurve = CurveOfId(uId);
    if (iCurve >= 0 && DefaultsToOne(iCurve))
        curves[static_cast<size_t>(iCurve)].defaultValue = 1.0f;
}

void Rnd::SEmitter::AfterLoad()
{
    index = rawIndex;
    posMode = rawPosMode;
    level = rawLevel;
    resIndex = rawResIndex;
    frameIndex = rawFrameIndex;
    playing = rawPlaying != 0;
    loop = rawLoop != 0;
    blendmode = rawBlend;
    if (group)
        res = group->GetName(resIndex);
    // Only curves absent from the file reach the reset here, because a curve that was read already
    // got a key in its own AfterLoad.
    for (int i = 0; i < CurveCount; ++i)
    {
        SParam& curve = curves[static_cast<size_t>(i)];
        if (!curve.keys.empty())
            continue;
        curve.ResetToDefault();
        curve.keys.front().v = DefaultsToOne(i) ? 1.0f : 0.0f;
    }
}

// Clears only the run state. The loaded description, and the flags such as active, are left alone.
void Rnd::SEmitter::ResetRun()
{
    age = 0.0f;
    delayAccumulator = 0.0f;
    particleAccumulator = 0.0f;
    offsetX = offsetY = 0.0f;
    velocityX = velocityY = 0.0f;
    torsionAngle = 0.0f;
    loopTimer = 0.0f;
    particles.clear();
    for (SEmitterLink& link : links)
    {
        link.accumulator = 0.0f;
        link.used = 0;
        link.available = 0;
    }
}

// Copies the emitter's description but not its raw file fields, and copies the mask only when it
// is present. The links come over with their counters, and ResetRun then zeroes those counters
// along with the run state. The caller owns the returned object.
Rnd::SEmitter* Rnd::SEmitter::Clone() const
{
    auto* pClone = new SEmitter();
    pClone->index = index;
    pClone->name = name;
    pClone->level = level;
    pClone->frameIndex = frameIndex;
    pClone->res = res;
    pClone->resIndex = resIndex;
    pClone->lifetime = lifetime;
    pClone->preprocessTime = preprocessTime;
    pClone->playing = playing;
    pClone->loop = loop;
    pClone->curves = curves;
    pClone->deltas = deltas;
    pClone->blendmode = blendmode;
    pClone->posMode = posMode;
    pClone->links = links;
    pClone->texture = texture;
    if (mask.present)
    {
        pClone->mask.present = true;
        pClone->mask.res = mask.res;
        pClone->mask.angle = mask.angle;
        pClone->mask.scaleX = mask.scaleX;
        pClone->mask.scaleY = mask.scaleY;
        pClone->mask.texture = mask.texture;
        pClone->mask.frameIndex = mask.frameIndex;
        pClone->mask.blendmode = mask.blendmode;
    }
    pClone->ResetRun();
    return pClone;
}
