/*
 * Keeps a map from id address to an ordered list of wrappers and delivers a message by walking a
 * copy of its list. Listener objects and script functions share the same list through one
 * interface and differ only in Notify and IsEqual. The single engine mediator sits in a file-level
 * pointer that SetMediator fills and the destructor clears.
 */
#include "core/messages/bV_Mediator.h"

#include "core/messages/bV_EngineMessages.h"

#include <algorithm>

namespace
{
// The engine's mediator; only SetMediator or the destructor of the mediator it points to changes
// it.
bV_Mediator* g_pMediator = nullptr;
}

bV_Mediator::StandartListener::StandartListener(bV_Listener* pListener)
    : m_pListener(pListener), m_wAlive(pListener->GetAliveToken())
{
}

void bV_Mediator::StandartListener::Notify(const bV_MessageId* pId, bV_DataTable* pPayload)
{
    if (!m_wAlive.expired())
        m_pListener->OnMessage(pId, pPayload);
}

bool bV_Mediator::StandartListener::IsEqual(const ListenerInterface& other) const
{
    // Compares by listener address, so a script wrapper never matches a listener wrapper.
    return other.GetType() == kType && static_cast<const StandartListener&>(other).m_pListener == m_pListener;
}

bV_Mediator::bV_Mediator() = default;

bV_Mediator::~bV_Mediator()
{
    // The wrappers go first, then the owned ids whose addresses serve as the map's keys.
    m_mListeners.clear();
    m_vOwnedIds.clear();
    // Cleared only when it points here, so destroying some other mediator leaves the engine's in
    // place.
    if (g_pMediator == this)
        g_pMediator = nullptr;
}

bV_Mediator* bV_Mediator::GetMediator()
{
    return g_pMediator;
}

void bV_Mediator::SetMediator(bV_Mediator* pMediator)
{
    g_pMediator = pMediator;
}

void bV_Mediator::Add(const bV_MessageId& id, const ListenerPtr& pWrapper)
{
    // An id with an empty name is ignored by Add, Remove and Send alike.
    if (id.GetName().empty())
        return;
    // operator[] creates the list on the first subscription. Keys are addresses, so two ids with
    // the same name are different messages.
    std::vector<ListenerPtr>& vList = m_mListeners[&id];
    // A repeat subscription is a no-op and keeps its original place in the delivery order.
    const bool bPresent = std::any_of(vList.begin(), vList.end(),
                                      [&](const ListenerPtr& p) { return p->IsEqual(*pWrapper); });
    if (!bPresent)
        vList.push_back(pWrapper);
}

void bV_Mediator::Remove(const bV_MessageId& id, const ListenerInterface& wrapper)
{
    if (id.GetName().empty())
        return;
    const auto it = m_mListeners.find(&id);
    if (it == m_mListeners.end())
        return;
    // The emptied list stays in the map, so CountListeners then reports 0.
    std::erase_if(it->second, [&](const ListenerPtr& p) { return p->IsEqual(wrapper); });
}

void bV_Mediator::Subscribe(const bV_MessageId& id, bV_Listener* pListener)
{
    // Each subscription gets its own wrapper, which captures the listener's alive token as it is
    // now.
    if (pListener)
        Add(id, std::make_shared<StandartListener>(pListener));
}

void bV_Mediator::Unsubscribe(const bV_MessageId& id, bV_Listener* pListener)
{
    // The temporary wrapper serves only as a key for IsEqual, which matches by listener address.
    if (pListener)
        Remove(id, StandartListener(pListener));
}

void bV_Mediator::Subscribe(const bV_MessageId* pId, bV_Listener* pListener)
{
    if (pId)
        Subscribe(*pId, pListener);
}

void bV_Mediator::Unsubscribe(const bV_MessageId* pId, bV_Listener* pListener)
{
    if (pId)
        Unsubscribe(*pId, pListener);
}

void bV_Mediator::UnsubscribeAll(bV_Listener* pListener)
{
    // Compared by address only: the listener may be half destroyed already.
    for (auto& [pId, vList] : m_mListeners)
    {
        // The type is checked before the cast, so a script wrapper is never read as a listener
        // wrapper.
        std::erase_if(vList, [&](const ListenerPtr& p) {
            return p->GetType() == StandartListener::kType &&
                   static_cast<const StandartListener&>(*p).GetListener() == pListener;
        });
    }
}

void bV_Mediator::SubscribeScript(const std::string& sName, const bV_DataScriptFunction& fn)
{
    // Resolving the name may create and publish a new id, so a script can subscribe to a message
    // that nothing has defined yet.
    Add(*GetOrCreateId(sName), std::make_shared<ScriptListener>(fn));
}

void bV_Mediator::UnsubscribeScript(const std::string& sName, const bV_DataScriptFunction& fn)
{
    // Unsubscribing from an unknown name still creates its id.
    Remove(*GetOrCreateId(sName), ScriptListener(fn));
}

void bV_Mediator::RemoveScriptListeners()
{
    // Only script wrappers go; subscriptions of listener objects stay.
    for (auto& [pId, vList] : m_mListeners)
        std::erase_if(vList, [](const ListenerPtr& p) { return p->GetType() == ScriptListener::kType; });
}

void bV_Mediator::Send(const bV_MessageId& id, bV_DataTable* pPayload)
{
    if (id.GetName().empty())
        return;
    const auto it = m_mListeners.find(&id);
    // Returns quietly when nothing ever subscribed or the list has since been emptied.
    if (it == m_mListeners.end() || it->second.empty())
        return;
    // Listeners may subscribe, unsubscribe or send while we walk: work on a copy.
    const std::vector<ListenerPtr> vSnapshot = it->second;
    // The snapshot holds shared pointers, so a wrapper removed during the loop stays alive until
    // the loop ends. Whether it still runs is decided by its own Notify.
    for (const ListenerPtr& pWrapper : vSnapshot)
        pWrapper->Notify(&id, pPayload);
}

void bV_Mediator::Send(const bV_MessageId* pId, bV_DataTable* pPayload)
{
    // A null id is ignored, as in the pointer forms of Subscribe and Unsubscribe.
    if (pId)
        Send(*pId, pPayload);
}

const bV_MessageId* bV_Mediator::GetOrCreateId(const std::string& sName)
{
    const bV_MessageId* pFound = bV_MessageId::Find(sName);
    // Example: for "Message_Null" the lookup finds Message_Null and is treated as a miss. A new id
    // is made, and its constructor remaps the name to it, so the next call finds the new id and
    // returns it.
    if (pFound && !pFound->IsSame(Message_Null))
        return pFound;
    auto pId = std::make_shared<bV_MessageId>(sName);
    // Owned by the mediator, so the returned pointer stays valid as a map key until the mediator
    // is destroyed.
    m_vOwnedIds.push_back(pId);
    pId->PublishToScript();
    return pId.get();
}

size_t bV_Mediator::CountListeners(const bV_MessageId& id) const
{
    const auto it = m_mListeners.find(&id);
    // Counts wrappers of both kinds; an id that never had a subscription gives 0.
    return it == m_mListeners.end() ? 0 : it->second.size();
}
