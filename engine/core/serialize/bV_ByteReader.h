#pragma once

#include "core/serialize/bV_FieldDescriptor.h"

#include <cstdint>
#include <string>

class bV_ByteBuffer;
class bV_SerializableObject;

// Reads a tagged-field stream: a version byte, a kind tag, then a tree of objects, each a
// run of (u8 field id, value) pairs ended by id 0 or by the end of the data. The class's
// field registry says how each value is encoded and which member it fills:
//   U8 uint8_t, S8 int8_t, S16 int16_t, U16 uint16_t, S32 int32_t, U32 uint32_t,
//   Float float, String std::string (any number code with a converter: float);
//   Vector8..32 std::vector<E> of the element code's type; OptString std::string*;
//   OptVector8..32 std::vector<E>*; Map8..32 std::map<K, V>; Created bV_SerializableObject*;
//   Object the member's serialisable part.
// Nothing is logged: every failure is a false result. What was read before a failure
// stays in the objects.
class bV_ByteReader
{
public:
    // Deeper nesting fails the read instead of exhausting the stack.
    static constexpr int kMaxDepth = 256;

    // Reads the version byte at the buffer's position (0, without advancing, when none is left).
    explicit bV_ByteReader(bV_ByteBuffer* pBuffer);
    virtual ~bV_ByteReader() = default;

    uint8_t GetVersion() const { return m_uVersion; }
    bV_ByteBuffer* GetBuffer() const { return m_pBuffer; }

    // The kind tag: a presence byte (not 0) and a string. Fails on a version of 0.
    bool ReadTag(std::string& sOut);
    bool ReadObject(bV_SerializableObject* pObject);
    bool ReadField(const bV_FieldDescriptor& descriptor, uint8_t uId, bV_SerializableObject* pObject);
    // An element count stored as u8 (width 1), u16 (2) or u32 (3).
    bool ReadCount(uint32_t& uOut, int iWidth);
    bool ReadU8(uint8_t& uOut);
    bool ReadU16(uint16_t& uOut);
    bool ReadU32(uint32_t& uOut);

private:
    // The next field id; the end of the data counts as the end marker.
    uint8_t ReadFieldId();
    bool ReadFields(bV_SerializableObject* pObject, uint8_t uFirstId);
    bool ReadNumber(const bV_FieldDescriptor& descriptor, bV_SerializableObject* pObject);
    bool ReadVector(const bV_FieldDescriptor& descriptor, bV_SerializableObject* pObject);
    bool ReadOptionalString(const bV_FieldDescriptor& descriptor, bV_SerializableObject* pObject);
    bool ReadOptionalVector(const bV_FieldDescriptor& descriptor, bV_SerializableObject* pObject);
    bool ReadMap(const bV_FieldDescriptor& descriptor, bV_SerializableObject* pObject);
    bool ReadList(const bV_FieldDescriptor& descriptor, uint8_t uId, bV_SerializableObject* pObject);
    bool ReadEmbedded(const bV_FieldDescriptor& descriptor, uint8_t uId, bV_SerializableObject* pObject);
    bool ReadCreated(const bV_FieldDescriptor& descriptor, uint8_t uId, bV_SerializableObject* pObject);
    // True when iCount items of at least iMinBytes each can still be in the buffer.
    bool CountFits(uint32_t uCount, int iMinBytes) const;

    bV_ByteBuffer* m_pBuffer;
    uint8_t m_uVersion = 0;
    int m_iDepth = 0;
};
