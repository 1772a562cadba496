#include "core/serialize/bV_SerializableResObject.h"

#include "core/serialize/bV_FieldRegistration.h"

bV_SerializableResObject::bV_SerializableResObject()
{
    // Registered on every construction; the descriptors written are the same each time.
    bV_FieldRegistry& registry = ClassRegistry();
    RegisterField(registry, 1, bV_FieldType::U16, MemberOffset(&m_uIndex));
    RegisterField(registry, 2, bV_FieldType::String, MemberOffset(&m_sName));
}
