// The cut-out animation resource: the stream road's root record, tag collection,
// sub-object lookup, counted graphics and the names of track kinds.

#include "effects/anim/bV_ComplexAnimRes.h"

#include <algorithm>

#include "core/log/bV_Log.h"
#include "core/serialize/bV_ByteReader.h"
#include "core/serialize/bV_FieldRegistration.h"
#include "core/serialize/bV_SerializableResObjectGroup.h"
#include "effects/anim/bV_ComplexAnimStream.h"
#include "platform/resources/bV_ResHub.h"

namespace
{
// NamedKind pairs a track or depend-param name with its kind value; the three tables below are
// searched only through FindKind.
struct NamedKind
{
    const char* sName;
    int iKind;
};

// Names and kinds of tracks and depend params; each list's own gaps answer differently.
constexpr NamedKind kSharedKinds[] = {
    {"pos_x", kAnimParamPosX},     {"pos_y", kAnimParamPosY},     {"scale_x", kAnimParamScaleX},
    {"scale_y", kAnimParamScaleY}, {"angle", kAnimParamAngle},    {"alpha", kAnimParamAlpha},
    {"color_r", kAnimParamColorR}, {"color_g", kAnimParamColorG}, {"color_b", kAnimParamColorB},
    {"frame", kComplexParamFrame},
};
// Names consulted only by TrackKindOfName, and only after kSharedKinds has no match.
constexpr NamedKind kTrackOnlyKinds[] = {
    {"grid", kComplexParamGrid},
    {"text", kComplexParamText},
    {"crop_rect", kComplexParamCropRect},
};
// Names consulted only by DependKindOfName, and only after kSharedKinds has no match.
constexpr NamedKind kDependOnlyKinds[] = {
    {"blend_mode", kComplexParamBlendMode},
    {"offset_x", kComplexParamOffsetX},
    {"offset_y", kComplexParamOffsetY},
};

// Linear scan in table order: the first entry equal to sName writes its kind and returns true. On
// no match iKind is left untouched, so the caller's preset default survives a miss and a second
// table can still be tried.
template <size_t N>
bool FindKind(const NamedKind (&aKinds)[N], const std::string& sName, int& iKind)
{
    for (const NamedKind& entry : aKinds)
    {
        if (sName == entry.sName)
        {
            iKind = entry.iKind;
            return true;
        }
    }
    return false;
}

// Linear search keeps the vector in order of first appearance. Any string is accepted here, an
// empty one included; AddNonEmpty is the form that skips empty tags.
void AddOnce(std::vector<std::string>& vTags, const std::string& sTag)
{
    if (std::find(vTags.begin(), vTags.end(), sTag) == vTags.end())
        vTags.push_back(sTag);
}

void AddNonEmpty(std::vector<std::string>& vTags, const std::string& sTag)
{
    if (!sTag.empty())
        AddOnce(vTags, sTag);
}

// Factory registered for field 3: the reader creates the texture-name group through it, and the
// group lands in m_pResourceNames, which the destructor deletes.
bV_SerializableObject* MakeResourceNames()
{
    return new bV_SerializableResObjectGroup();
}

// Caches a description the caller filled; without a hub it is shared by its caller alone.
std::shared_ptr<bV_Resource> Share(const std::string& sKey, std::unique_ptr<bV_ComplexAnimRes> pResource)
{
    // With a hub, the raw pointer is released into it and the hub's shared pointer is returned;
    // without one, the returned pointer is the resource's only owner.
    bV_ResHub* pHub = GetResHub();
    if (!pHub)
        return std::shared_ptr<bV_Resource>(std::move(pResource));
    return pHub->Add(sKey, pResource.release());
}

// Null when there is no hub, so without a hub every Share call builds and fills a new resource.
std::shared_ptr<bV_Resource> FindShared(const std::string& sKey)
{
    bV_ResHub* pHub = GetResHub();
    return pHub ? pHub->Find(sKey) : nullptr;
}

// Each level's direct children before any grandchild of theirs.
template <class Match>
bV_ComplexAnimRes::SAnimObject* FindInChildren(const bV_ComplexAnimRes::SAnimObject& object, const Match& match)
{
    // The direct children are matched first, then each child's subtree is searched in turn. For
    // A{B{D{F}},C{E}}, searching A tries B, C, D, F, E, so F is reached before E.
    for (const auto& pChild : object.children)
    {
        if (match(*pChild))
            return pChild.get();
    }
    for (const auto& pChild : object.children)
    {
        if (auto* pFound = FindInChildren(*pChild, match))
            return pFound;
    }
    return nullptr;
}

template <class Match>
bV_ComplexAnimRes::SAnimObject* FindIn(const bV_ComplexAnimRes::ObjectList& vObjects, bool bDeep, const Match& match)
{
    // Top-level objects are matched first; only with bDeep are their subtrees searched afterwards,
    // one top-level object at a time.
    for (const auto& pObject : vObjects)
    {
        if (match(*pObject))
            return pObject.get();
    }
    if (!bDeep)
        return nullptr;
    for (const auto& pObject : vObjects)
    {
        if (auto* pFound = FindInChildren(*pObject, match))
            return pFound;
    }
    return nullptr;
}
} // namespace

