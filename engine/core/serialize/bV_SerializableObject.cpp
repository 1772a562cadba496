/*
 * Names the dynamic type through typeid; the form of the string is implementation-defined.
 */
#include "core/serialize/bV_SerializableObject.h"

#include <typeinfo>

std::string bV_SerializableObject::GetTypeName() const
{
    return typeid(*this).name();
}
