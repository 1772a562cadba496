/*
 * Builds the descriptors in a class's field registry. Each function checks its arguments and fills
 * only the descriptor parts its code uses. It stores with operator[], so a repeated id replaces
 * the earlier descriptor. A refused call returns without touching the registry.
 */
#include "core/serialize/bV_FieldRegistration.h"

namespace
{
bool IsNumber(bV_FieldType type)
{
    // Relies on the codes U8 to Float being consecutive.
    return type >= bV_FieldType::U8 && type <= bV_FieldType::Float;
}
}

void RegisterField(bV_FieldRegistry& registry, uint8_t uId, bV_FieldType type, std::ptrdiff_t iMember)
{
    // Vector, optional and map codes are refused because they need element codes that this
    // function does not take.
    if (!IsPrimitiveFieldType(type) && type != bV_FieldType::Object)
        return;
    bV_FieldDescriptor descriptor;
    descriptor.type = type;
    descriptor.member = iMember;
    registry[uId] = descriptor;
}

void RegisterFloatField(bV_FieldRegistry& registry, uint8_t uId, std::ptrdiff_t iMember)
{
    // Only fixes the code to Float and otherwise follows RegisterField.
    RegisterField(registry, uId, bV_FieldType::Float, iMember);
}

void RegisterConverterField(bV_FieldRegistry& registry, uint8_t uId, bV_FieldType type,
                            bV_FieldConverter converter, std::ptrdiff_t iMember)
{
    if (!IsNumber(type) || !converter)
        return;
    bV_FieldDescriptor descriptor;
    descriptor.type = type;
    descriptor.member = iMember;
    descriptor.converter = converter;
    registry[uId] = descriptor;
}

void RegisterCreatedField(bV_FieldRegistry& registry, uint8_t uId, bV_ObjectFactory factory, std::ptrdiff_t iMember)
{
    if (!factory)
        return;
    bV_FieldDescriptor descriptor;
    descriptor.type = bV_FieldType::Created;
    descriptor.member = iMember;
    descriptor.factory = factory;
    registry[uId] = descriptor;
}

void RegisterContainerField(bV_FieldRegistry& registry, uint8_t uId, bV_FieldType type, bV_AddElementFn addElement)
{
    if (!addElement || type < bV_FieldType::List8 || type > bV_FieldType::List32)
        return;
    bV_FieldDescriptor descriptor;
    // No member offset is stored: ReadList reaches the parent only through addElement.
    descriptor.type = type;
    descriptor.addElement = addElement;
    registry[uId] = descriptor;
}

void RegisterMapField(bV_FieldRegistry& registry, uint8_t uId, std::ptrdiff_t iMember)
{
    bV_FieldDescriptor descriptor;
    // The key is fixed to String, the value to U8 and the count to u8, matching a
    // std::map<std::string, uint8_t> member.
    descriptor.type = bV_FieldType::Map8;
    descriptor.elementType = bV_FieldType::String;
    descriptor.valueType = bV_FieldType::U8;
    descriptor.member = iMember;
    registry[uId] = descriptor;
}
