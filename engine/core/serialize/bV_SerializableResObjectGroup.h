#pragma once

#include "core/serialize/bV_SerializableObjectImpl.h"
#include "core/serialize/bV_SerializableResObject.h"

#include <memory>
#include <string>
#include <vector>

// The resource references of a binary animation or particle file, in stream order:
// field 1 is a list of references with a u16 count.
class bV_SerializableResObjectGroup : public bV_SerializableObjectImpl<bV_SerializableResObjectGroup>
{
public:
    bV_SerializableResObjectGroup();

    bV_SerializableResObjectGroup(const bV_SerializableResObjectGroup&) = delete;
    bV_SerializableResObjectGroup& operator=(const bV_SerializableResObjectGroup&) = delete;

    // The first reference with the index, or null.
    const bV_SerializableResObject* FindByIndex(int iIndex) const;
    // That reference's name, or the empty string.
    std::string GetName(int iIndex) const;

    size_t Count() const { return m_vReferences.size(); }

private:
    static bV_SerializableObject* AddReference(bV_SerializableObject* pParent);

    std::vector<std::unique_ptr<bV_SerializableResObject>> m_vReferences;
};
