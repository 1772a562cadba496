/*
 * Decodes a tagged-field stream into bV_SerializableObject trees. ReadObject runs BeforeLoad and
 * ReadCustom, then reads field ids until 0 and looks each one up in the object's registry.
 * ReadField chooses a reader by the descriptor's code. List, Object and Created fields recurse
 * into ReadObject, and that nesting is bounded by kMaxDepth. Primitive values come through
 * ReadValue over ReadU8, ReadU16 and ReadU32, and WithPrimitiveType turns a runtime code into a
 * compile-time member type. Every element count is checked with CountFits before any element is
 * read.
 */
#include "core/serialize/bV_ByteReader.h"

#include "core/serialize/bV_ByteBuffer.h"
#include "core/serialize/bV_SerializableObject.h"

#include <bit>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{
// Carries a type as a value so a generic lambda can recover it with decltype.
template <class E>
struct TypeTag
{
    using Type = E;
};

// Calls fn with the member type of a primitive code; false for any other code.
template <class F>
bool WithPrimitiveType(bV_FieldType type, F&& fn)
{
    switch (type)
    {
    case bV_FieldType::U8: return fn(TypeTag<uint8_t>{});
    case bV_FieldType::S8: return fn(TypeTag<int8_t>{});
    case bV_FieldType::S16: return fn(TypeTag<int16_t>{});
    case bV_FieldType::U16: return fn(TypeTag<uint16_t>{});
    case bV_FieldType::S32: return fn(TypeTag<int32_t>{});
    case bV_FieldType::U32: return fn(TypeTag<uint32_t>{});
    case bV_FieldType::Float: return fn(TypeTag<float>{});
    case bV_FieldType::String: return fn(TypeTag<std::string>{});
    default: return false;
    }
}

// Width code of a container's count: 1 for u8, 2 for u16, 3 for u32.
int CountWidth(bV_FieldType type, bV_FieldType first)
{
    // Relies on the three width codes being consecutive: Vector16 (10) minus Vector8 (9) plus 1
    // gives 2, and Map32 (33) minus Map8 (31) plus 1 gives 3.
    return static_cast<int>(type) - static_cast<int>(first) + 1;
}

// The fewest bytes one value of the type takes in the stream: a string has its length
// byte and at least one character.
template <class E>
constexpr int MinBytes()
{
    // Two bytes, because ReadString refuses a length of 0. The value is only a lower bound used by
    // CountFits.
    if constexpr (std::is_same_v<E, std::string>)
        return 2;
    else
        return static_cast<int>(sizeof(E));
}

// One primitive value, little-endian in the stream.
template <class E>
bool ReadValue(bV_ByteReader& reader, E& out)
{
    if constexpr (std::is_same_v<E, std::string>)
    {
        return reader.GetBuffer()->ReadString(out);
    }
    else if constexpr (sizeof(E) == 1)
    {
        uint8_t u = 0;
        if (!reader.ReadU8(u))
            return false;
        // Signed types take the unsigned bits through the cast, so an S8 byte of 0xFF becomes -1.
        out = static_cast<E>(u);
        return true;
    }
    else if constexpr (sizeof(E) == 2)
    {
        uint16_t u = 0;
        if (!reader.ReadU16(u))
            return false;
        out = static_cast<E>(u);
        return true;
    }
    else
    {
        uint32_t u = 0;
        if (!reader.ReadU32(u))
            return false;
        if constexpr (std::is_same_v<E, float>)
            out = std::bit_cast<float>(u);
        else
            out = static_cast<E>(u);
        return true;
    }
}

// Fills the value an optional member points to, making it first when the member is
// null; a value made here is freed again, and the member reset, when the fill fails.
template <class T, class F>
bool FillOptional(T*& pMember, F&& fill)
{
    // pMade owns a newly made value until the fill succeeds. On failure its destructor frees the
    // value and the member goes back to null. A value that already existed is kept on failure,
    // possibly partly filled.
    std::unique_ptr<T> pMade;
    if (!pMember)
    {
        pMade = std::make_unique<T>();
        pMember = pMade.get();
    }
    if (!fill(*pMember))
    {
        if (pMade)
            pMember = nullptr;
        return false;
    }
    pMade.release();
    return true;
}

