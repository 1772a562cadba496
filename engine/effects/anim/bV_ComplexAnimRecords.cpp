// The plain records' copies and the setting of key values by tag.

#include "effects/anim/bV_ComplexAnimRecords.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/log/bV_Log.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "platform/render/bV_VertexList.h"
#include "scene/text/bV_Text.h"

using Res = bV_ComplexAnimRes;

namespace
{
// The vertex component a grid key's tag parameter names: "grid_<word>_<index>_<letter>".
float* GridComponent(std::vector<Res::SVertex>& vVertices, const std::string& sName)
{
    int iIndex = -1;
    char cLetter = 0;
    // Skips one word after "grid_", then reads the vertex index and the component letter; both
    // must parse. For example "grid_a_3_u" gives index 3 and letter 'u', so the tu of vertex 3 is
    // returned.
    if (std::sscanf(sName.c_str(), "grid_%*[^_]_%d_%c", &iIndex, &cLetter) != 2)
        return nullptr;
    // An index outside the key's vertices yields null, so the caller sets nothing.
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= vVertices.size())
        return nullptr;
    Res::SVertex& vertex = vVertices[static_cast<size_t>(iIndex)];
    switch (cLetter)
    {
    case 'x': return &vertex.x;
    case 'y': return &vertex.y;
    case 'u': return &vertex.tu;
    case 'v': return &vertex.tv;
    default: return nullptr;
    }
}
} // namespace

Res::SFrame::~SFrame() = default;

std::unique_ptr<Res::SFrame> Res::SFrame::Clone() const
{
    auto pCopy = std::make_unique<SFrame>();
    pCopy->t = t;
    pCopy->v = v;
    pCopy->fmT = fmT;
    pCopy->fmV = fmV;
    pCopy->bmT = bmT;
    pCopy->bmV = bmV;
    pCopy->interp = interp;
    pCopy->vertices = vertices;
    pCopy->crop = crop;
    // An untagged copy keeps the default empty tag and a tag value of 0.
    if (!tag.empty())
    {
        pCopy->tag = tag;
        pCopy->tagValue = tagValue;
    }
    return pCopy;
}

std::unique_ptr<Res::SFrame> Res::STextFrame::Clone() const
{
    auto pCopy = std::make_unique<STextFrame>();
    pCopy->t = t;
    pCopy->text = text;
    pCopy->interp = interp;
    // The value, handles and crop rectangle stay at their defaults in the copy.
    pCopy->vertices = vertices;
    if (!tag.empty())
    {
        pCopy->tag = tag;
        pCopy->tagValue = tagValue;
    }
    return pCopy;
}

Res::SAnimLine::~SAnimLine() = default;

std::unique_ptr<Res::SAnimLine> Res::SAnimLine::Clone() const
{
    auto pCopy = std::make_unique<SAnimLine>();
    pCopy->kind = kind;
    pCopy->triangles = triangles;
    // Each key copies itself through its virtual Clone, so text keys stay STextFrame, which
    // SetText's dynamic_cast relies on.
    pCopy->keys.reserve(keys.size());
    for (const auto& pKey : keys)
        pCopy->keys.push_back(pKey->Clone());
    pCopy->loop = loop;
    pCopy->loopFrame = loopFrame;
    // The loop offset is copied as it stands, so the copy keeps the original's moved-back track
    // time.
    pCopy->loopOffset = loopOffset;
    return pCopy;
}

void Res::SAnimLine::ApplyParam(const std::string& sName, float fValue)
{
    for (const auto& pKey : keys)
    {
        if (pKey->tag.empty())
            continue;
        if (pKey->tag == sName)
        {
            // A Bezier key's value handles keep their distance to the value.
            if (pKey->interp == 4)
            {
                // The handles are shifted by the change before v is overwritten; reversing the
                // order would make the shift zero. For example, with v = 2, fmV = 3 and a new
                // value of 5, fmV becomes 6.
                pKey->fmV += fValue - pKey->v;
                pKey->bmV += fValue - pKey->v;
            }
            pKey->v = fValue;
        }
        // A grid key's tag need only begin sName: a key tagged "grid_a" takes "grid_a_3_x". A key
        // tagged exactly sName can take both the value and, when the name parses, a vertex
        // component.
        if (!pKey->vertices.empty() && sName.compare(0, pKey->tag.size(), pKey->tag) == 0)
        {
            if (float* pComponent = GridComponent(pKey->vertices, sName))
                *pComponent = fValue;
        }
    }
}

