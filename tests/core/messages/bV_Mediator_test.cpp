#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptHub.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const bV_MessageId Test_Ping("Test_Ping");
const bV_MessageId Test_Pong("Test_Pong");
const bV_MessageId Test_Unnamed("");

// Records what it receives and runs an optional action inside OnMessage.
class Recorder : public bV_Listener
{
public:
    Recorder(std::vector<std::string>& vLog, std::string sName) : m_vLog(vLog), m_sName(std::move(sName)) {}

    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override
    {
        m_vLog.push_back(m_sName + ":" + pId->GetName());
        m_pLastPayload = pPayload;
        if (m_fnAction)
            m_fnAction(pPayload);
    }

    std::function<void(bV_DataTable*)> m_fnAction;
    bV_DataTable* m_pLastPayload = reinterpret_cast<bV_DataTable*>(1);

private:
    std::vector<std::string>& m_vLog;
    std::string m_sName;
};

// The usual listener shape: subscribes on initialise, unsubscribes on destroy.
class PingHandler : public bV_ListenerBase
{
public:
    PingHandler() { Initialize(); }
    ~PingHandler() override { Destroy(); }

    void OnMessage(const bV_MessageId* pId, bV_DataTable*) override
    {
        if (pId->IsSame(Command_InitializeListener))
            Subscribe(Test_Ping);
        else if (pId->IsSame(Command_DestroyListener))
            Unsubscribe(Test_Ping);
        else if (pId->IsSame(Test_Ping))
            ++m_iPings;
    }

    int m_iPings = 0;
};

class MediatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pHub = std::make_unique<bV_ScriptHub>();
        bV_ScriptHub::Set(m_pHub.get());
        m_pMediator = std::make_unique<bV_Mediator>();
        bV_Mediator::SetMediator(m_pMediator.get());
    }

    void TearDown() override
    {
        m_pMediator.reset();
        EXPECT_EQ(bV_Mediator::GetMediator(), nullptr);
        m_pHub.reset();
        EXPECT_EQ(bV_ScriptHub::Get(), nullptr);
    }

    void RunLua(const std::string& sCode)
    {
        ASSERT_TRUE(m_pHub->Execute(m_pHub->CompileFunction(sCode), nullptr)) << sCode;
    }

    bV_DataScriptFunction LuaGlobalFunction(const std::string& sName)
    {
        std::unique_ptr<bV_Data> pValue(m_pHub->GetGlobal(sName));
        EXPECT_EQ(pValue->GetType(), Data_ScriptFunction) << sName;
        return pValue->GetType() == Data_ScriptFunction ? static_cast<bV_DataScriptFunction&>(*pValue)
                                                        : bV_DataScriptFunction();
    }

    std::string LuaString(const std::string& sName)
    {
        std::unique_ptr<bV_Data> pValue(m_pHub->GetGlobal(sName));
        return pValue->ToString();
    }

    std::unique_ptr<bV_ScriptHub> m_pHub;
    std::unique_ptr<bV_Mediator> m_pMediator;
    std::vector<std::string> m_vLog;
};
}

TEST_F(MediatorTest, DeliversInSubscriptionOrderOnceEachAndTheSenderSeesWrites)
{
    Recorder a(m_vLog, "a"), b(m_vLog, "b");
    m_pMediator->Subscribe(Test_Ping, &b);
    m_pMediator->Subscribe(Test_Ping, &a);
    m_pMediator->Subscribe(&Test_Ping, &b);  // twice: still one delivery
    m_pMediator->Subscribe(Test_Pong, &a);
    a.m_fnAction = [](bV_DataTable* pPayload) {
        if (pPayload)
            pPayload->SetString("answer", "42");
    };

    bV_DataTable payload;
    m_pMediator->Send(Test_Ping, &payload);
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"b:Test_Ping", "a:Test_Ping"}));
    EXPECT_EQ(b.m_pLastPayload, &payload);
    std::string sAnswer;
    EXPECT_TRUE(payload.GetString("answer", sAnswer));
    EXPECT_EQ(sAnswer, "42");

    m_vLog.clear();
    m_pMediator->Send(Test_Pong);
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"a:Test_Pong"}));
    EXPECT_EQ(a.m_pLastPayload, nullptr);
}

