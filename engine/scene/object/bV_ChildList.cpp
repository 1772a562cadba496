#include "scene/object/bV_ChildList.h"

#include <algorithm>
#include <cmath>

#include "scene/object/bV_Object.h"
#include "scene/object/bV_WalkRecord.h"

namespace
{
// Closing the gaps waits until they outnumber the children and this many.
constexpr size_t kGapsKept = 64;

// pos_z in a total order, so that the order stays defined: a NaN goes behind every number.
bool ZLess(float fA, float fB)
{
    if (std::isnan(fA))
        return false;
    return std::isnan(fB) || fA < fB;
}

bool KeyLess(const bV_SiblingPlace& a, const bV_SiblingPlace& b)
{
    if (ZLess(a.fZ, b.fZ))
        return true;
    return !ZLess(b.fZ, a.fZ) && a.iSeq < b.iSeq;
}
} // namespace

void bV_ChildList::Insert(bV_Object* pChild)
{
    bV_SiblingPlace& place = pChild->m_place;
    place.fZ = pChild->m_fPosZ;
    place.iSeq = m_iNextHigh++;
    place.uMoved = bV_SiblingPlace::kNone;
    place.uAttach = ++s_uAttaches;
    ++m_uLive;
    // Its seq is the highest yet, so it belongs behind the last slot unless its z is lower.
    if (m_vPending.empty() && (m_vSlots.empty() || !ZLess(place.fZ, m_fLastZ)))
    {
        Append(pChild);
        return;
    }
    pChild->m_bPlacePending = true;
    place.uSlot = static_cast<uint32_t>(m_vPending.size());
    m_vPending.push_back(pChild);
}

void bV_ChildList::Append(bV_Object* pChild)
{
    bV_SiblingPlace& place = pChild->m_place;
    pChild->m_bPlacePending = false;
    place.uSlot = static_cast<uint32_t>(m_vSlots.size());
    m_vSlots.push_back(pChild);
    m_fLastZ = place.fZ;
}

void bV_ChildList::Remove(bV_Object* pChild)
{
    RemoveMoved(pChild);
    --m_uLive;
    const bV_SiblingPlace& place = pChild->m_place;
    if (pChild->m_bPlacePending)
    {
        RemovePending(pChild);
    }
    else
    {
        m_vSlots[place.uSlot] = nullptr;
        ++m_uGaps;
        while (m_uFront < m_vSlots.size() && !m_vSlots[m_uFront])
            ++m_uFront;
    }
    if (m_uLive == 0)
        Clear();
    else if (m_uGaps > kGapsKept && m_uGaps > m_uLive)
        Settle();
}

void bV_ChildList::RemovePending(bV_Object* pChild)
{
    const uint32_t uIndex = pChild->m_place.uSlot;
    bV_Object* pLast = m_vPending.back();
    m_vPending[uIndex] = pLast;
    pLast->m_place.uSlot = uIndex;
    m_vPending.pop_back();
}

void bV_ChildList::RemoveMoved(bV_Object* pChild)
{
    const uint32_t uIndex = pChild->m_place.uMoved;
    if (uIndex == bV_SiblingPlace::kNone)
        return;
    bV_Object* pLast = m_vMoved.back();
    m_vMoved[uIndex] = pLast;
    pLast->m_place.uMoved = uIndex;
    m_vMoved.pop_back();
    pChild->m_place.uMoved = bV_SiblingPlace::kNone;
}

void bV_ChildList::Clear()
{
    bV_WalkRecord::SlotsChanging(*this);
    m_vSlots.clear();
    m_vPending.clear();
    m_uFront = 0;
    m_uGaps = 0;
    ++m_uLayout;
}

bV_Object* bV_ChildList::At(size_t uIndex)
{
    if (uIndex >= m_uLive)
        return nullptr;
    return Items()[uIndex];
}

std::span<bV_Object* const> bV_ChildList::Items()
{
    // Gaps before the front are no obstacle: removing the first child again and
    // again (deleting or moving all children) costs nothing more.
    if (!m_vPending.empty() || m_uGaps != m_uFront)
        Settle();
    return std::span<bV_Object* const>(m_vSlots.data() + m_uFront, m_uLive);
}

