// The ".anm" records: their field registries and what each does once read.

#include "effects/anim/bV_ComplexAnimStream.h"

#include <algorithm>

#include "core/serialize/bV_ByteReader.h"
#include "core/serialize/bV_FieldRegistration.h"
#include "core/serialize/bV_SerializableResObjectGroup.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "platform/font/bV_TextStyle.h"
#include "platform/render/bV_VertexList.h"
#include "scene/text/bV_Text.h"

using Res = bV_ComplexAnimRes;

namespace
{
// The resource that currently receives tag reports. Each bV_ComplexAnimTagHook sets it and
// restores it, and while it is null, Report drops every record.
bV_ComplexAnimRes* g_pTagCollector = nullptr;

template <class T>
T& RecordOf(bV_SerializableObject* pRecord)
{
    // The cast is unchecked, so callers must pass an object of type T. Each callback passes either
    // the record it was registered on or the element it created itself.
    return *static_cast<T*>(pRecord);
}

// Whole pixels as the stream stores them.
bV_ComplexAnimRes::SCropRect CropOf(const int16_t (&aValues)[4])
{
    // Copies the four stored values in order x, y, w, h into floats unchanged. For example, {-5,
    // 10, 64, 32} becomes {-5.0, 10.0, 64.0, 32.0}.
    return {static_cast<float>(aValues[0]), static_cast<float>(aValues[1]), static_cast<float>(aValues[2]),
            static_cast<float>(aValues[3])};
}

// Factory for field 14. The record it returns is kept in DSAnimObject::particleData and deleted by
// TakeParticleSystem or by the destructor.
bV_SerializableObject* MakeParticleData()
{
    return new Res::DSParticleSystemData();
}

// Factory for field 16. The record it returns is kept in DSAnimObject::textData and deleted by
// MakeText or by the destructor.
bV_SerializableObject* MakeTextData()
{
    return new Res::DSAnimText();
}
} // namespace

// Hooks nest like a stack. Each hook keeps the collector it replaced, so an inner read reports to
// its own resource and the outer one is restored when the inner hook is destroyed. Hooks must
// therefore be destroyed in reverse order of creation.
bV_ComplexAnimTagHook::bV_ComplexAnimTagHook(bV_ComplexAnimRes* pResource) : m_pPrevious(g_pTagCollector)
{
    g_pTagCollector = pResource;
}

bV_ComplexAnimTagHook::~bV_ComplexAnimTagHook()
{
    g_pTagCollector = m_pPrevious;
}

// A record read with no hook alive is simply not reported.
void bV_ComplexAnimTagHook::Report(const char* sKind, bV_SerializableObject& record)
{
    if (g_pTagCollector)
        g_pTagCollector->CollectTags(sKind, record);
}

Res::DSVertex::DSVertex()
{
    // All instances of a class share one registry. Only the first constructed instance fills it,
    // and every later instance stops at the empty check, so registering twice is avoided.
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterFloatField(registry, 1, MemberOffset(&x));
    RegisterFloatField(registry, 2, MemberOffset(&y));
    RegisterFloatField(registry, 3, MemberOffset(&tu));
    RegisterFloatField(registry, 4, MemberOffset(&tv));
}

Res::DSTriangle::DSTriangle()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    // Indices are read into the raw u16 members and copied into the STriangle indices only in
    // AfterLoad.
    RegisterField(registry, 1, bV_FieldType::U16, MemberOffset(&rawV0));
    RegisterField(registry, 2, bV_FieldType::U16, MemberOffset(&rawV1));
    RegisterField(registry, 3, bV_FieldType::U16, MemberOffset(&rawV2));
}

void Res::DSTriangle::AfterLoad()
{
    v0 = rawV0;
    v1 = rawV1;
    v2 = rawV2;
}

