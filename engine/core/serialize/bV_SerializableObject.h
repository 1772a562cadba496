#pragma once

#include "core/serialize/bV_FieldDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>

class bV_ByteReader;

// The part of an object that a tagged-field stream can fill. The reader asks it for its
// field registry and calls its hooks; a bare object reads only an empty object.
class bV_SerializableObject
{
public:
    // Results of ReadCustom.
    enum CustomRead
    {
        ReadFields = 0,    // the tagged fields follow
        ReadComplete = 1,  // the object read itself; no field loop, no AfterLoad
        ReadFailed = 2,
    };

    virtual ~bV_SerializableObject() = default;

    virtual bool UsesStaticRegistry() const { return false; }
    // Leaves pRegistry unchanged here; classes answer their class registry.
    virtual void GetRegistry(bV_FieldRegistry*& pRegistry, bool bThroughVirtual)
    {
        (void)pRegistry;
        (void)bThroughVirtual;
    }
    virtual void CollectRegistry(bV_FieldRegistry& registry, bool bIncludeBases)
    {
        (void)registry;
        (void)bIncludeBases;
    }
    virtual void BeforeLoad() {}
    virtual void AfterLoad() {}
    // Around an embedded or created object of field uId.
    virtual void OnObjectCreated(uint8_t uId, bV_SerializableObject* pObject) { (void)uId; (void)pObject; }
    virtual void OnObjectLoaded(uint8_t uId, bV_SerializableObject* pObject) { (void)uId; (void)pObject; }
    // Around each element of the list field uId.
    virtual void OnElementCreated(uint8_t uId, bV_SerializableObject* pElement) { (void)uId; (void)pElement; }
    virtual void OnElementLoaded(uint8_t uId, bV_SerializableObject* pElement) { (void)uId; (void)pElement; }
    // One of CustomRead.
    virtual int ReadCustom(bV_ByteReader& reader) { (void)reader; return ReadFields; }
    virtual std::string GetTypeName() const;

    // Byte offset of a member from this serialisable part, for registering fields. An
    // embedded object member (bV_FieldType::Object) must be given as its serialisable part,
    // which the second overload picks for any class derived from this one.
    std::ptrdiff_t MemberOffset(const void* pMember) const
    {
        return static_cast<const char*>(pMember) - reinterpret_cast<const char*>(this);
    }
    std::ptrdiff_t MemberOffset(const bV_SerializableObject* pMember) const
    {
        return reinterpret_cast<const char*>(pMember) - reinterpret_cast<const char*>(this);
    }

    // The member at a registered offset.
    template <class M>
    M& MemberAt(std::ptrdiff_t iOffset)
    {
        return *reinterpret_cast<M*>(reinterpret_cast<char*>(this) + iOffset);
    }
};