// The field registry belongs to the class, not the instance: the first construction fills it and
// every later one finds it non-empty and returns. The ids 2 to 6 are the stream's field numbers.
bV_ComplexAnimRes::bV_ComplexAnimRes()
{
    bV_FieldRegistry& registry = ClassRegistry();
    if (!registry.empty())
        return;
    // The raw byte is stored apart from m_bCalcType; AfterLoad turns it into the flag once the
    // record is read.
    RegisterField(registry, 2, bV_FieldType::U8, MemberOffset(&m_uRawCalcType));
    RegisterCreatedField(registry, 3, &MakeResourceNames, MemberOffset(&m_pResourceNames));
    // For the two lists, the callback creates each element, attaches it to the resource and
    // returns it for the reader to fill.
    RegisterContainerField(registry, 4, bV_FieldType::List16, &AddObject);
    RegisterContainerField(registry, 5, bV_FieldType::List16, &AddFunction);
    RegisterMapField(registry, 6, MemberOffset(&m_mFontTable));
}

bV_ComplexAnimRes::~bV_ComplexAnimRes()
{
    // Deletes the group made by MakeResourceNames; it stays null for XML-filled resources.
    delete m_pResourceNames;
}

std::shared_ptr<bV_Resource> bV_ComplexAnimRes::ShareFromXml(const std::string& sRes,
                                                           const tinyxml2::XMLDocument& document)
{
    const std::string sKey = sRes + kAnimResourceSuffix;
    // A cached entry is returned as it is; the document is not parsed then.
    if (auto pCached = FindShared(sKey))
        return pCached;
    auto pResource = std::make_unique<bV_ComplexAnimRes>();
    // ParseXml always returns true, so its result is not checked.
    pResource->ParseXml(document, sRes + ".xml");
    return Share(sKey, std::move(pResource));
}

std::shared_ptr<bV_Resource> bV_ComplexAnimRes::ShareFromBinary(const std::string& sRes, bV_ByteReader& reader)
{
    const std::string sKey = sRes + kAnimResourceSuffix;
    if (auto pCached = FindShared(sKey))
        return pCached;
    auto pResource = std::make_unique<bV_ComplexAnimRes>();
    // On failure the unique pointer destroys the half-read resource, and nothing enters the hub.
    if (!pResource->ReadBinary(reader, sRes + ".anm"))
        return nullptr;
    return Share(sKey, std::move(pResource));
}

const bV_SerializableResObjectGroup* bV_ComplexAnimRes::GetResourceNames() const
{
    // The static_cast holds because MakeResourceNames is the only creator of this field's object.
    return static_cast<const bV_SerializableResObjectGroup*>(m_pResourceNames);
}

bool bV_ComplexAnimRes::ReadBinary(bV_ByteReader& reader, const std::string& sSource)
{
    m_sSource = sSource;
    // The hook is built with this resource before ReadObject and lives until the function returns,
    // covering the whole read.
    const bV_ComplexAnimTagHook hook(this);
    if (reader.ReadObject(this))
        return true;
    Log("Error: complex animation file %s is damaged.", sSource.c_str());
    return false;
}

bV_SerializableObject* bV_ComplexAnimRes::AddObject(bV_SerializableObject* pParent)
{
    // pParent is the resource being read. Each object gets a back-pointer to it, the vector takes
    // ownership and the raw pointer is returned for the reader to fill.
    auto& resource = *static_cast<bV_ComplexAnimRes*>(pParent);
    auto pObject = std::make_unique<DSAnimObject>();
    pObject->resource = &resource;
    bV_SerializableObject* pPart = pObject.get();
    resource.m_vObjects.push_back(std::move(pObject));
    return pPart;
}

