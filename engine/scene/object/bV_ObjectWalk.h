#pragma once

// The walk over a parent's live children that every pass over the tree takes (update,
// draw, graphics load and unload, refresh). Included by the object's own sources only.

#include "scene/object/bV_Object.h"
#include "scene/object/bV_WalkGuard.h"

// By slot over the live list, in sibling order. A step may delete or move any child,
// this one, earlier and later siblings alike, and may add children: the walk goes on
// with the first child behind the key the stepped child had, so no sibling is skipped
// or stepped twice, and a child added behind it is reached in the same walk. It stops
// as soon as this object is gone.
template <typename Step>
bool bV_Object::ForEachLiveChild(Step step)
{
    if (m_children.Empty())
        return true;
    const bV_WalkGuard guard(this);
    m_children.Settle();
    uint64_t uLayout = m_children.Layout();
    for (size_t i = m_children.First(); i < m_children.SlotCount();)
    {
        bV_Object* pChild = m_children.Slot(i);
        if (!pChild)
        {
            ++i;
            continue;
        }
        const bV_SiblingPlace key = pChild->m_place;
        step(pChild);
        if (!guard.IsAlive())
            return false;
        if (m_children.Layout() == uLayout && m_children.Settled())
        {
            ++i;
            continue;
        }
        m_children.Settle();
        uLayout = m_children.Layout();
        i = m_children.After(key);
    }
    return true;
}
