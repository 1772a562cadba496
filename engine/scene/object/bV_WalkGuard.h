#pragma once

#include <cstddef>
#include <cstdint>

class bV_Object;

// Marks an object as being walked (updated, drawn or picked) for the guard's life.
// Whatever the walk calls may delete objects, this one among them; the walk asks
// IsAlive before it touches the object again, so it never reaches freed memory.
// Guards nest strictly, as the walks that make them do.
class bV_WalkGuard
{
public:
    explicit bV_WalkGuard(const bV_Object* pObject);
    ~bV_WalkGuard();

    bV_WalkGuard(const bV_WalkGuard&) = delete;
    bV_WalkGuard& operator=(const bV_WalkGuard&) = delete;

    bool IsAlive() const;

    // Every object's destructor reports here.
    static void ObjectDeleted(const bV_Object* pObject);
    // Grows with every deletion: a walk that kept a list of objects compares it to
    // learn whether any of them may be gone.
    static uint64_t GetDeletionCount();

private:
    size_t m_uSlot;
};