template <class E>
bool ReadElements(bV_ByteReader& reader, std::vector<E>& vOut, uint32_t uCount)
{
    // Appends to whatever the vector holds. Each caller has already passed CountFits, so the
    // reservation is bounded by the remaining data.
    vOut.reserve(vOut.size() + uCount);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        E value{};
        // A failed element leaves the elements read before it in the vector.
        if (!ReadValue(reader, value))
            return false;
        vOut.push_back(std::move(value));
    }
    return true;
}
}

bV_ByteReader::bV_ByteReader(bV_ByteBuffer* pBuffer)
    : m_pBuffer(pBuffer)
{
    // A failed Read does not advance, so an empty buffer gives version 0 with the cursor unmoved.
    if (m_pBuffer && !m_pBuffer->Read(&m_uVersion, 1))
        m_uVersion = 0;
}

bool bV_ByteReader::ReadU8(uint8_t& uOut)
{
    return m_pBuffer && m_pBuffer->Read(&uOut, 1);
}

bool bV_ByteReader::ReadU16(uint16_t& uOut)
{
    uint8_t b[2];
    if (!m_pBuffer || !m_pBuffer->Read(b, 2))
        return false;
    // Little-endian: the bytes 0x34, 0x12 give 0x1234.
    uOut = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool bV_ByteReader::ReadU32(uint32_t& uOut)
{
    uint8_t b[4];
    if (!m_pBuffer || !m_pBuffer->Read(b, 4))
        return false;
    // Each byte is widened to 32 bits before shifting, so the top byte is never shifted into a
    // signed int.
    uOut = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

bool bV_ByteReader::ReadCount(uint32_t& uOut, int iWidth)
{
    switch (iWidth)
    {
    case 1:
    {
        uint8_t u = 0;
        if (!ReadU8(u))
            return false;
        uOut = u;
        return true;
    }
    case 2:
    {
        uint16_t u = 0;
        if (!ReadU16(u))
            return false;
        uOut = u;
        return true;
    }
    case 3:
        return ReadU32(uOut);
    default:
        // Any width other than 1, 2 or 3 fails.
        return false;
    }
}

bool bV_ByteReader::CountFits(uint32_t uCount, int iMinBytes) const
{
    // The product is taken in 64 bits. 1000 u32 elements need 4000 remaining bytes. The buffer is
    // not null-checked here; ReadField and ReadObject check it before any caller gets here.
    return static_cast<int64_t>(uCount) * iMinBytes <= m_pBuffer->GetRemaining();
}

bool bV_ByteReader::ReadTag(std::string& sOut)
{
    // Version 0 covers both an empty buffer and a stored version byte of 0.
    if (m_uVersion == 0)
        return false;
    uint8_t uPresent = 0;
    if (!ReadU8(uPresent) || uPresent == 0)
        return false;
    return m_pBuffer->ReadString(sOut);
}

uint8_t bV_ByteReader::ReadFieldId()
{
    uint8_t uId = 0;
    // A failed read gives 0, so the end of the data ends the field loop exactly as the end marker
    // does.
    return ReadU8(uId) ? uId : 0;
}

bool bV_ByteReader::ReadObject(bV_SerializableObject* pObject)
{
    // The depth limit is checked before any hook runs.
    if (!pObject || !m_pBuffer || m_iDepth >= kMaxDepth)
        return false;
    pObject->BeforeLoad();
    // ReadCustom may consume bytes itself. ReadComplete returns at once, without the field loop or
    // AfterLoad.
    const int iCustom = pObject->ReadCustom(*this);
    if (iCustom == bV_SerializableObject::ReadFailed)
        return false;
    if (iCustom == bV_SerializableObject::ReadComplete)
        return true;

    // An object whose first id is 0 never needs its registry, yet AfterLoad still runs.
    const uint8_t uFirstId = ReadFieldId();
    if (uFirstId != 0)
    {
        // Nested objects are reached only through ReadFields, so each level of nesting raises the
        // depth by one. It is lowered again whether the fields succeed or fail.
        ++m_iDepth;
        const bool bOk = ReadFields(pObject, uFirstId);
        --m_iDepth;
        if (!bOk)
            return false;
    }
    pObject->AfterLoad();
    return true;
}

bool bV_ByteReader::ReadFields(bV_SerializableObject* pObject, uint8_t uFirstId)
{
    bV_FieldRegistry* pRegistry = nullptr;
    bV_FieldRegistry collected;
    // With a static registry, GetRegistry must set the pointer, and a null pointer fails below.
    // Otherwise the registry is collected afresh into a local map for this object.
    if (pObject->UsesStaticRegistry())
    {
        pObject->GetRegistry(pRegistry, false);
    }
    else
    {
        pObject->CollectRegistry(collected, false);
        pRegistry = &collected;
    }
    if (!pRegistry)
        return false;

    for (uint8_t uId = uFirstId; uId != 0; uId = ReadFieldId())
    {
        const auto it = pRegistry->find(uId);
        // An unknown id fails the whole read, because without a descriptor the value's length
        // cannot be known and so it cannot be skipped.
        if (it == pRegistry->end())
            return false;
        // A copy: a hook may register into the same registry while we read.
        const bV_FieldDescriptor descriptor = it->second;
        if (!ReadField(descriptor, uId, pObject))
            return false;
    }
    return true;
}

bool bV_ByteReader::ReadField(const bV_FieldDescriptor& descriptor, uint8_t uId, bV_SerializableObject* pObject)
{
    if (!pObject || !m_pBuffer)
        return false;
    // None and any code not listed fail.
    switch (descriptor.type)
    {
    case bV_FieldType::U8:
    case bV_FieldType::S8:
    case bV_FieldType::S16:
    case bV_FieldType::U16:
    case bV_FieldType::S32:
    case bV_FieldType::U32:
    case bV_FieldType::Float:
        return ReadNumber(descriptor, pObject);
    case bV_FieldType::String:
        // ReadString changes the member only on success.
        return m_pBuffer->ReadString(pObject->MemberAt<std::string>(descriptor.member));
    case bV_FieldType::Vector8:
    case bV_FieldType::Vector16:
    case bV_FieldType::Vector32:
        return ReadVector(descriptor, pObject);
    case bV_FieldType::List8:
    case bV_FieldType::List16:
    case bV_FieldType::List32:
        return ReadList(descriptor, uId, pObject);
    case bV_FieldType::Object:
        return ReadEmbedded(descriptor, uId, pObject);
    case bV_FieldType::Created:
        return ReadCreated(descriptor, uId, pObject);
    case bV_FieldType::OptString:
        return ReadOptionalString(descriptor, pObject);
    case bV_FieldType::OptVector8:
    case bV_FieldType::OptVector16:
    case bV_FieldType::OptVector32:
        return ReadOptionalVector(descriptor, pObject);
    case bV_FieldType::Map8:
    case bV_FieldType::Map16:
    case bV_FieldType::Map32:
        return ReadMap(descriptor, pObject);
    default:
        return false;
    }
}

bool bV_ByteReader::ReadNumber(const bV_FieldDescriptor& descriptor, bV_SerializableObject* pObject)
{
    // The string branch only lets the generic lambda compile for every code; ReadField never sends
    // String here.
    return WithPrimitiveType(descriptor.type, [&](auto tag) {
        using E = typename decltype(tag)::Type;
        if constexpr (std::is_same_v<E, std::string>)
        {
            return false;
        }
        else
        {
            E value{};
            if (!ReadValue(*this, value))
                return false;
            if (!descriptor.converter)
            {
                pObject->MemberAt<E>(descriptor.member) = value;
                return true;
            }
            // With a converter, the member is a float whatever the stored width. An S16 value of
            // -2 is passed as -2.0f, and the converter's result is stored.
            float fValue = static_cast<float>(value);
            pObject->MemberAt<float>(descriptor.member) = descriptor.converter(pObject, &fValue);
            return true;
        }
    });
}

bool bV_ByteReader::ReadVector(const bV_FieldDescriptor& descriptor, bV_SerializableObject* pObject)
{
    const int iWidth = CountWidth(descriptor.type, bV_FieldType::Vector8);
    return WithPrimitiveType(descriptor.elementType, [&](auto tag) {
        using E = typename decltype(tag)::Type;
        std::vector<E>& vMember = pObject->MemberAt<std::vector<E>>(descriptor.member);
        // Cleared before the count is read, so a repeated field replaces the earlier vector, and a
        // failure leaves it empty or partly filled.
        vMember.clear();
        uint32_t uCount = 0;
        if (!ReadCount(uCount, iWidth) || !CountFits(uCount, MinBytes<E>()))
            return false;
        return ReadElements(*this, vMember, uCount);
    });
}

bool bV_ByteReader::ReadOptionalString(const bV_FieldDescriptor& descriptor, bV_SerializableObject* pObject)
{
    return FillOptional(pObject->MemberAt<std::string*>(descriptor.member),
                        [&](std::string& sOut) { return m_pBuffer->ReadString(sOut); });
}

bool bV_ByteReader::ReadOptionalVector(const bV_FieldDescriptor& descriptor, bV_SerializableObject* pObject)
{
    const int iWidth = CountWidth(descriptor.type, bV_FieldType::OptVector8);
    return WithPrimitiveType(descriptor.elementType, [&](auto tag) {
        using E = typename decltype(tag)::Type;
        // Unlike ReadVector, nothing is cleared here, so a repeated field appends to the vector
        // already held.
        return FillOptional(pObject->MemberAt<std::vector<E>*>(descriptor.member), [&](std::vector<E>& vOut) {
            uint32_t uCount = 0;
            return ReadCount(uCount, iWidth) && CountFits(uCount, MinBytes<E>()) && ReadElements(*this, vOut, uCount);
        });
    });
}

bool bV_ByteReader::ReadMap(const bV_FieldDescriptor& descriptor, bV_SerializableObject* pObject)
{
    const int iWidth = CountWidth(descriptor.type, bV_FieldType::Map8);
    return WithPrimitiveType(descriptor.elementType, [&](auto keyTag) {
        // Both the key code and the value code must be primitive, or the map fails.
        return WithPrimitiveType(descriptor.valueType, [&](auto valueTag) {
            using K = typename decltype(keyTag)::Type;
            using V = typename decltype(valueTag)::Type;
            std::map<K, V>& mMember = pObject->MemberAt<std::map<K, V>>(descriptor.member);
            mMember.clear();
            uint32_t uCount = 0;
            // A string key with a U8 value needs at least 3 bytes per entry, so a count of 100
            // needs 300 remaining bytes.
            if (!ReadCount(uCount, iWidth) || !CountFits(uCount, MinBytes<K>() + MinBytes<V>()))
                return false;
            for (uint32_t i = 0; i < uCount; ++i)
            {
                K key{};
                V value{};
                if (!ReadValue(*this, key) || !ReadValue(*this, value))
                    return false;
                // A duplicate key overwrites the earlier value, so the map can end up smaller than
                // the count.
                mMember[std::move(key)] = std::move(value);
            }
            return true;
        });
    });
}

bool bV_ByteReader::ReadList(const bV_FieldDescriptor& descriptor, uint8_t uId, bV_SerializableObject* pObject)
{
    uint32_t uCount = 0;
    // Every element takes at least its end marker.
    if (!descriptor.addElement || !ReadCount(uCount, CountWidth(descriptor.type, bV_FieldType::List8)) ||
        !CountFits(uCount, 1))
        return false;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        // Elements made before a failure stay wherever addElement put them.
        bV_SerializableObject* pElement = descriptor.addElement(pObject);
        if (!pElement)
            return false;
        // OnElementLoaded runs only for an element that read successfully.
        pObject->OnElementCreated(uId, pElement);
        if (!ReadObject(pElement))
            return false;
        pObject->OnElementLoaded(uId, pElement);
    }
    return true;
}

bool bV_ByteReader::ReadEmbedded(const bV_FieldDescriptor& descriptor, uint8_t uId, bV_SerializableObject* pObject)
{
    // The offset points at the member's serialisable part, as MemberOffset requires for Object
    // fields.
    bV_SerializableObject* pMember = &pObject->MemberAt<bV_SerializableObject>(descriptor.member);
    pObject->OnObjectCreated(uId, pMember);
    if (!ReadObject(pMember))
        return false;
    pObject->OnObjectLoaded(uId, pMember);
    return true;
}

bool bV_ByteReader::ReadCreated(const bV_FieldDescriptor& descriptor, uint8_t uId, bV_SerializableObject* pObject)
{
    if (!descriptor.factory)
        return false;
    // pMade owns the object until it has read successfully. On failure it is deleted and the
    // member is left untouched.
    std::unique_ptr<bV_SerializableObject> pMade(descriptor.factory());
    if (!pMade)
        return false;
    pObject->OnObjectCreated(uId, pMade.get());
    if (!ReadObject(pMade.get()))
        return false;
    pObject->OnObjectLoaded(uId, pMade.get());
    // The member owns its object: one made by an earlier occurrence of the field
    // would otherwise be lost when the new one takes its place.
    bV_SerializableObject*& pMember = pObject->MemberAt<bV_SerializableObject*>(descriptor.member);
    // Deleting a null member does nothing, so the first occurrence needs no check.
    delete pMember;
    pMember = pMade.release();
    return true;
}
