/*
 * Tracks which children a walk has stepped. A record of a list trusts the walk's slot (slots First
 * through m_uAt) until the list's slots change, then switches to a map from address to attachment.
 * A record without a list pushes entries onto a shared stack from m_uFrom on. Records of lists sit
 * on their own stack so that SlotsChanging can find them.
 */
#include "scene/object/bV_WalkRecord.h"

#include <algorithm>

#include "scene/object/bV_ChildList.h"
#include "scene/object/bV_Object.h"

bV_WalkRecord::bV_WalkRecord(const bV_ChildList* pList) : m_pList(pList), m_uFrom(s_vEntries.size())
{
    // Nesting keeps the newest list record last, so the destructor pops it off.
    if (m_pList)
        s_vListRecords.push_back(this);
}

bV_WalkRecord::~bV_WalkRecord()
{
    if (m_pList)
        s_vListRecords.pop_back();
    // Drops this record's entries and any a nested record left.
    s_vEntries.resize(m_uFrom);
}

void bV_WalkRecord::Add(const bV_Object* pChild, uint32_t uAttach)
{
    // A list record that is not yet indexed notes nothing: its slots stand for the stepped
    // children.
    if (m_pIndex)
        (*m_pIndex)[pChild] = uAttach;
    else if (!m_pList)
        s_vEntries.push_back({pChild, uAttach});
}

void bV_WalkRecord::Index()
{
    // An existing map, such as one TakeDownSlots built, already holds the stepped children and is
    // kept.
    if (m_pIndex)
        return;
    m_pIndex = std::make_unique<std::unordered_map<const bV_Object*, uint32_t>>();
    for (size_t i = m_uFrom; i < s_vEntries.size(); ++i)
        (*m_pIndex)[s_vEntries[i].pChild] = s_vEntries[i].uAttach;
}

bool bV_WalkRecord::Has(const bV_Object* pChild, uint32_t uAttach) const
{
    // Only call this once indexed. A matching address with another attachment counts as unstepped.
    const auto it = m_pIndex->find(pChild);
    return it != m_pIndex->end() && it->second == uAttach;
}

void bV_WalkRecord::SlotsChanging(const bV_ChildList& list)
{
    // Indexed records are skipped, since they no longer rely on the slots.
    for (bV_WalkRecord* pRecord : s_vListRecords)
        if (pRecord->m_pList == &list && !pRecord->m_pIndex)
            pRecord->TakeDownSlots(list);
}

void bV_WalkRecord::TakeDownSlots(const bV_ChildList& list)
{
    m_pIndex = std::make_unique<std::unordered_map<const bV_Object*, uint32_t>>();
    // The bound includes the child being stepped. For example, m_uAt 5 with only 3 slots scans
    // from First up to slot 2.
    const size_t uEnd = std::min(m_uAt + 1, list.SlotCount());
    for (size_t i = list.First(); i < uEnd; ++i)
        if (const bV_Object* pChild = list.Slot(i))
            (*m_pIndex)[pChild] = pChild->m_place.uAttach;
}
