/*
 * Marks dead every open guard of the deleted object and counts the deletion.
 */
#include "scene/object/bV_WalkGuard.h"

void bV_WalkGuard::ObjectDeleted(const bV_Object* pObject)
{
    ++s_uDeletions;
    for (Slot& slot : s_vSlots)
        if (slot.pObject == pObject)
            slot.bAlive = false;
}