TEST_F(MediatorTest, UnsubscribeRemovesOnlyWhatItNames)
{
    Recorder a(m_vLog, "a"), b(m_vLog, "b");
    m_pMediator->Subscribe(Test_Ping, &a);
    m_pMediator->Subscribe(Test_Pong, &a);
    m_pMediator->Subscribe(Test_Ping, &b);

    m_pMediator->Unsubscribe(Test_Ping, &a);
    m_pMediator->Unsubscribe(Test_Pong, &b);  // never subscribed: no effect
    m_pMediator->Send(Test_Ping);
    m_pMediator->Send(Test_Pong);
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"b:Test_Ping", "a:Test_Pong"}));

    m_vLog.clear();
    m_pMediator->UnsubscribeAll(&a);
    m_pMediator->Send(Test_Pong);
    m_pMediator->Send(Test_Ping);
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"b:Test_Ping"}));
}

TEST_F(MediatorTest, AnIdWithAnEmptyNameIsNeitherSubscribedNorSent)
{
    Recorder a(m_vLog, "a");
    m_pMediator->Subscribe(Test_Unnamed, &a);
    EXPECT_EQ(m_pMediator->CountListeners(Test_Unnamed), 0u);
    m_pMediator->Send(Test_Unnamed);
    m_pMediator->Send(static_cast<const bV_MessageId*>(nullptr));
    EXPECT_TRUE(m_vLog.empty());
}

TEST_F(MediatorTest, SendWorksOnASnapshot)
{
    Recorder first(m_vLog, "first"), second(m_vLog, "second"), late(m_vLog, "late");
    m_pMediator->Subscribe(Test_Ping, &first);
    m_pMediator->Subscribe(Test_Ping, &second);
    first.m_fnAction = [&](bV_DataTable*) {
        m_pMediator->Subscribe(Test_Ping, &late);     // not part of this delivery
        m_pMediator->Unsubscribe(Test_Ping, &second);  // still part of this delivery
    };
    m_pMediator->Send(Test_Ping);
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"first:Test_Ping", "second:Test_Ping"}));

    m_vLog.clear();
    first.m_fnAction = nullptr;
    m_pMediator->Send(Test_Ping);
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"first:Test_Ping", "late:Test_Ping"}));
}

TEST_F(MediatorTest, AListenerDestroyedDuringSendIsSkipped)
{
    Recorder killer(m_vLog, "killer");
    auto pVictim = std::make_unique<Recorder>(m_vLog, "victim");
    Recorder after(m_vLog, "after");
    m_pMediator->Subscribe(Test_Ping, &killer);
    m_pMediator->Subscribe(Test_Ping, pVictim.get());
    m_pMediator->Subscribe(Test_Ping, &after);
    killer.m_fnAction = [&](bV_DataTable*) { pVictim.reset(); };

    m_pMediator->Send(Test_Ping);
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"killer:Test_Ping", "after:Test_Ping"}));
    EXPECT_EQ(m_pMediator->CountListeners(Test_Ping), 2u);
}

TEST_F(MediatorTest, NestedSendsAreDeliveredAtOnce)
{
    Recorder outer(m_vLog, "outer"), inner(m_vLog, "inner");
    m_pMediator->Subscribe(Test_Ping, &outer);
    m_pMediator->Subscribe(Test_Pong, &inner);
    outer.m_fnAction = [&](bV_DataTable* pPayload) { m_pMediator->Send(Test_Pong, pPayload); };
    inner.m_fnAction = [&](bV_DataTable* pPayload) { pPayload->SetInt("depth", 2); };

    bV_DataTable payload;
    m_pMediator->Send(Test_Ping, &payload);
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"outer:Test_Ping", "inner:Test_Pong"}));
    EXPECT_TRUE(payload.HasKey("depth"));
}

