/*
 * Builds the flat float arrays and 16-bit index arrays the renderer draws from. The repeat flag
 * turns true when a vertex with u or v above 1 arrives through AddVertex, Append or CopyVertexTo,
 * and only Clear turns it back to false.
 */
#include "platform/render/bV_VertexList.h"

#include <algorithm>

namespace
{
// A coordinate of exactly 1 still lies on the texture, so only values above 1 call for wrapping.
bool NeedsRepeat(float fU, float fV)
{
    return fU > 1.0f || fV > 1.0f;
}
} // namespace

bV_VertexList::bV_VertexList()
{
    // 20 vertices of 8 floats each reserve 160 floats, so the first 20 vertices added cause no
    // reallocation.
    m_vVertices.reserve(kReservedVertices * kFloatsPerVertex);
}

bV_VertexList::~bV_VertexList() = default;

void bV_VertexList::AddVertex(float fX, float fY, float fU, float fV, float fR, float fG, float fB, float fA)
{
    const float fAlpha = std::clamp(fA, 0.0f, 1.0f);
    m_vVertices.insert(m_vVertices.end(), {fX, fY, fU, fV, fR, fG, fB, fAlpha});
    if (NeedsRepeat(fU, fV))
        m_bRepeat = true;
}

void bV_VertexList::Append(const bV_VertexList& rOther)
{
    m_vVertices.insert(m_vVertices.end(), rOther.m_vVertices.begin(), rOther.m_vVertices.end());
    if (rOther.m_bRepeat)
        m_bRepeat = true;
}

void bV_VertexList::CopyVertexTo(int iIndex, bV_VertexList* pDestination) const
{
    // A null destination or an index outside 0..count-1 leaves the destination unchanged.
    if (!pDestination || iIndex < 0 || static_cast<std::size_t>(iIndex) >= GetVertexCount())
        return;
    const float* pVertex = GetVertex(static_cast<std::size_t>(iIndex));
    pDestination->m_vVertices.insert(pDestination->m_vVertices.end(), pVertex, pVertex + kFloatsPerVertex);
    // Floats 2 and 3 of a vertex are its u and v.
    if (NeedsRepeat(pVertex[2], pVertex[3]))
        pDestination->m_bRepeat = true;
}

void bV_VertexList::Clear()
{
    m_vVertices.clear();
    m_bRepeat = false;
}

float* bV_VertexList::AddVertexSpace(std::size_t uCount)
{
    const std::size_t uStart = m_vVertices.size();
    // New floats are zero until the caller writes them. The returned pointer is valid only until
    // the vector next grows.
    m_vVertices.resize(uStart + uCount * kFloatsPerVertex);
    return m_vVertices.data() + uStart;
}

bV_VertexList* CreateVertexList()
{
    return new bV_VertexList();
}

bV_IndexList::~bV_IndexList() = default;

void bV_IndexList::AppendWithOffset(const bV_IndexList& rOther, std::uint16_t iOffset)
{
    m_vIndices.reserve(m_vIndices.size() + rOther.m_vIndices.size());
    // The sum wraps in 16 bits: index 65535 with offset 2 becomes 1.
    for (std::uint16_t iIndex : rOther.m_vIndices)
        m_vIndices.push_back(static_cast<std::uint16_t>(iIndex + iOffset));
}

void bV_IndexList::Append(const bV_IndexList& rOther)
{
    m_vIndices.insert(m_vIndices.end(), rOther.m_vIndices.begin(), rOther.m_vIndices.end());
}
