#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class bV_Object;

// Marks an object as being walked (updated, drawn or picked) for the guard's life.
// Whatever the walk calls may delete objects, this one among them; the walk asks
// IsAlive before it touches the object again, so it never reaches freed memory.
// Guards nest strictly, as the walks that make them do. Every object makes one per
// pass, so the guard itself is kept inline.
class bV_WalkGuard
{
public:
    explicit bV_WalkGuard(const bV_Object* pObject) : m_uSlot(s_vSlots.size()) { s_vSlots.push_back({pObject, true}); }
    ~bV_WalkGuard() { s_vSlots.resize(m_uSlot); }

    bV_WalkGuard(const bV_WalkGuard&) = delete;
    bV_WalkGuard& operator=(const bV_WalkGuard&) = delete;

    bool IsAlive() const { return s_vSlots[m_uSlot].bAlive; }

    // Every object's destructor reports here.
    static void ObjectDeleted(const bV_Object* pObject);
    // Grows with every deletion: a walk that kept a list of objects compares it to
    // learn whether any of them may be gone.
    static uint64_t GetDeletionCount() { return s_uDeletions; }

private:
    struct Slot
    {
        const bV_Object* pObject;
        bool bAlive;
    };

    static inline std::vector<Slot> s_vSlots;
    static inline uint64_t s_uDeletions = 0;

    size_t m_uSlot;
};
