#include "bG_QuitWatch.h"

#include <utility>

#include "host/system.h"

bool bG_QuitWatch::ReadScreenPointer(int& riX, int& riY)
{
    return bvhost::PointerScreenPosition(riX, riY);
}

bG_QuitWatch::bG_QuitWatch(PointerReader readPointer) : m_readPointer(std::move(readPointer)) {}

void bG_QuitWatch::Advance(float fDt)
{
    if (!IsGraceOver())
        m_fGraceTime += fDt;
}

bool bG_QuitWatch::IsQuitEvent(const bV_InputEvent& event)
{
    if (!IsGraceOver())
        return false;
    const bool bMoved = HasPointerMoved();
    return event.type != bV_InputEvent::PointerMove || bMoved;
}

bool bG_QuitWatch::HasPointerMoved()
{
    Point now;
    if (!m_readPointer(now.iX, now.iY))
        return false;
    if (!m_firstPointer)
    {
        m_firstPointer = now;
        return false;
    }
    return now.iX != m_firstPointer->iX && now.iY != m_firstPointer->iY;
}
