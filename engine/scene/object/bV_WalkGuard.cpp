#include "scene/object/bV_WalkGuard.h"

#include <vector>

namespace
{
struct Slot
{
    const bV_Object* pObject;
    bool bAlive;
};

std::vector<Slot>& Slots()
{
    static std::vector<Slot> s_vSlots;
    return s_vSlots;
}

uint64_t g_uDeletions = 0;
} // namespace

bV_WalkGuard::bV_WalkGuard(const bV_Object* pObject) : m_uSlot(Slots().size())
{
    Slots().push_back({pObject, true});
}

bV_WalkGuard::~bV_WalkGuard()
{
    Slots().resize(m_uSlot);
}

bool bV_WalkGuard::IsAlive() const
{
    return Slots()[m_uSlot].bAlive;
}

void bV_WalkGuard::ObjectDeleted(const bV_Object* pObject)
{
    ++g_uDeletions;
    for (Slot& slot : Slots())
        if (slot.pObject == pObject)
            slot.bAlive = false;
}

uint64_t bV_WalkGuard::GetDeletionCount()
{
    return g_uDeletions;
}
