#pragma once

#include "core/serialize/bV_SerializableObject.h"

#include <typeinfo>

// Gives class T one field registry, shared by all its objects, made on first use and
// destroyed at program exit. A class fills it in its constructor when it is still empty.
template <class T>
class bV_SerializableObjectImpl : public bV_SerializableObject
{
public:
    bool UsesStaticRegistry() const override { return m_bUseStaticRegistry; }

    void GetRegistry(bV_FieldRegistry*& pRegistry, bool bThroughVirtual) override
    {
        if (bThroughVirtual)
            GetStaticRegistry(pRegistry);
        else
            pRegistry = &ClassRegistry();
    }

    // Without bases: copies every descriptor of T's registry, replacing equal ids.
    void CollectRegistry(bV_FieldRegistry& registry, bool bIncludeBases) override
    {
        if (bIncludeBases)
        {
            CollectBaseRegistry(registry);
            return;
        }
        for (const auto& [uId, descriptor] : ClassRegistry())
            registry[uId] = descriptor;
    }

    std::string GetTypeName() const override { return typeid(T).name(); }

    virtual void CollectBaseRegistry(bV_FieldRegistry& registry) { (void)registry; }
    virtual void GetStaticRegistry(bV_FieldRegistry*& pRegistry) { pRegistry = &ClassRegistry(); }

    static bV_FieldRegistry& ClassRegistry()
    {
        static bV_FieldRegistry s_registry;
        return s_registry;
    }

protected:
    bV_SerializableObjectImpl() = default;
    bV_SerializableObjectImpl(const bV_SerializableObjectImpl&) = default;
    bV_SerializableObjectImpl& operator=(const bV_SerializableObjectImpl&) = default;

    bool m_bUseStaticRegistry = true;
};
