#pragma once

#include "core/serialize/bV_SerializableObjectImpl.h"

#include <cstdint>
#include <string>

// A reference to one resource file of a binary animation or particle file:
// field 1 is the u16 index, field 2 the name.
class bV_SerializableResObject : public bV_SerializableObjectImpl<bV_SerializableResObject>
{
public:
    static constexpr int kNoIndex = 0xFFFF;

    bV_SerializableResObject();

    int GetIndex() const { return m_uIndex; }
    const std::string& GetName() const { return m_sName; }

private:
    uint16_t m_uIndex = kNoIndex;
    std::string m_sName;
};
