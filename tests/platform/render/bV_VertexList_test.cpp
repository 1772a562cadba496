/*
 * Checks the vertex and index lists. Each vertex is stored as eight floats: position, texture
 * coordinates and colour. AddVertex clamps only alpha to 0..1 and sets m_bRepeat when a texture
 * coordinate goes above one. Append and CopyVertexTo carry that flag to the target list, and Clear
 * resets it. Index lists add an offset to each appended index, which wraps in sixteen bits.
 */
#include "platform/render/bV_VertexList.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Copies kFloatsPerVertex floats from the pointer GetVertex returns, so whole vertices compare
// with EXPECT_EQ; the index is not checked here and must be below GetVertexCount.
std::vector<float> Vertex(const bV_VertexList& rList, std::size_t iIndex)
{
    const float* pVertex = rList.GetVertex(iIndex);
    return {pVertex, pVertex + bV_VertexList::kFloatsPerVertex};
}
} // namespace

TEST(VertexList, CreatedEmptyWithRoomForTwentyVertices)
{
    std::unique_ptr<bV_VertexList> pList(CreateVertexList());
    EXPECT_EQ(pList->GetVertexCount(), 0u);
    EXPECT_FALSE(pList->m_bRepeat);
    // 160 floats are twenty vertices of eight floats each.
    EXPECT_GE(pList->m_vVertices.capacity(), 160u);
}

TEST(VertexList, AddVertexStoresEightFloatsAndClampsOnlyAlpha)
{
    struct Case
    {
        float fR, fA;
        float fStoredR, fStoredA;
    };
    const Case aCases[] = {
        {0.5f, 1.5f, 0.5f, 1.0f},
        {2.0f, -0.5f, 2.0f, 0.0f}, // colour is not clamped here, only alpha
        {-1.0f, 0.25f, -1.0f, 0.25f},
    };
    for (const Case& c : aCases)
    {
        bV_VertexList list;
        list.AddVertex(1, 2, 0.25f, 0.75f, c.fR, 0.1f, 0.2f, c.fA);
        ASSERT_EQ(list.GetVertexCount(), 1u);
        EXPECT_EQ(Vertex(list, 0), (std::vector<float>{1, 2, 0.25f, 0.75f, c.fStoredR, 0.1f, 0.2f, c.fStoredA}));
    }
}

TEST(VertexList, RepeatIsSetOnlyAboveOne)
{
    struct Case
    {
        float fU, fV;
        bool bRepeat;
    };
    // Only a coordinate strictly above one sets the flag: 1.0 does not, 1.01 and 2.0 do, and -3.0
    // does not.
    const Case aCases[] = {{1.0f, 1.0f, false}, {1.01f, 0.0f, true}, {0.0f, 2.0f, true}, {-3.0f, 0.5f, false}};
    for (const Case& c : aCases)
    {
        bV_VertexList list;
        list.AddVertex(0, 0, c.fU, c.fV, 1, 1, 1, 1);
        EXPECT_EQ(list.m_bRepeat, c.bRepeat) << c.fU << "," << c.fV;
    }
}

TEST(VertexList, AppendCopyAndClearCarryTheRepeatFlag)
{
    bV_VertexList source;
    source.AddVertex(0, 0, 0.5f, 0.5f, 1, 1, 1, 1);
    source.AddVertex(10, 0, 3.0f, 0.5f, 1, 1, 1, 1);

    bV_VertexList appended;
    appended.AddVertex(7, 7, 0, 0, 1, 1, 1, 1);
    appended.Append(source);
    EXPECT_EQ(appended.GetVertexCount(), 3u);
    EXPECT_TRUE(appended.m_bRepeat);
    EXPECT_EQ(Vertex(appended, 2), Vertex(source, 1));

    bV_VertexList copied;
    source.CopyVertexTo(0, &copied);
    EXPECT_FALSE(copied.m_bRepeat) << "the copied vertex itself does not repeat";
    // The second source vertex has u = 3.0, so copying it alone turns the flag on.
    source.CopyVertexTo(1, &copied);
    EXPECT_TRUE(copied.m_bRepeat);
    EXPECT_EQ(copied.GetVertexCount(), 2u);
    source.CopyVertexTo(2, &copied); // past the end: nothing
    // A negative index is ignored as well, so the count stays at two.
    source.CopyVertexTo(-1, &copied);
    EXPECT_EQ(copied.GetVertexCount(), 2u);

    // Clear empties the list and also resets the flag that Append set above.
    appended.Clear();
    EXPECT_EQ(appended.GetVertexCount(), 0u);
    EXPECT_FALSE(appended.m_bRepeat);
}

TEST(IndexList, AppendWithOffsetWrapsAtSixteenBits)
{
    bV_IndexList other;
    other.Add(0);
    other.Add(2);
    other.Add(65535);

    bV_IndexList list;
    list.Add(9);
    // The offset 4 is added to each appended index in sixteen bits: 0 becomes 4, 2 becomes 6, and
    // 65535 + 4 = 65539 wraps to 3.
    list.AppendWithOffset(other, 4);
    EXPECT_EQ(list.m_vIndices, (std::vector<std::uint16_t>{9, 4, 6, 3}));

    // Plain Append copies indices unchanged, so 65535 stays as it was.
    list.Append(other);
    EXPECT_EQ(list.GetCount(), 7u);
    EXPECT_EQ(list.m_vIndices.back(), 65535);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
}
