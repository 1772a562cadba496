#pragma once

#include "core/serialize/bV_FieldDescriptor.h"

// Each adds or replaces the descriptor of one id; a refused call leaves the registry as it was.

// Codes U8 to String and Object only.
void RegisterField(bV_FieldRegistry& registry, uint8_t uId, bV_FieldType type, std::ptrdiff_t iMember);
// A float member (code Float).
void RegisterFloatField(bV_FieldRegistry& registry, uint8_t uId, std::ptrdiff_t iMember);
// A number of codes U8 to Float that the converter turns into a float member.
void RegisterConverterField(bV_FieldRegistry& registry, uint8_t uId, bV_FieldType type,
                            bV_FieldConverter converter, std::ptrdiff_t iMember);
// A bV_SerializableObject* member filled with an object from the factory.
void RegisterCreatedField(bV_FieldRegistry& registry, uint8_t uId, bV_ObjectFactory factory, std::ptrdiff_t iMember);
// A list of objects (codes List8 to List32) made by the callback.
void RegisterContainerField(bV_FieldRegistry& registry, uint8_t uId, bV_FieldType type, bV_AddElementFn addElement);
// A std::map<std::string, uint8_t> member with a u8 entry count.
void RegisterMapField(bV_FieldRegistry& registry, uint8_t uId, std::ptrdiff_t iMember);
