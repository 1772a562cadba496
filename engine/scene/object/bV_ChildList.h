#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class bV_Object;

// Where a child stands in its parent's list. The key (z, seq) orders the siblings: z is
// the pos_z the list last placed the child by, seq its place among equal z.
struct bV_SiblingPlace
{
    static constexpr uint32_t kNone = UINT32_MAX;

    float fZ = 0.0f;
    // Which attachment this is, counted over every list (wrapping): a walk tells by it
    // the children that came during the walk from those that were there, however the
    // list was sorted since. Compare with AttachedAfter.
    uint32_t uAttach = 0;
    int64_t iSeq = 0;
    // In the pending list when the owner's m_bPlacePending is set, else in the slots.
    uint32_t uSlot = 0;
    uint32_t uMoved = kNone;
};

// Whether the attachment uAttach came after uMark: fewer than 2^31 attachments happen
// during one walk, so the difference tells across the counter's wrap.
inline bool AttachedAfter(uint32_t uAttach, uint32_t uMark)
{
    return static_cast<int32_t>(uAttach - uMark) > 0;
}

// A parent's children in sibling order: ascending pos_z, equal z in the order a stable
// sort of the list keeps them (so a child added or added again goes behind its
// equal-z siblings). Adding, removing and taking the first child cost O(log n) or
// less however many siblings there are, so that making and deleting large families
// grows as n log n:
// - a child added behind all others is appended; any other waits in a pending list
//   that is sorted and merged in once, when the order is next read;
// - a child removed leaves a gap, skipped by readers and closed up later;
// - a child whose z changed is placed anew only by Sort, as the parent's update and
//   AddChild ask; until then the list keeps its order.
// Walks read the slots by index: slots move only when Layout changes.
class bV_ChildList
{
public:
    bV_ChildList() = default;
    bV_ChildList(const bV_ChildList&) = delete;
    bV_ChildList& operator=(const bV_ChildList&) = delete;

    bool Empty() const { return m_uLive == 0; }
    size_t Size() const { return m_uLive; }

    // Behind every sibling of lower or equal z; the child must be in no list.
    void Insert(bV_Object* pChild);
    // The child must be in this list.
    void Remove(bV_Object* pChild);
    // Null past the end.
    bV_Object* At(size_t uIndex);
    // Every child in sibling order.
    std::span<bV_Object* const> Items();
    // The child's z changed: Sort places it anew.
    void MarkMoved(bV_Object* pChild);
    // Places the moved children where a stable sort of the list by z would.
    void Sort()
    {
        if (!m_vMoved.empty())
            PlaceMoved();
    }

    // The walks' view: the slots from First to SlotCount, gaps being null. Settle
    // merges the pending children in and closes the gaps; Layout changes whenever
    // slots move; After finds, in a settled list, the first slot behind the key.
    size_t First() const { return m_uFront; }
    size_t SlotCount() const { return m_vSlots.size(); }
    bV_Object* Slot(size_t uSlot) const { return m_vSlots[uSlot]; }
    uint64_t Layout() const { return m_uLayout; }
    bool Settled() const { return m_vPending.empty(); }
    void Settle();
    size_t After(const bV_SiblingPlace& key) const;
    // Every child added to any list from now on is AttachedAfter it.
    static uint32_t AttachCount() { return s_uAttaches; }

private:
    void PlaceMoved();
    void Append(bV_Object* pChild);
    void RemovePending(bV_Object* pChild);
    void RemoveMoved(bV_Object* pChild);
    void Clear();

    // What every update and draw of every object reads comes first: a childless
    // object's walks stop at m_uLive.
    size_t m_uLive = 0;
    std::vector<bV_Object*> m_vMoved;
    std::vector<bV_Object*> m_vSlots;
    // Slots before it are all gaps.
    size_t m_uFront = 0;
    uint64_t m_uLayout = 0;
    std::vector<bV_Object*> m_vPending;
    size_t m_uGaps = 0;
    // The largest key a slot was given since the slots were last rebuilt.
    float m_fLastZ = 0.0f;
    int64_t m_iNextHigh = 0;
    int64_t m_iNextLow = -1;

    static inline uint32_t s_uAttaches = 0;
};
