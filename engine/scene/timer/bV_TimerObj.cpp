/*
 * Implements the timer, driven by Process each frame. While stopped it does nothing. With infinite
 * set it adds dt. Otherwise it subtracts dt until the time reaches zero, then stops, clamps the
 * time to 0 and calls the end trigger through the script hub with the object's name.
 */
#include "scene/timer/bV_TimerObj.h"

#include "core/script/bV_ScriptHub.h"

bV_TimerObj::bV_TimerObj()
{
    bV_TimerObj::Reset();
}

bV_TimerObj::~bV_TimerObj() = default;

void bV_TimerObj::SetProperties(const bV_DataTable& table)
{
    bV_Object::SetProperties(table);
    table.GetBool("infinite", m_bInfinite);
    table.GetFunction("endtrig", m_endTrig);
    table.GetBool("playing", m_bPlaying);
    table.GetFloat("time", m_fTime);
}

void bV_TimerObj::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Object::GetProperties(table, bFull);
    table.SetBool("infinite", m_bInfinite);
    table.SetClone("endtrig", &m_endTrig);
    table.SetBool("playing", m_bPlaying);
    table.SetFloat("time", m_fTime);
}

void bV_TimerObj::Reset()
{
    bV_Object::Reset();
    m_fTime = 0.0f;
    m_bInfinite = false;
    m_bPlaying = false;
}

void bV_TimerObj::Process(const bV_FrameInfo& frameInfo)
{
    bV_Object::Process(frameInfo);
    if (!m_bPlaying)
        return;
    if (m_bInfinite)
    {
        m_fTime += frameInfo.dt;
        return;
    }
    m_fTime -= frameInfo.dt;
    // Example: time 0.1 and dt 0.25 give -0.15, which is clamped to 0 before the trigger is
    // called.
    if (m_fTime > 0.0f)
        return;
    m_fTime = 0.0f;
    m_bPlaying = false;
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        pHub->CallFunction(m_endTrig, m_sName, true);
}
