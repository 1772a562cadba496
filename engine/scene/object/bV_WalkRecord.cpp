#include "scene/object/bV_WalkRecord.h"

void bV_WalkRecord::Index()
{
    if (m_pIndex)
        return;
    m_pIndex = std::make_unique<std::unordered_map<const bV_Object*, uint32_t>>();
    for (size_t i = m_uFrom; i < s_vEntries.size(); ++i)
        (*m_pIndex)[s_vEntries[i].pChild] = s_vEntries[i].uAttach;
}

bool bV_WalkRecord::Has(const bV_Object* pChild, uint32_t uAttach) const
{
    const auto it = m_pIndex->find(pChild);
    return it != m_pIndex->end() && it->second == uAttach;
}