Res::DSFrame::DSFrame(int iKind) : kind(iKind)
{
    // Scale, alpha and colour keys start at 1, so a key whose stream holds no value field keeps 1
    // rather than 0.
    switch (kind)
    {
    case kAnimParamScaleX:
    case kAnimParamScaleY:
    case kAnimParamAlpha:
    case kAnimParamColorR:
    case kAnimParamColorG:
    case kAnimParamColorB:
        v = 1.0f;
        break;
    default:
        break;
    }

    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    // Registers a field whose read value passes through ConvertValue before it is stored. The
    // conversion uses the kind of the record being read, so one shared registry serves keys of
    // every kind.
    const auto value = [&](uint8_t uId, bV_FieldType type, float* pMember) {
        RegisterConverterField(registry, uId, type, &ConvertValue, MemberOffset(pMember));
    };
    RegisterFloatField(registry, 1, MemberOffset(&t));
    // Ids 2, 9, 10 and 11 all write v, at different stored widths, and whichever of them appears
    // last in the stream wins. Ids 5 and 12 to 14 share bmV in the same way, as do ids 7 and 15 to
    // 17 for fmV.
    value(2, bV_FieldType::Float, &v);
    RegisterField(registry, 3, bV_FieldType::U8, MemberOffset(&rawInterp));
    RegisterFloatField(registry, 4, MemberOffset(&bmT));
    value(5, bV_FieldType::Float, &bmV);
    RegisterFloatField(registry, 6, MemberOffset(&fmT));
    value(7, bV_FieldType::Float, &fmV);
    RegisterContainerField(registry, 8, bV_FieldType::List16, &AddVertex);
    value(9, bV_FieldType::U8, &v);
    value(10, bV_FieldType::S16, &v);
    value(11, bV_FieldType::U8, &v);
    value(12, bV_FieldType::S16, &bmV);
    value(13, bV_FieldType::S16, &bmV);
    value(14, bV_FieldType::Float, &bmV);
    value(15, bV_FieldType::S16, &fmV);
    value(16, bV_FieldType::S16, &fmV);
    value(17, bV_FieldType::Float, &fmV);
    RegisterField(registry, 18, bV_FieldType::String, MemberOffset(&tag));
    RegisterField(registry, 21, bV_FieldType::U8, MemberOffset(&cropPresent));
    // Ids 22 to 25 map in order to cropValues[0] to cropValues[3].
    for (uint8_t i = 0; i < 4; ++i)
        RegisterField(registry, static_cast<uint8_t>(22 + i), bV_FieldType::S16, MemberOffset(&cropValues[i]));
}

float Res::DSFrame::ConvertValue(bV_SerializableObject* pRecord, float* pValue)
{
    // The conversion applies equally to the value and to both handle values. An angle of 90
    // becomes about 1.5708, and an alpha or colour byte of 255 becomes 1.0 while 128 becomes about
    // 0.502. Every other kind passes through unchanged.
    switch (RecordOf<DSFrame>(pRecord).kind)
    {
    case kAnimParamAngle:
        return *pValue * 3.141592f / 180.0f;
    case kAnimParamAlpha:
    case kAnimParamColorR:
    case kAnimParamColorG:
    case kAnimParamColorB:
        return *pValue / 255.0f;
    default:
        return *pValue;
    }
}

bV_SerializableObject* Res::DSFrame::AddVertex(bV_SerializableObject* pParent)
{
    // Each list element gets a fresh vertex, held in readingVertex until OnElementLoaded copies
    // it. Id 8 is this record's only container, which is why OnElementLoaded ignores the id.
    DSFrame& frame = RecordOf<DSFrame>(pParent);
    frame.readingVertex = std::make_unique<DSVertex>();
    return frame.readingVertex.get();
}

void Res::DSFrame::OnElementLoaded(uint8_t /*uId*/, bV_SerializableObject* /*pElement*/)
{
    // Copies only the SVertex part of the reading vertex and then frees it, ready for the next
    // element.
    vertices.push_back(static_cast<const SVertex&>(*readingVertex));
    readingVertex.reset();
}

