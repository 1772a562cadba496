/*
 * Manages a listener's lifetime: each object gets its own alive token, drops it first when
 * destroyed, and then leaves every subscription. The base class sends the initialise and destroy
 * commands to its own handler.
 */
#include "core/messages/bV_Listener.h"

#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"

bV_Listener::bV_Listener()
    : m_pAlive(std::make_shared<const int>(0))
{
}

// Delegates to the default constructor, so the copy gets a fresh token instead of the source's.
bV_Listener::bV_Listener(const bV_Listener&)
    : bV_Listener()
{
}

bV_Listener::~bV_Listener()
{
    // Expiring the token first means that a Send walking a snapshot already skips this object.
    m_pAlive.reset();
    if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
        pMediator->UnsubscribeAll(this);
}

void bV_ListenerBase::Initialize()
{
    OnMessage(&Command_InitializeListener, nullptr);
}

void bV_ListenerBase::Destroy()
{
    OnMessage(&Command_DestroyListener, nullptr);
}

void bV_ListenerBase::Subscribe(const bV_MessageId& id)
{
    if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
        pMediator->Subscribe(id, this);
}

void bV_ListenerBase::Unsubscribe(const bV_MessageId& id)
{
    if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
        pMediator->Unsubscribe(id, this);
}