TEST_F(MediatorTest, ListenerBaseSubscribesOnInitializeAndLeavesOnDestroy)
{
    {
        PingHandler handler;
        EXPECT_EQ(m_pMediator->CountListeners(Test_Ping), 1u);
        m_pMediator->Send(Test_Ping);
        m_pMediator->Send(Test_Ping);
        EXPECT_EQ(handler.m_iPings, 2);
    }
    EXPECT_EQ(m_pMediator->CountListeners(Test_Ping), 0u);
}

TEST_F(MediatorTest, AListenerLeavesEveryListWhenDestroyed)
{
    auto pRecorder = std::make_unique<Recorder>(m_vLog, "r");
    m_pMediator->Subscribe(Test_Ping, pRecorder.get());
    m_pMediator->Subscribe(Test_Pong, pRecorder.get());
    pRecorder.reset();
    EXPECT_EQ(m_pMediator->CountListeners(Test_Ping), 0u);
    EXPECT_EQ(m_pMediator->CountListeners(Test_Pong), 0u);
}

TEST_F(MediatorTest, ListenersOutliveTheMediatorSafely)
{
    auto pHandler = std::make_unique<PingHandler>();
    auto pRecorder = std::make_unique<Recorder>(m_vLog, "r");
    m_pMediator->Subscribe(Test_Ping, pRecorder.get());
    m_pMediator.reset();
    EXPECT_EQ(bV_Mediator::GetMediator(), nullptr);
    // The handler unsubscribes in its destructor; with no mediator that does nothing.
    pHandler.reset();

    // A mediator made afterwards starts without the old subscriptions, and a listener
    // that outlived the old one leaves the new one clean when it goes.
    bV_Mediator next;
    bV_Mediator::SetMediator(&next);
    EXPECT_EQ(next.CountListeners(Test_Ping), 0u);
    next.Subscribe(Test_Pong, pRecorder.get());
    next.Send(Test_Ping);
    next.Send(Test_Pong);
    EXPECT_EQ(m_vLog, std::vector<std::string>{"r:Test_Pong"});
    pRecorder.reset();
    EXPECT_EQ(next.CountListeners(Test_Pong), 0u);
}

TEST_F(MediatorTest, GetOrCreateIdFindsRegisteredNamesAndOwnsNewOnes)
{
    EXPECT_EQ(m_pMediator->GetOrCreateId("Test_Ping"), &Test_Ping);
    EXPECT_EQ(m_pMediator->GetOrCreateId("Event_AltEnterToggled"), &Event_AltEnterToggled);

    const bV_MessageId* pNull = m_pMediator->GetOrCreateId("Message_Null");
    EXPECT_NE(pNull, &Message_Null);
    EXPECT_EQ(pNull->GetName(), "Message_Null");

    const bV_MessageId* pNew = m_pMediator->GetOrCreateId("Test_ScriptMade");
    EXPECT_EQ(m_pMediator->GetOrCreateId("Test_ScriptMade"), pNew);
    EXPECT_EQ(bV_MessageId::Find("Test_ScriptMade"), pNew);

    m_pMediator.reset();  // its ids leave the registry with it
    EXPECT_EQ(bV_MessageId::Find("Test_ScriptMade"), nullptr);
    EXPECT_EQ(bV_MessageId::Find("Test_Ping"), &Test_Ping);
}

TEST_F(MediatorTest, ANewNameBecomesALuaGlobalOnlyWhenTheGlobalIsNil)
{
    RunLua("Test_Taken = 7");
    m_pMediator->GetOrCreateId("Test_Fresh");
    m_pMediator->GetOrCreateId("Test_Taken");
    EXPECT_EQ(LuaString("Test_Fresh"), "Test_Fresh");
    EXPECT_EQ(LuaString("Test_Taken"), "7");
}