void bV_ChildList::MarkMoved(bV_Object* pChild)
{
    bV_SiblingPlace& place = pChild->m_place;
    if (place.uMoved != bV_SiblingPlace::kNone)
        return;
    place.uMoved = static_cast<uint32_t>(m_vMoved.size());
    m_vMoved.push_back(pChild);
}

// A stable sort by z keeps equal z in list order. A child that moved into a group of
// equal z from a lower z was in front of all that group's unmoved children, one
// from a higher z behind them all; moved children keep their list order among
// themselves. New seqs below or above every seq given so far say exactly that.
void bV_ChildList::PlaceMoved()
{
    std::vector<bV_Object*> vMoved;
    vMoved.swap(m_vMoved);
    std::erase_if(vMoved, [](bV_Object* pChild) {
        pChild->m_place.uMoved = bV_SiblingPlace::kNone;
        const float fOld = pChild->m_place.fZ;
        const float fNew = pChild->m_fPosZ;
        return !ZLess(fOld, fNew) && !ZLess(fNew, fOld);
    });
    if (vMoved.empty())
        return;
    bV_WalkRecord::SlotsChanging(*this);
    std::sort(vMoved.begin(), vMoved.end(),
              [](const bV_Object* pA, const bV_Object* pB) { return KeyLess(pA->m_place, pB->m_place); });
    const auto iFromBelow = std::count_if(vMoved.begin(), vMoved.end(), [](const bV_Object* pChild) {
        return ZLess(pChild->m_place.fZ, pChild->m_fPosZ);
    });
    int64_t iLow = m_iNextLow - iFromBelow + 1;
    m_iNextLow -= iFromBelow;
    for (bV_Object* pChild : vMoved)
    {
        bV_SiblingPlace& place = pChild->m_place;
        if (pChild->m_bPlacePending)
        {
            RemovePending(pChild);
        }
        else
        {
            m_vSlots[place.uSlot] = nullptr;
            ++m_uGaps;
        }
        place.iSeq = ZLess(place.fZ, pChild->m_fPosZ) ? iLow++ : m_iNextHigh++;
        place.fZ = pChild->m_fPosZ;
        pChild->m_bPlacePending = true;
        place.uSlot = static_cast<uint32_t>(m_vPending.size());
        m_vPending.push_back(pChild);
    }
    while (m_uFront < m_vSlots.size() && !m_vSlots[m_uFront])
        ++m_uFront;
}

void bV_ChildList::Settle()
{
    if (m_vPending.empty() && m_uGaps == 0)
        return;
    bV_WalkRecord::SlotsChanging(*this);
    const auto byKey = [](const bV_Object* pA, const bV_Object* pB) { return KeyLess(pA->m_place, pB->m_place); };
    std::sort(m_vPending.begin(), m_vPending.end(), byKey);
    std::vector<bV_Object*> vMerged;
    vMerged.reserve(m_uLive);
    auto itPending = m_vPending.begin();
    for (size_t i = m_uFront; i < m_vSlots.size(); ++i)
    {
        bV_Object* pChild = m_vSlots[i];
        if (!pChild)
            continue;
        for (; itPending != m_vPending.end() && byKey(*itPending, pChild); ++itPending)
            vMerged.push_back(*itPending);
        vMerged.push_back(pChild);
    }
    vMerged.insert(vMerged.end(), itPending, m_vPending.end());
    m_vSlots.swap(vMerged);
    m_vPending.clear();
    m_uFront = 0;
    m_uGaps = 0;
    ++m_uLayout;
    for (size_t i = 0; i < m_vSlots.size(); ++i)
    {
        m_vSlots[i]->m_place.uSlot = static_cast<uint32_t>(i);
        m_vSlots[i]->m_bPlacePending = false;
    }
    if (!m_vSlots.empty())
        m_fLastZ = m_vSlots.back()->m_place.fZ;
}

size_t bV_ChildList::After(const bV_SiblingPlace& key) const
{
    const auto it = std::upper_bound(m_vSlots.begin() + static_cast<ptrdiff_t>(m_uFront), m_vSlots.end(), key,
                                     [](const bV_SiblingPlace& k, const bV_Object* p) { return KeyLess(k, p->m_place); });
    return static_cast<size_t>(it - m_vSlots.begin());
}
