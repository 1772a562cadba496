#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Geometry as the renderer takes it: eight floats per vertex, x, y (pixels of the
// render target), u, v (texture coordinates), r, g, b, a (0..1).
class bV_VertexList
{
public:
    static constexpr std::size_t kFloatsPerVertex = 8;
    static constexpr std::size_t kReservedVertices = 20;

    bV_VertexList();
    virtual ~bV_VertexList();

    // Alpha is clamped to [0, 1]; r, g, b are kept as given.
    void AddVertex(float fX, float fY, float fU, float fV, float fR, float fG, float fB, float fA);
    void Append(const bV_VertexList& rOther);
    void CopyVertexTo(int iIndex, bV_VertexList* pDestination) const;
    void Clear();
    // Room for uCount more vertices at the end, for a caller that writes every float
    // of them (and sets the repeat flag itself).
    float* AddVertexSpace(std::size_t uCount);

    std::size_t GetVertexCount() const { return m_vVertices.size() / kFloatsPerVertex; }
    const float* GetVertex(std::size_t iIndex) const { return m_vVertices.data() + iIndex * kFloatsPerVertex; }

    // Set when some vertex has u > 1 or v > 1: the device must then wrap texture
    // coordinates instead of clamping them.
    bool m_bRepeat = false;
    std::vector<float> m_vVertices;
};

// A new empty list with room for 20 vertices; the caller owns it.
bV_VertexList* CreateVertexList();

// Triangle indices, three per triangle, into a vertex list.
class bV_IndexList
{
public:
    virtual ~bV_IndexList();

    void Add(std::uint16_t iIndex) { m_vIndices.push_back(iIndex); }
    // Each index of the other list plus iOffset, wrapping at 65536 like the
    // 16-bit indices the device reads.
    void AppendWithOffset(const bV_IndexList& rOther, std::uint16_t iOffset);
    void Append(const bV_IndexList& rOther);
    void Clear() { m_vIndices.clear(); }

    std::size_t GetCount() const { return m_vIndices.size(); }

    std::vector<std::uint16_t> m_vIndices;
};