TEST_F(MediatorTest, PublishAllToScriptPublishesEveryRegisteredName)
{
    RunLua("Event_AltF1 = 'mine'");
    bV_MessageId::PublishAllToScript();
    EXPECT_EQ(LuaString("Test_Ping"), "Test_Ping");
    EXPECT_EQ(LuaString("Event_Brimvault_ScriptHub_Script_Error"), "Event_Brimvault_ScriptHub_Script_Error");
    EXPECT_EQ(LuaString("Command_EditorShowLogMesage"), "Command_EditorShowLogMesage");
    EXPECT_EQ(LuaString("Event_AltF1"), "mine");
}

TEST_F(MediatorTest, ScriptListenersGetTheNameAndACopyOfThePayload)
{
    RunLua("calls = 0; function onPing(name, t) calls = calls + 1; lastName = name; "
           "seen = t.key; count = 0; for k in pairs(t) do count = count + 1 end; t.key = 'changed' end");
    const bV_DataScriptFunction fn = LuaGlobalFunction("onPing");
    m_pMediator->SubscribeScript("Test_Ping", fn);
    m_pMediator->SubscribeScript("Test_Ping", LuaGlobalFunction("onPing"));  // same Lua value

    bV_DataTable payload;
    payload.SetString("key", "original");
    m_pMediator->Send(Test_Ping, &payload);
    EXPECT_EQ(LuaString("calls"), "1");
    EXPECT_EQ(LuaString("lastName"), "Test_Ping");
    EXPECT_EQ(LuaString("seen"), "original");
    std::string sKey;
    payload.GetString("key", sKey);
    EXPECT_EQ(sKey, "original");  // the script wrote into its copy

    m_pMediator->Send(Test_Ping);  // no payload: the script gets an empty table
    EXPECT_EQ(LuaString("calls"), "2");
    EXPECT_EQ(LuaString("count"), "0");
}

TEST_F(MediatorTest, TheSameCodeTextTwiceMakesTwoListeners)
{
    RunLua("hits = 0");
    const std::string sCode = "hits = hits + 1";
    m_pMediator->SubscribeScript("Test_Pong", m_pHub->CompileFunction(sCode));
    m_pMediator->SubscribeScript("Test_Pong", m_pHub->CompileFunction(sCode));
    m_pMediator->Send(Test_Pong);
    EXPECT_EQ(LuaString("hits"), "2");
}

TEST_F(MediatorTest, UnsubscribeScriptAndRemoveScriptListeners)
{
    RunLua("a = 0; b = 0; function fa() a = a + 1 end; function fb() b = b + 1 end; function fc() end");
    Recorder object(m_vLog, "object");
    m_pMediator->Subscribe(Test_Ping, &object);
    m_pMediator->SubscribeScript("Test_Ping", LuaGlobalFunction("fa"));
    m_pMediator->SubscribeScript("Test_Ping", LuaGlobalFunction("fb"));

    m_pMediator->UnsubscribeScript("Test_Ping", LuaGlobalFunction("fc"));  // never subscribed
    EXPECT_EQ(m_pMediator->CountListeners(Test_Ping), 3u);
    m_pMediator->UnsubscribeScript("Test_Ping", LuaGlobalFunction("fa"));
    m_pMediator->Send(Test_Ping);
    EXPECT_EQ(LuaString("a"), "0");
    EXPECT_EQ(LuaString("b"), "1");

    m_pMediator->RemoveScriptListeners();
    m_pMediator->Send(Test_Ping);
    EXPECT_EQ(LuaString("b"), "1");
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"object:Test_Ping", "object:Test_Ping"}));
}

TEST_F(MediatorTest, ScriptsMayListenToNamesNobodyDefined)
{
    RunLua("got = ''; function onCustom(name) got = name end");
    m_pMediator->SubscribeScript("Test_Custom_Name", LuaGlobalFunction("onCustom"));
    EXPECT_EQ(LuaString("Test_Custom_Name"), "Test_Custom_Name");
    m_pMediator->Send(m_pMediator->GetOrCreateId("Test_Custom_Name"));
    EXPECT_EQ(LuaString("got"), "Test_Custom_Name");
}