void Res::SAnimLine::SetText(const std::string& sName, const std::string& sText)
{
    for (const auto& pKey : keys)
    {
        if (pKey->tag.empty() || pKey->tag != sName)
            continue;
        // Keys that are not text keys are skipped even when their tag matches.
        if (auto* pTextKey = dynamic_cast<STextFrame*>(pKey.get()))
            pTextKey->text = sText;
    }
}

Res::SAnimFunctionObject::~SAnimFunctionObject() = default;

std::unique_ptr<Res::SAnimFunctionObject> Res::SAnimFunctionObject::Clone() const
{
    auto pCopy = std::make_unique<SAnimFunctionObject>();
    pCopy->objectId = objectId;
    pCopy->tracks.reserve(tracks.size());
    for (const auto& pTrack : tracks)
        pCopy->tracks.push_back(pTrack->Clone());
    return pCopy;
}

void Res::SAnimFunctionObject::ApplyParam(const std::string& sName, float fValue)
{
    for (const auto& pTrack : tracks)
        pTrack->ApplyParam(sName, fValue);
}

void Res::SAnimFunctionObject::SetText(const std::string& sName, const std::string& sText)
{
    for (const auto& pTrack : tracks)
    {
        // Tracks of any other kind never receive text.
        if (pTrack->kind == kComplexParamText)
            pTrack->SetText(sName, sText);
    }
}

Res::SFunction::~SFunction() = default;

std::unique_ptr<Res::SFunction> Res::SFunction::Clone() const
{
    auto pCopy = std::make_unique<SFunction>();
    // Track sets are copied under the same ids. The name is left out, so the copy's name stays
    // empty.
    for (const auto& [iId, pObject] : objects)
        pCopy->objects[iId] = pObject->Clone();
    pCopy->loop = loop;
    pCopy->duration = duration;
    return pCopy;
}

Res::SAnimObject::SAnimObject() = default;
Res::SAnimObject::~SAnimObject() = default;

void Res::SAnimObject::BuildMesh(const SAnimLine& track)
{
    // Indices are 16-bit for the device, and every key must have the vertex.
    size_t uLimit = std::numeric_limits<uint16_t>::max() + size_t(1);
    for (const auto& pKey : track.keys)
        uLimit = std::min(uLimit, pKey->vertices.size());
    // With no keys, the limit is 0 and every triangle is skipped.
    if (track.keys.empty())
        uLimit = 0;
    const auto valid = [uLimit](int iIndex) { return iIndex >= 0 && static_cast<size_t>(iIndex) < uLimit; };

    // Any earlier index list is replaced, so each call rebuilds the mesh from scratch.
    meshIndices = std::make_unique<bV_IndexList>();
    int iSkipped = 0;
    for (const STriangle& triangle : track.triangles)
    {
        if (!valid(triangle.v0) || !valid(triangle.v1) || !valid(triangle.v2))
        {
            ++iSkipped;
            continue;
        }
        meshIndices->Add(static_cast<uint16_t>(triangle.v0));
        meshIndices->Add(static_cast<uint16_t>(triangle.v1));
        meshIndices->Add(static_cast<uint16_t>(triangle.v2));
    }
    // Only a summary count is logged, not each skipped triangle.
    if (iSkipped > 0)
        Log("Error: %d mesh triangles of the animation sub-object %d \"%s\" name vertices beyond the %d its keys have; "
            "they are skipped.",
            iSkipped, id, name.c_str(), static_cast<int>(uLimit));
}

void Res::SAnimObject::HasScaleDependency(bool& bScaleX, bool& bScaleY) const
{
    // A param naming neither scale kind leaves both flags untouched, so callers must start them
    // false.
    for (const SDependendParam& param : dependParams)
    {
        if (param.kind == kAnimParamScaleX)
            bScaleX = true;
        else if (param.kind == kAnimParamScaleY)
            bScaleY = true;
    }
}
