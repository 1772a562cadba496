#pragma once

// The walk over a parent's live children that every pass over the tree takes (update,
// draw, graphics load and unload, refresh). Included by the object's own sources only.

#include "scene/object/bV_Object.h"
#include "scene/object/bV_WalkGuard.h"
#include "scene/object/bV_WalkRecord.h"

// By slot over the live list, in sibling order. A step may delete or move any child,
// this one, earlier and later siblings alike, and may add children; whatever the list
// is re-sorted into meanwhile, every child that was there when the walk began and is
// still there is stepped once, none twice, and a child added behind the stepped one
// is reached in the same walk (one added in front of it is not). It stops as soon as
// this object is gone.
// While the list keeps its layout the walk goes slot by slot. After a step that
// changed it, the walk looks at the new list from its start again: in front of the
// first slot behind the last child it reached in order, it steps only children that
// were there from the start and that it has not stepped; from that slot on, every
// child it has not stepped.
template <typename Step>
bool bV_Object::WalkLiveChildren(Step step)
{
    const bV_WalkGuard guard(this);
    m_children.Settle();
    bV_WalkRecord stepped(&m_children);
    const uint32_t uThereBefore = bV_ChildList::AttachCount();
    uint64_t uLayout = m_children.Layout();
    size_t uAhead = m_children.First();
    bV_SiblingPlace lastInOrder;
    for (size_t i = m_children.First(); i < m_children.SlotCount();)
    {
        bV_Object* pChild = m_children.Slot(i);
        if (!pChild || (stepped.IsIndexed() && stepped.Has(pChild, pChild->m_place.uAttach)) ||
            (i < uAhead && AttachedAfter(pChild->m_place.uAttach, uThereBefore)))
        {
            ++i;
            continue;
        }
        if (i >= uAhead)
            lastInOrder = pChild->m_place;
        stepped.At(i);
        if (stepped.IsIndexed())
            stepped.Add(pChild, pChild->m_place.uAttach);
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
        stepped.Index();
        uAhead = m_children.After(lastInOrder);
        i = m_children.First();
    }
    return true;
}
