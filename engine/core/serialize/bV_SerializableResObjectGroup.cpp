/*
 * Collects a stream's references in order. The constructor registers AddReference for field 1, a
 * List16 field; AddReference appends a new reference to the group it is given and returns that
 * reference to be filled.
 */
#include "core/serialize/bV_SerializableResObjectGroup.h"

#include "core/serialize/bV_FieldRegistration.h"

bV_SerializableResObjectGroup::bV_SerializableResObjectGroup()
{
    RegisterContainerField(ClassRegistry(), 1, bV_FieldType::List16, &AddReference);
}

bV_SerializableObject* bV_SerializableResObjectGroup::AddReference(bV_SerializableObject* pParent)
{
    auto* pGroup = static_cast<bV_SerializableResObjectGroup*>(pParent);
    pGroup->m_vReferences.push_back(std::make_unique<bV_SerializableResObject>());
    // The reference object stays put when the vector grows, so the returned pointer lasts as long
    // as the group.
    return pGroup->m_vReferences.back().get();
}

const bV_SerializableResObject* bV_SerializableResObjectGroup::FindByIndex(int iIndex) const
{
    for (const auto& pReference : m_vReferences)
    {
        if (pReference->GetIndex() == iIndex)
            return pReference.get();
    }
    return nullptr;
}

std::string bV_SerializableResObjectGroup::GetName(int iIndex) const
{
    const bV_SerializableResObject* pReference = FindByIndex(iIndex);
    return pReference ? pReference->GetName() : std::string();
}