bV_SerializableObject* bV_ComplexAnimRes::AddFunction(bV_SerializableObject* pParent)
{
    auto& resource = *static_cast<bV_ComplexAnimRes*>(pParent);
    // Each new function replaces m_pReadingFunction, so OnElementLoaded must have moved the
    // previous one into the map before the next AddFunction call, or it is destroyed.
    resource.m_pReadingFunction = std::make_unique<DSFunction>();
    resource.m_pReadingFunction->resource = &resource;
    return resource.m_pReadingFunction.get();
}

void bV_ComplexAnimRes::OnElementLoaded(uint8_t uId, bV_SerializableObject* /*pElement*/)
{
    // Only completed field-5 elements, the functions, are acted on; every other field id is
    // ignored.
    if (uId != 5)
        return;
    // A later function of the same name replaces the earlier one.
    const std::string sName = m_pReadingFunction->name;
    // The name is copied before the move so the key is not read through the pointer being emptied.
    // The move leaves m_pReadingFunction null.
    m_mFunctions[sName] = std::move(m_pReadingFunction);
}

void bV_ComplexAnimRes::AfterLoad()
{
    // Any nonzero byte counts as true.
    m_bCalcType = m_uRawCalcType != 0;
}

void bV_ComplexAnimRes::CollectTags(const std::string& sKind, bV_SerializableObject& record)
{
    if (sKind == "frame")
    {
        // The static_cast relies on sKind naming the record's real type.
        AddOnce(m_vKeyTags, static_cast<DSFrame&>(record).tag);
    }
    else if (sKind == "text_frame")
    {
        AddOnce(m_vKeyTags, static_cast<DSTextFrame&>(record).tag);
    }
    else if (sKind == "anim_text")
    {
        auto& text = static_cast<DSAnimText&>(record);
        // Reverse lookup by index. If several names share an index, the first in map order, which
        // is alphabetical, wins. If none matches, fontName keeps its current value.
        const auto it = std::find_if(m_mFontTable.begin(), m_mFontTable.end(),
                                     [&text](const auto& entry) { return entry.second == text.fontIndex; });
        if (it != m_mFontTable.end())
            text.fontName = it->first;
    }
    else if (sKind == "anim_obj")
    {
        const auto& object = static_cast<DSAnimObject&>(record);
        // Empty object tags are skipped, unlike frame tags above.
        AddNonEmpty(m_vResTags, object.resTag);
        AddNonEmpty(m_vBlurTags, object.blurTag);
        AddNonEmpty(m_vGrayscaleTags, object.grayscaleTag);
    }
}

bV_ComplexAnimRes::SAnimObject* bV_ComplexAnimRes::FindObject(const std::string& sName, bool bDeep) const
{
    return FindIn(m_vObjects, bDeep, [&sName](const SAnimObject& object) { return object.name == sName; });
}

bV_ComplexAnimRes::SAnimObject* bV_ComplexAnimRes::FindObjectById(int iId, bool bDeep) const
{
    return FindIn(m_vObjects, bDeep, [iId](const SAnimObject& object) { return object.id == iId; });
}

void bV_ComplexAnimRes::LoadGraphic(const std::string& sFolder)
{
    // Graphics are loaded only when the count is at most zero; later calls only increment it.
    // Load, Load, Unload, Unload gives counts 1, 2, 1, 0, loading on the first call and releasing
    // on the last.
    if (m_iGraphicsCount <= 0)
    {
        for (const auto& pObject : m_vObjects)
            pObject->LoadGraphic(sFolder);
    }
    ++m_iGraphicsCount;
}

void bV_ComplexAnimRes::UnloadGraphic()
{
    // Release runs whenever the count is at most one, so an unload with the count at zero still
    // reaches every sub-object. The count never drops below zero.
    if (m_iGraphicsCount <= 1)
    {
        for (const auto& pObject : m_vObjects)
            pObject->UnloadGraphic();
    }
    if (m_iGraphicsCount > 0)
        --m_iGraphicsCount;
}

int bV_ComplexAnimRes::TrackKindOfName(const std::string& sName)
{
    // Unknown names give kComplexParamNone. For example, "alpha" gives kAnimParamAlpha, and
    // "blend_mode", which exists only for depend params, gives None.
    int iKind = kComplexParamNone;
    if (!FindKind(kSharedKinds, sName, iKind))
        FindKind(kTrackOnlyKinds, sName, iKind);
    return iKind;
}

int bV_ComplexAnimRes::DependKindOfName(const std::string& sName)
{
    // Unknown names give kAnimParamCustom. A track-only name such as "grid" also ends up Custom
    // here.
    int iKind = kAnimParamCustom;
    if (!FindKind(kSharedKinds, sName, iKind))
        FindKind(kDependOnlyKinds, sName, iKind);
    return iKind;
}
