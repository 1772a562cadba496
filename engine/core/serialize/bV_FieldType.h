#pragma once

#include <cstdint>

// How a field's value is encoded in a tagged-field stream, and what kind of member it fills.
enum class bV_FieldType : uint8_t
{
    None = 0,
    U8 = 1,
    S8 = 2,
    S16 = 3,
    U16 = 4,
    S32 = 5,
    U32 = 6,
    Float = 7,
    String = 8,       // u8 length (1 to 255), then the bytes
    Vector8 = 9,      // vector of primitives; count as u8, u16 or u32
    Vector16 = 10,
    Vector32 = 11,
    List8 = 12,       // list of objects made by the add-element callback; count as u8, u16 or u32
    List16 = 13,
    List32 = 14,
    Object = 15,      // an embedded member object
    Created = 16,     // a pointer member that receives an object made by the factory
    OptString = 21,   // pointer to a string, made when null
    OptVector8 = 22,  // pointer to a vector, made when null; a repeated field appends
    OptVector16 = 23,
    OptVector32 = 24,
    Map8 = 31,        // ordered map; entry count as u8, u16 or u32
    Map16 = 32,
    Map32 = 33,
};

// The primitive codes, which may appear as vector elements and as map keys and values.
inline bool IsPrimitiveFieldType(bV_FieldType type)
{
    return type >= bV_FieldType::U8 && type <= bV_FieldType::String;
}