void Res::DSFrame::AfterLoad()
{
    interp = rawInterp;
    // A marker below 4 overwrites both handles with the key's own time and value, discarding any
    // bm or fm fields that were read. For example, t = 0.5 and v = 1.0 give bmT = fmT = 0.5 and
    // bmV = fmV = 1.0. A marker of 4 or above keeps the handles as read.
    if (interp < 4)
    {
        fmT = t;
        bmT = t;
        fmV = v;
        bmV = v;
    }
    // Without the flag, crop keeps its default and any values read into cropValues are ignored.
    if (cropPresent != 0)
        crop = CropOf(cropValues);
    if (!tag.empty())
    {
        // tagValue holds v after conversion, so a tagged alpha key read as 255 reports 1.0.
        tagValue = v;
        bV_ComplexAnimTagHook::Report("frame", *this);
    }
}

Res::DSTextFrame::DSTextFrame()
{
    // Uses the same ids as DSFrame for t, the marker and the tag, so both key types read those
    // fields alike.
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterFloatField(registry, 1, MemberOffset(&t));
    RegisterField(registry, 3, bV_FieldType::U8, MemberOffset(&rawInterp));
    RegisterField(registry, 18, bV_FieldType::String, MemberOffset(&tag));
    RegisterField(registry, 19, bV_FieldType::String, MemberOffset(&text));
}

void Res::DSTextFrame::AfterLoad()
{
    interp = rawInterp;
    if (!tag.empty())
        bV_ComplexAnimTagHook::Report("text_frame", *this);
}

Res::DSAnimLine::DSAnimLine()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterField(registry, 1, bV_FieldType::U8, MemberOffset(&rawKind));
    RegisterField(registry, 2, bV_FieldType::U8, MemberOffset(&rawLoop));
    RegisterField(registry, 3, bV_FieldType::U16, MemberOffset(&rawLoopFrame));
    RegisterContainerField(registry, 4, bV_FieldType::List16, &AddKey);
    RegisterContainerField(registry, 5, bV_FieldType::List16, &AddTriangle);
}

bV_SerializableObject* Res::DSAnimLine::AddKey(bV_SerializableObject* pParent)
{
    // Each key is owned by keys. The pointer returned stays valid while keys grows, because only
    // the unique_ptr moves and the key it points to does not.
    DSAnimLine& line = RecordOf<DSAnimLine>(pParent);
    // Each key converts its values by the kind read so far.
    if (line.rawKind == kComplexParamText)
    {
        auto pKey = std::make_unique<DSTextFrame>();
        bV_SerializableObject* pPart = pKey.get();
        line.keys.push_back(std::move(pKey));
        return pPart;
    }
    // The kind is passed to DSFrame, which uses it to choose its defaults and conversions. A key
    // created before field 1 is read gets the initial kComplexParamNone.
    auto pKey = std::make_unique<DSFrame>(line.rawKind);
    bV_SerializableObject* pPart = pKey.get();
    line.keys.push_back(std::move(pKey));
    return pPart;
}

bV_SerializableObject* Res::DSAnimLine::AddTriangle(bV_SerializableObject* pParent)
{
    // The triangle is held in readingTriangle until OnElementLoaded copies it into triangles.
    DSAnimLine& line = RecordOf<DSAnimLine>(pParent);
    line.readingTriangle = std::make_unique<DSTriangle>();
    return line.readingTriangle.get();
}

void Res::DSAnimLine::OnElementLoaded(uint8_t uId, bV_SerializableObject* /*pElement*/)
{
    // Id 4 holds keys, and AddKey has already appended the finished key, so back() is the key just
    // read. Keys with times 0, 1.5 and 0.8 give a duration of 1.5. Every other id reaching this
    // method is 5, the triangles.
    if (uId == 4)
    {
        duration = std::max(duration, keys.back()->t);
        return;
    }
    triangles.push_back(static_cast<const STriangle&>(*readingTriangle));
    readingTriangle.reset();
}

