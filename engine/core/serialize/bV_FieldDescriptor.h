#pragma once

#include "core/serialize/bV_FieldType.h"

#include <cstddef>
#include <cstdint>
#include <map>

class bV_SerializableObject;

// Turns a number read from the stream (as a float) into the float that the member stores;
// it sees the object, so it may decide by members read before.
using bV_FieldConverter = float (*)(bV_SerializableObject* pObject, float* pValue);
// Makes the object of a created-object field.
using bV_ObjectFactory = bV_SerializableObject* (*)();
// Makes one element of a list field, as a rule appends it to the parent's list, and returns
// its serialisable part.
using bV_AddElementFn = bV_SerializableObject* (*)(bV_SerializableObject* pParent);

// How one field id is encoded and which member it fills. Unused parts stay zero.
struct bV_FieldDescriptor
{
    bV_FieldType type = bV_FieldType::None;
    // Vectors: the element's code. Maps: the key's code.
    bV_FieldType elementType = bV_FieldType::None;
    // Maps: the value's code.
    bV_FieldType valueType = bV_FieldType::None;
    // Byte offset of the member from the object's serialisable part
    // (bV_SerializableObject::MemberOffset).
    std::ptrdiff_t member = 0;
    bV_FieldConverter converter = nullptr;
    bV_ObjectFactory factory = nullptr;
    bV_AddElementFn addElement = nullptr;
};

// The whole stream schema of one class: field id to descriptor.
using bV_FieldRegistry = std::map<uint8_t, bV_FieldDescriptor>;
