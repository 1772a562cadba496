#pragma once

class bV_Object;

// A pointer to a scene object that it does not own and that turns null when the
// object is deleted, by whoever deletes it (a script, its parent, the storage root
// being emptied). Holders that keep an object across frames without owning it use
// it to learn that it is gone instead of reaching freed memory.
class bV_ObjectRef
{
public:
    bV_ObjectRef() = default;
    explicit bV_ObjectRef(bV_Object* pObject) { Attach(pObject); }
    bV_ObjectRef(const bV_ObjectRef& other) { Attach(other.m_pObject); }
    bV_ObjectRef& operator=(const bV_ObjectRef& other);
    bV_ObjectRef& operator=(bV_Object* pObject);
    ~bV_ObjectRef() { Release(); }

    bV_Object* Get() const { return m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }

    // Every object's destructor reports here: the references to it become null.
    static void ObjectDeleted(const bV_Object* pObject);

private:
    void Attach(bV_Object* pObject);
    void Release();

    bV_Object* m_pObject = nullptr;
};

// The same for an object of a known type.
template <typename T>
class bV_ObjectPtr : public bV_ObjectRef
{
public:
    bV_ObjectPtr() = default;
    explicit bV_ObjectPtr(T* pObject) : bV_ObjectRef(pObject) {}
    bV_ObjectPtr& operator=(T* pObject)
    {
        bV_ObjectRef::operator=(pObject);
        return *this;
    }

    T* Get() const { return static_cast<T*>(bV_ObjectRef::Get()); }
    T* operator->() const { return Get(); }
};
