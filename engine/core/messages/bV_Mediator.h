#pragma once

#include "core/messages/bV_Listener.h"
#include "core/messages/bV_MessageId.h"
#include "core/values/bV_Data.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Delivers named messages synchronously to their listeners: listener objects and script
// functions. There is no queue: Send returns when every listener has run.
class bV_Mediator
{
public:
    // What the mediator stores for one subscription.
    class ListenerInterface
    {
    public:
        virtual ~ListenerInterface() = default;
        virtual void Notify(const bV_MessageId* pId, bV_DataTable* pPayload) = 0;
        virtual bool IsEqual(const ListenerInterface& other) const = 0;
        virtual int GetType() const = 0;
    };

    // A listener object (type 1), not owned.
    class StandartListener : public ListenerInterface
    {
    public:
        static constexpr int kType = 1;
        explicit StandartListener(bV_Listener* pListener);
        // Calls the listener's OnMessage with the sender's own payload, unless the
        // listener has been destroyed since the delivery began.
        void Notify(const bV_MessageId* pId, bV_DataTable* pPayload) override;
        bool IsEqual(const ListenerInterface& other) const override;
        int GetType() const override { return kType; }
        bV_Listener* GetListener() const { return m_pListener; }

    private:
        bV_Listener* m_pListener;
        std::weak_ptr<const void> m_wAlive;
    };

    // A script function (type 2), called with the message name and a copy of the payload.
    class ScriptListener : public ListenerInterface
    {
    public:
        static constexpr int kType = 2;
        explicit ScriptListener(const bV_DataScriptFunction& fn);
        void Notify(const bV_MessageId* pId, bV_DataTable* pPayload) override;
        // The same Lua value (raw equality).
        bool IsEqual(const ListenerInterface& other) const override;
        int GetType() const override { return kType; }

    private:
        bV_DataScriptFunction m_fn;
    };

    bV_Mediator();
    virtual ~bV_Mediator();

    bV_Mediator(const bV_Mediator&) = delete;
    bV_Mediator& operator=(const bV_Mediator&) = delete;

    // The engine's mediator; null before start-up and after shutdown.
    static bV_Mediator* GetMediator();
    static void SetMediator(bV_Mediator* pMediator);

    // Subscribing twice delivers once; an id with an empty name takes no subscription.
    void Subscribe(const bV_MessageId& id, bV_Listener* pListener);
    void Unsubscribe(const bV_MessageId& id, bV_Listener* pListener);
    void UnsubscribeAll(bV_Listener* pListener);
    void Subscribe(const bV_MessageId* pId, bV_Listener* pListener);
    void Unsubscribe(const bV_MessageId* pId, bV_Listener* pListener);

    void SubscribeScript(const std::string& sName, const bV_DataScriptFunction& fn);
    void UnsubscribeScript(const std::string& sName, const bV_DataScriptFunction& fn);
    // Drops every script subscription; done before the script state goes away.
    void RemoveScriptListeners();

    // Delivers to a snapshot of the id's listeners in subscription order: a listener
    // subscribed during the delivery does not get this message; one destroyed during it
    // is skipped. Listener objects may write into the payload; scripts get copies.
    void Send(const bV_MessageId& id, bV_DataTable* pPayload = nullptr);
    void Send(const bV_MessageId* pId, bV_DataTable* pPayload = nullptr);

    // The registered id of the name; otherwise (also for "Message_Null") a new id owned
    // by the mediator, whose name is published to the script state.
    const bV_MessageId* GetOrCreateId(const std::string& sName);

    // Number of subscriptions of the id.
    size_t CountListeners(const bV_MessageId& id) const;

private:
    using ListenerPtr = std::shared_ptr<ListenerInterface>;

    void Add(const bV_MessageId& id, const ListenerPtr& pWrapper);
    void Remove(const bV_MessageId& id, const ListenerInterface& wrapper);

    // Declared before the lists so that the wrappers are released before the ids.
    std::vector<std::shared_ptr<bV_MessageId>> m_vOwnedIds;
    std::map<const bV_MessageId*, std::vector<ListenerPtr>> m_mListeners;
};
