#include "scene/object/bV_ObjectRef.h"

#include <unordered_map>

namespace
{
// The live references by the object they point at. Object deletion asks it every
// time, so an empty map must cost next to nothing; it lives on the heap for the whole
// program so that references in static storage may go in any order at exit.
std::unordered_multimap<const bV_Object*, bV_ObjectRef*>& References()
{
    static auto* pReferences = new std::unordered_multimap<const bV_Object*, bV_ObjectRef*>();
    return *pReferences;
}
} // namespace

bV_ObjectRef& bV_ObjectRef::operator=(const bV_ObjectRef& other)
{
    if (this != &other)
        *this = other.m_pObject;
    return *this;
}

bV_ObjectRef& bV_ObjectRef::operator=(bV_Object* pObject)
{
    if (pObject != m_pObject)
    {
        Release();
        Attach(pObject);
    }
    return *this;
}

void bV_ObjectRef::Attach(bV_Object* pObject)
{
    m_pObject = pObject;
    if (pObject)
        References().emplace(pObject, this);
}

void bV_ObjectRef::Release()
{
    if (!m_pObject)
        return;
    auto [itFirst, itLast] = References().equal_range(m_pObject);
    for (auto it = itFirst; it != itLast; ++it)
        if (it->second == this)
        {
            References().erase(it);
            break;
        }
    m_pObject = nullptr;
}

void bV_ObjectRef::ObjectDeleted(const bV_Object* pObject)
{
    auto& references = References();
    if (references.empty())
        return;
    auto [itFirst, itLast] = references.equal_range(pObject);
    for (auto it = itFirst; it != itLast; ++it)
        it->second->m_pObject = nullptr;
    references.erase(itFirst, itLast);
}