void Res::DSAnimLine::AfterLoad()
{
    kind = rawKind;
    loop = rawLoop != 0;
    // An out-of-range loop frame falls back to 0. With three keys, a loop frame of 5 becomes 0,
    // while 2 stays 2.
    loopFrame = rawLoopFrame < keys.size() ? rawLoopFrame : 0;
    if (kind != kComplexParamText)
        return;
    // Keys read before the kind are value keys; a text track's player reads text keys only.
    for (auto& pKey : keys)
    {
        // Keys already made as DSTextFrame are kept. Any other key is replaced by a plain
        // STextFrame that carries over its time, marker and tag but leaves the text empty and
        // drops the value and vertices. Assigning to pKey destroys the old key.
        if (dynamic_cast<STextFrame*>(pKey.get()))
            continue;
        auto pText = std::make_unique<STextFrame>();
        pText->t = pKey->t;
        pText->interp = pKey->interp;
        pText->tag = pKey->tag;
        pKey = std::move(pText);
    }
}

Res::DSAnimFunctionObject::DSAnimFunctionObject()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterField(registry, 1, bV_FieldType::U16, MemberOffset(&rawObjectId));
    RegisterContainerField(registry, 2, bV_FieldType::List8, &AddTrack);
}

bV_SerializableObject* Res::DSAnimFunctionObject::AddTrack(bV_SerializableObject* pParent)
{
    DSAnimFunctionObject& object = RecordOf<DSAnimFunctionObject>(pParent);
    // The tracks vector owns each track, in the same way keys owns keys in AddKey.
    auto pTrack = std::make_unique<DSAnimLine>();
    bV_SerializableObject* pPart = pTrack.get();
    object.tracks.push_back(std::move(pTrack));
    return pPart;
}

void Res::DSAnimFunctionObject::OnElementLoaded(uint8_t /*uId*/, bV_SerializableObject* pElement)
{
    // Tracks are this record's only container, so pElement is always a DSAnimLine, and its
    // duration already covers all of its keys.
    duration = std::max(duration, RecordOf<DSAnimLine>(pElement).duration);
}

void Res::DSAnimFunctionObject::AfterLoad()
{
    objectId = rawObjectId;
    // resource is set by DSFunction::OnElementCreated before this record's fields are read.
    // Without a resource or a matching sub-object, no mesh is built, but the tracks are still
    // kept.
    SAnimObject* pObject = resource ? resource->FindObjectById(objectId, true) : nullptr;
    if (!pObject)
        return;
    for (const auto& pTrack : tracks)
    {
        // Only grid-kind tracks pass their triangles and keys to the sub-object's BuildMesh, and
        // each grid track is passed in turn.
        if (pTrack->kind == kComplexParamGrid)
            pObject->BuildMesh(*pTrack);
    }
}

Res::DSFunction::DSFunction()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterField(registry, 1, bV_FieldType::String, MemberOffset(&name));
    RegisterField(registry, 2, bV_FieldType::U8, MemberOffset(&rawLoop));
    RegisterContainerField(registry, 3, bV_FieldType::List16, &AddObject);
}

bV_SerializableObject* Res::DSFunction::AddObject(bV_SerializableObject* pParent)
{
    DSFunction& function = RecordOf<DSFunction>(pParent);
    // The object is held in readingObject until OnElementLoaded moves it into the map.
    function.readingObject = std::make_unique<DSAnimFunctionObject>();
    return function.readingObject.get();
}

void Res::DSFunction::OnElementCreated(uint8_t /*uId*/, bV_SerializableObject* /*pElement*/)
{
    // Hands the function's resource to the new object before it reads, so that its AfterLoad can
    // look up its sub-object. If resource is still null here, no meshes get built.
    readingObject->resource = resource;
}

void Res::DSFunction::OnElementLoaded(uint8_t /*uId*/, bV_SerializableObject* /*pElement*/)
{
    // The function's duration covers every track set, including one later replaced under the same
    // id.
    duration = std::max(duration, readingObject->duration);
    const int iId = readingObject->objectId;
    // Track sets are keyed by object id, so a later set with the same id replaces the earlier one.
    objects[iId] = std::move(readingObject);
}

void Res::DSFunction::AfterLoad()
{
    loop = rawLoop != 0;
}

Res::DSDependendParam::DSDependendParam()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    RegisterField(registry, 1, bV_FieldType::U8, MemberOffset(&rawKind));
    RegisterField(registry, 2, bV_FieldType::U8, MemberOffset(&rawFlag));
}

