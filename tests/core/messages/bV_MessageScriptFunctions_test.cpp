// bv.msg. from Lua: payloads, answers from listener objects, script listeners.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/messages/bV_Listener.h"
#include "core/messages/bV_Mediator.h"
#include "support/LogCapture.h"
#include "support/ScriptedScene.h"

namespace
{
// Answers a request the way engine and game listeners do: by writing into the payload.
class Answerer : public bV_Listener
{
public:
    // Counts every delivery and writes answer = 42 into the payload only when one is given; the
    // tests read that 42 back from the script's reply to show the caller gets the table the
    // listeners wrote into.
    void OnMessage(const bV_MessageId* /*pId*/, bV_DataTable* pPayload) override
    {
        ++m_iCalls;
        if (pPayload)
            pPayload->SetInt("answer", 42);
    }
    int m_iCalls = 0;
};

class MessageScriptFunctionsTest : public ::testing::Test
{
protected:
    MessageScriptFunctionsTest() { bV_Mediator::SetMediator(m_pMediator.get()); }
    ~MessageScriptFunctionsTest() override
    {
        // Script listeners added through bv.msg are removed while this mediator is still the
        // installed one, and only then is the global pointer cleared, so a later test never
        // reaches a mediator that is about to be destroyed.
        m_pMediator->RemoveScriptListeners();
        bV_Mediator::SetMediator(nullptr);
    }

    void Listen(const std::string& sMessage)
    {
        // GetOrCreateId makes the id on first use, so the object listener can subscribe before any
        // script has named the message.
        m_pMediator->Subscribe(m_pMediator->GetOrCreateId(sMessage), &m_answerer);
    }
    // Renders the value as text, so numbers compare as "42" and a nil result has to be wrapped in
    // tostring.
    std::string Text(const std::string& sExpression) { return m_scripts.Eval(sExpression)->ToString(); }

    LogCapture m_log;
    ScriptedScene m_scripts;
    // Declared after m_scripts, so members are destroyed in reverse order: the mediator goes
    // before the scripted scene.
    std::unique_ptr<bV_Mediator> m_pMediator = std::make_unique<bV_Mediator>();
    Answerer m_answerer;
};
} // namespace

TEST_F(MessageScriptFunctionsTest, SendReturnsACopyOfThePayloadWithTheListenerObjectsAnswers)
{
    Listen("Request_Test_Answer");
    m_scripts.Run("bv.msg.Subscribe('Request_Test_Answer', function(name, t)"
                  "  heard = name .. ':' .. t.question .. ':' .. tostring(t.answer); t.question = 'changed' end)");
    // The Answerer was subscribed first, so the script listener already sees t.answer as 42 when
    // it builds heard.
    m_scripts.Run("asked = {question = 'life'}; reply = bv.msg.Send('Request_Test_Answer', asked)");

    EXPECT_EQ(m_answerer.m_iCalls, 1);
    EXPECT_EQ(Text("reply.answer"), "42");
    EXPECT_EQ(Text("reply.question"), "life") << "a script listener writes into a copy of its own";
    EXPECT_EQ(Text("tostring(asked.answer)"), "nil") << "the caller's table was copied";
    EXPECT_EQ(Text("tostring(rawequal(reply, asked))"), "false");
    EXPECT_EQ(Text("heard"), "Request_Test_Answer:life:42") << "listeners run in subscription order";
}

TEST_F(MessageScriptFunctionsTest, SendWithoutATableStillReturnsOneUnderEveryName)
{
    Listen("Request_Test_Answer");
    // A list is no payload table: the listeners get an empty one.
    const char* const sCalls[] = {"bv.msg.Send('Request_Test_Answer')", "MsgSend('Request_Test_Answer', nil)",
                                  "SendMessage('Request_Test_Answer', {1, 2})"};
    for (const char* sCall : sCalls)
    {
        m_scripts.Run(std::string("reply = ") + sCall);
        EXPECT_EQ(Text("type(reply)"), "table") << sCall;
        EXPECT_EQ(Text("reply.answer"), "42") << sCall;
        EXPECT_EQ(Text("tostring(reply[1])"), "nil") << sCall;
    }
    // A message nobody listens to still answers with its payload.
    EXPECT_EQ(Text("bv.msg.Send('Event_Test_Unheard', {x = 5}).x"), "5");
    // Three sends of Request_Test_Answer reach the Answerer, and Event_Test_Unheard reaches none
    // of them, so the count is 3, not 4.
    EXPECT_EQ(m_answerer.m_iCalls, 3);
    EXPECT_TRUE(m_log.Lines().empty()) << m_log.Text();
}

TEST_F(MessageScriptFunctionsTest, ScriptListenersHearTheirMessageUntilTheyUnsubscribe)
{
    m_scripts.Run("count = 0; function onDoor(name, t) count = count + t.step end;"
                  "bv.msg.Subscribe('Event_Test_Door', onDoor);"
                  "MsgSubscribe('Event_Test_Door', 'texts = (texts or 0) + 1; textName = bv_params')");
    // Event_Test_Other has no listener, so its step of 10 is never added to count.
    m_scripts.Run("bv.msg.Send('Event_Test_Door', {step = 2}); bv.msg.Send('Event_Test_Other', {step = 10})");
    EXPECT_EQ(Text("count"), "2");
    EXPECT_EQ(Text("texts"), "1");
    EXPECT_EQ(Text("textName"), "Event_Test_Door") << "a text listener's bv_params is its first argument";

    // Only onDoor is removed: count stays at 2, while the text listener, subscribed on its own,
    // still runs and texts goes from 1 to 2.
    m_scripts.Run("MsgUnsubscribe('Event_Test_Door', onDoor); bv.msg.Send('Event_Test_Door', {step = 2})");
    EXPECT_EQ(Text("count"), "2");
    EXPECT_EQ(Text("texts"), "2");
    // The message name of a script's first use became a global naming itself.
    EXPECT_EQ(Text("Event_Test_Door"), "Event_Test_Door");
}
