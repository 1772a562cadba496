#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class bV_Object;

// The children one walk over a parent's list has stepped, so that a walk whose steps
// re-sort the list (a z changed, then a child attached) steps none of them twice,
// wherever the sort puts it. A child is known by its address and the attachment it
// was stepped in (bV_SiblingPlace::uAttach), so one deleted and another made at its
// address, or one detached and attached again, counts as new.
// Adding is all a walk pays while its list keeps its layout: one entry on a stack
// shared by all walks, which nest strictly. Only a re-sort indexes the entries.
class bV_WalkRecord
{
public:
    bV_WalkRecord() : m_uFrom(s_vEntries.size()) {}
    ~bV_WalkRecord() { s_vEntries.resize(m_uFrom); }

    bV_WalkRecord(const bV_WalkRecord&) = delete;
    bV_WalkRecord& operator=(const bV_WalkRecord&) = delete;

    void Add(const bV_Object* pChild, uint32_t uAttach)
    {
        s_vEntries.push_back({pChild, uAttach});
        if (m_pIndex)
            (*m_pIndex)[pChild] = uAttach;
    }
    // Called when the list was re-sorted: from now on Has answers.
    void Index();
    bool IsIndexed() const { return m_pIndex != nullptr; }
    // Whether the walk stepped the child in its present attachment; only once indexed.
    bool Has(const bV_Object* pChild, uint32_t uAttach) const;

private:
    struct Entry
    {
        const bV_Object* pChild;
        uint32_t uAttach;
    };

    static inline std::vector<Entry> s_vEntries;

    size_t m_uFrom;
    // Made by the first re-sort only: most walks never need it.
    std::unique_ptr<std::unordered_map<const bV_Object*, uint32_t>> m_pIndex;
};