void Res::DSDependendParam::AfterLoad()
{
    // Both bytes are read raw and copied into the SDependendParam members once the record is
    // whole.
    kind = rawKind;
    flag = rawFlag;
}

Res::DSAnimText::DSAnimText()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    // Registers a byte field stored through ConvertColor, for the colour and alpha channels.
    const auto color = [&](uint8_t uId, float* pMember) {
        RegisterConverterField(registry, uId, bV_FieldType::U8, &ConvertColor, MemberOffset(pMember));
    };
    RegisterField(registry, 1, bV_FieldType::U8, MemberOffset(&fontIndex));
    RegisterField(registry, 2, bV_FieldType::U8, MemberOffset(&fontSize));
    RegisterField(registry, 3, bV_FieldType::U8, MemberOffset(&fontType));
    RegisterField(registry, 4, bV_FieldType::S32, MemberOffset(&format));
    color(5, &colorR);
    color(6, &colorG);
    color(7, &colorB);
    // Ids 8 and 9 are read only so that the stream stays in step. Nothing in this file uses the
    // values.
    RegisterField(registry, 8, bV_FieldType::S16, MemberOffset(&unused1));
    RegisterField(registry, 9, bV_FieldType::S16, MemberOffset(&unused2));
    RegisterFloatField(registry, 10, MemberOffset(&lineSpacing));
    RegisterField(registry, 11, bV_FieldType::U8, MemberOffset(&displayOutline));
    color(12, &outlineR);
    color(13, &outlineG);
    color(14, &outlineB);
    color(15, &outlineAlpha);
    RegisterField(registry, 16, bV_FieldType::U8, MemberOffset(&outlineSize));
    RegisterField(registry, 17, bV_FieldType::U8, MemberOffset(&displayShadow));
    color(18, &shadowR);
    color(19, &shadowG);
    color(20, &shadowB);
    color(21, &shadowAlpha);
    RegisterField(registry, 22, bV_FieldType::U8, MemberOffset(&shadowX));
    RegisterField(registry, 23, bV_FieldType::U8, MemberOffset(&shadowY));
    RegisterField(registry, 31, bV_FieldType::S16, MemberOffset(&textX));
    RegisterField(registry, 32, bV_FieldType::S16, MemberOffset(&textY));
    RegisterField(registry, 33, bV_FieldType::S16, MemberOffset(&maxWidth));
}

float Res::DSAnimText::ConvertColor(bV_SerializableObject* /*pRecord*/, float* pValue)
{
    // Maps a byte to the range 0 to 1. For example, 255 gives 1.0 and 51 gives 0.2.
    return *pValue / 255.0f;
}

void Res::DSAnimText::AfterLoad()
{
    // Unlike keys, which report only when tagged, every text record is reported.
    bV_ComplexAnimTagHook::Report("anim_text", *this);
}

Res::DSParticleSystemData::DSParticleSystemData() = default;
Res::DSParticleSystemData::~DSParticleSystemData() = default;

int Res::DSParticleSystemData::ReadCustom(bV_ByteReader& reader)
{
    for (;;)
    {
        uint8_t uId = 0;
        // A zero id and running out of data both end the record successfully.
        if (!reader.ReadU8(uId) || uId == 0)
            return ReadComplete;
        switch (uId)
        {
        case 1:
        {
            uint16_t uStart = 0;
            if (!reader.ReadU16(uStart))
                return ReadFailed;
            // The u16 is reinterpreted as signed, so 0xFFFF becomes -1.
            startKey = static_cast<int16_t>(uStart);
            break;
        }
        case 2:
        case 3:
        {
            uint8_t uFlag = 0;
            if (!reader.ReadU8(uFlag))
                return ReadFailed;
            (uId == 2 ? isFree : processLoop) = uFlag == 1;
            break;
        }
        case 11:
        {
            auto pSystem = std::make_unique<bV_PartSysImpl_Rnd>(true);
            // The name table must be attached before LoadBinary so that the system's texture
            // indices can be resolved while it reads. A later id 11 replaces an earlier system.
            pSystem->SetResourceGroup(resourceList);
            // Whatever follows a system that did not read would be read from the wrong place.
            if (!pSystem->LoadBinary(reader) || pSystem->GetVerMajor() == 0)
                return ReadFailed;
            particleSystem = std::move(pSystem);
            break;
        }
        default:
            // An id of no known field has a value of unknown length: nothing after it can be trusted.
            return ReadFailed;
        }
    }
}

