#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class bV_ChildList;
class bV_Object;

// The children one walk over a parent's list has stepped, so that a walk whose steps
// re-sort the list (a z changed, then a child attached) steps none of them twice,
// wherever the sort puts it. A child is known by its address and the attachment it
// was stepped in (bV_SiblingPlace::uAttach), so one deleted and another made at its
// address, or one detached and attached again, counts as new.
//
// The update and draw walks are the hot paths, so a record made for a list costs them
// one store per step (At) while the list keeps its layout: until then, the children
// stepped are exactly those in the slots from the front to the walk's slot. The list
// calls SlotsChanging before its slots move or empty, and every such record of that
// list takes them down then. A record made without a list (the pick) notes each child
// with Add. Records nest strictly, as the walks that make them do.
class bV_WalkRecord
{
public:
    explicit bV_WalkRecord(const bV_ChildList* pList = nullptr);
    ~bV_WalkRecord();

    bV_WalkRecord(const bV_WalkRecord&) = delete;
    bV_WalkRecord& operator=(const bV_WalkRecord&) = delete;

    // A record of a list: the walk is about to step the child in this slot.
    void At(size_t uSlot) { m_uAt = uSlot; }
    // The walk is about to step the child; a record of a list needs it once indexed only.
    void Add(const bV_Object* pChild, uint32_t uAttach);
    // Called when the list was re-sorted: from now on Has answers.
    void Index();
    bool IsIndexed() const { return m_pIndex != nullptr; }
    // Whether the walk stepped the child in its present attachment; only once indexed.
    bool Has(const bV_Object* pChild, uint32_t uAttach) const;

    // The list's slots are about to move or be cleared.
    static void SlotsChanging(const bV_ChildList& list);

private:
    struct Entry
    {
        const bV_Object* pChild;
        uint32_t uAttach;
    };

    void TakeDownSlots(const bV_ChildList& list);

    static inline std::vector<Entry> s_vEntries;
    static inline std::vector<bV_WalkRecord*> s_vListRecords;

    const bV_ChildList* m_pList;
    size_t m_uFrom;
    size_t m_uAt = 0;
    // Made by the first re-sort only: most walks never need it.
    std::unique_ptr<std::unordered_map<const bV_Object*, uint32_t>> m_pIndex;
};
