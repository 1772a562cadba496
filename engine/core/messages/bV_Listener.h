#pragma once

#include <memory>

class bV_DataTable;
class bV_MessageId;

// Anything that receives messages from the mediator. Its destructor drops whatever
// subscriptions are left, and is safe when the mediator is already gone.
class bV_Listener
{
public:
    bV_Listener();
    // A copy is a new listener with no subscriptions of its own.
    bV_Listener(const bV_Listener&);
    bV_Listener& operator=(const bV_Listener&) { return *this; }
    virtual ~bV_Listener();

    virtual void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) = 0;

    // Expires when the listener is destroyed, so that a delivery already under way can
    // skip it instead of calling a dead object.
    std::weak_ptr<const void> GetAliveToken() const { return m_pAlive; }

private:
    std::shared_ptr<const int> m_pAlive;
};

// The usual base of engine and game listeners: the handler subscribes on
// Command_InitializeListener and unsubscribes on Command_DestroyListener; the constructor
// calls Initialize and the destructor Destroy.
class bV_ListenerBase : public bV_Listener
{
public:
    // Hand the object's own handler the initialise or destroy command, without a payload
    // and without going through the mediator.
    void Initialize();
    void Destroy();

protected:
    // Subscribe to or unsubscribe from the engine's mediator; nothing happens without one.
    void Subscribe(const bV_MessageId& id);
    void Unsubscribe(const bV_MessageId& id);
};