Res::DSAnimObject::DSAnimObject()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    // The numeric fields are read into raw members and widened in AfterLoad, in the same way as
    // the other records.
    RegisterField(registry, 1, bV_FieldType::U16, MemberOffset(&rawId));
    RegisterFloatField(registry, 2, MemberOffset(&drawOffX));
    RegisterFloatField(registry, 3, MemberOffset(&drawOffY));
    RegisterField(registry, 4, bV_FieldType::U8, MemberOffset(&rawBlendMode));
    RegisterFloatField(registry, 5, MemberOffset(&posX));
    RegisterFloatField(registry, 6, MemberOffset(&posY));
    RegisterFloatField(registry, 7, MemberOffset(&posZ));
    RegisterField(registry, 8, bV_FieldType::String, MemberOffset(&animTag));
    RegisterField(registry, 9, bV_FieldType::U16, MemberOffset(&rawResIndex));
    RegisterField(registry, 10, bV_FieldType::U16, MemberOffset(&rawFrame));
    RegisterField(registry, 11, bV_FieldType::U8, MemberOffset(&rawSubFunc));
    RegisterField(registry, 12, bV_FieldType::U8, MemberOffset(&rawSbfLoop));
    RegisterContainerField(registry, 13, bV_FieldType::List8, &AddParam);
    RegisterCreatedField(registry, 14, &MakeParticleData, MemberOffset(&particleData));
    RegisterContainerField(registry, 15, bV_FieldType::List16, &AddChild);
    RegisterCreatedField(registry, 16, &MakeTextData, MemberOffset(&textData));
    RegisterField(registry, 17, bV_FieldType::String, MemberOffset(&resTag));
    RegisterFloatField(registry, 18, MemberOffset(&blur));
    RegisterField(registry, 19, bV_FieldType::U8, MemberOffset(&rawGrayscale));
    RegisterField(registry, 21, bV_FieldType::U8, MemberOffset(&rawCropInit));
    for (uint8_t i = 0; i < 4; ++i)
        RegisterField(registry, static_cast<uint8_t>(22 + i), bV_FieldType::S16, MemberOffset(&cropValues[i]));
    RegisterField(registry, 31, bV_FieldType::String, MemberOffset(&blurTag));
    RegisterField(registry, 32, bV_FieldType::String, MemberOffset(&grayscaleTag));
}

Res::DSAnimObject::~DSAnimObject()
{
    // Frees the particle and text records only when AfterLoad never ran, for example after a
    // failed read. Otherwise both pointers are already null and the deletes do nothing.
    delete particleData;
    delete textData;
}

bV_SerializableObject* Res::DSAnimObject::AddParam(bV_SerializableObject* pParent)
{
    DSAnimObject& object = RecordOf<DSAnimObject>(pParent);
    // The param is held in readingParam until OnElementLoaded copies it into dependParams.
    object.readingParam = std::make_unique<DSDependendParam>();
    return object.readingParam.get();
}

bV_SerializableObject* Res::DSAnimObject::AddChild(bV_SerializableObject* pParent)
{
    DSAnimObject& object = RecordOf<DSAnimObject>(pParent);
    auto pChild = std::make_unique<DSAnimObject>();
    // The child gets its parent and resource before its own fields are read. This lets its
    // AfterLoad resolve names and report, and lets its own children inherit the same resource in
    // turn.
    pChild->parent = &object;
    pChild->resource = object.resource;
    bV_SerializableObject* pPart = pChild.get();
    object.children.push_back(std::move(pChild));
    return pPart;
}

void Res::DSAnimObject::OnObjectCreated(uint8_t uId, bV_SerializableObject* pObject)
{
    // Runs before the particle data reads, so case 11 of ReadCustom already has the name table.
    // Without a resource, the list stays null.
    if (uId == 14)
        RecordOf<DSParticleSystemData>(pObject).resourceList = resource ? resource->GetResourceNames() : nullptr;
}

void Res::DSAnimObject::OnElementLoaded(uint8_t uId, bV_SerializableObject* /*pElement*/)
{
    // Only id 13 needs copying. Children from id 15 are already stored in children by AddChild.
    if (uId != 13)
        return;
    dependParams.push_back(static_cast<const SDependendParam&>(*readingParam));
    readingParam.reset();
}

void Res::DSAnimObject::AfterLoad()
{
    id = rawId;
    blendMode = rawBlendMode;
    resIndex = rawResIndex;
    frame = rawFrame;
    subFunc = rawSubFunc != 0;
    sbfLoop = rawSbfLoop != 0;
    grayscale = rawGrayscale != 0;
    cropInit = rawCropInit != 0;
    if (cropInit)
        crop = CropOf(cropValues);
    const bV_SerializableResObjectGroup* pNames = resource ? resource->GetResourceNames() : nullptr;
    // With no name table, res becomes empty. The index is looked up only after all fields have
    // been read, so the order of fields 9 and 17 in the stream does not matter.
    res = pNames ? pNames->GetName(resIndex) : std::string();
    // Both steps consume their temporary records. The dirty flag and the report follow only once
    // the object is complete.
    TakeParticleSystem();
    MakeText();
    dirty = true;
    bV_ComplexAnimTagHook::Report("anim_obj", *this);
}

void Res::DSAnimObject::TakeParticleSystem()
{
    if (!particleData)
        return;
    auto& data = RecordOf<DSParticleSystemData>(particleData);
    // Moves the system out of the data record. hasParticleSystem stays false when the stream held
    // no id 11.
    particleSystem = std::move(data.particleSystem);
    hasParticleSystem = particleSystem != nullptr;
    // The signed start key is stored as u16, so -1 becomes 65535.
    psStartKey = static_cast<uint16_t>(data.startKey);
    particleFree = data.isFree;
    psProcessLoop = data.processLoop;
    delete particleData;
    particleData = nullptr;
}

void Res::DSAnimObject::MakeText()
{
    if (!textData)
        return;
    const auto& data = RecordOf<DSAnimText>(textData);
    bV_TextStyle style;
    style.SetDefaults();
    style.fontsize = data.fontSize;
    style.fonttype = data.fontType;
    // Bits 0 and 1 of format give the horizontal alignment and bits 2 and 3 the vertical
    // alignment. For example, format 6 gives align 2 and align_v 1.
    style.align = data.format & 3;
    style.align_v = (data.format >> 2) & 3;
    style.fontcolor_r = data.colorR;
    style.fontcolor_g = data.colorG;
    style.fontcolor_b = data.colorB;
    style.linespacing = data.lineSpacing;
    style.display_outline = data.displayOutline != 0;
    style.outline_color_r = data.outlineR;
    style.outline_color_g = data.outlineG;
    style.outline_color_b = data.outlineB;
    style.outline_alpha = data.outlineAlpha;
    style.outline_size = data.outlineSize;
    style.display_shadow = data.displayShadow != 0;
    style.shadow_color_r = data.shadowR;
    style.shadow_color_g = data.shadowG;
    style.shadow_color_b = data.shadowB;
    style.shadow_alpha = data.shadowAlpha;
    style.shadow_pos_x = static_cast<float>(data.shadowX);
    style.shadow_pos_y = static_cast<float>(data.shadowY);

    text = std::make_unique<bV_Text>();
    text->SetRes("assets/fonts/" + data.fontName);
    text->SetStyle(style);
    textOffsetX = static_cast<float>(data.textX);
    textOffsetY = static_cast<float>(data.textY);
    // A maximum width of 0 or less leaves the text without a width limit.
    if (data.maxWidth > 0)
        text->SetMaxWidth(data.maxWidth);
    // The style has been copied into the text, so the source record is no longer needed and is
    // freed.
    delete textData;
    textData = nullptr;
}
