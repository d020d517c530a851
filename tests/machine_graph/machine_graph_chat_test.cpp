// The one-click run's chat request against a scripted server on this machine.
#include "machine_graph/machine_graph_chat.h"

#include "chat_server.h"
#include "machine_graph_test_program.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The last field is left empty, so the model name expected in the request below is the default.
// The key is a fixed text that the tests can search for in headers and log lines.
MachineGraphChat chatTo(const QString& url, int timeoutMs = 20000)
{
    return MachineGraphChat({url, S("sk-test-123456"), QString()}, timeoutMs);
}

}  // namespace

TEST(MachineGraphChat, SendsOneFreshConversationWithTheKey)
{
    // The spaces around the scripted answer are there to show that the reply comes back trimmed.
    ChatServer server({ChatServer::answer(S("  {\"states\":[]}  "))});
    ASSERT_TRUE(server.ok());
    MachineGraphChat chat = chatTo(server.url());
    const MachineGraphChat::Outcome outcome = chat.ask(S("划分状态"), S("Q1 第 1 轮"));
    EXPECT_EQ(outcome.reply, S("{\"states\":[]}"));
    EXPECT_TRUE(outcome.failure.isEmpty());

    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value(S("headers")).toObject().value(S("Authorization")).toString(), S("Bearer sk-test-123456"));
    // The server records the body as text, so it has to be parsed again before its fields can be
    // checked.
    const QJsonObject body = QJsonDocument::fromJson(requests[0].value(S("body")).toString().toUtf8()).object();
    EXPECT_EQ(body.value(S("model")).toString(), S("deepseek-chat"));
    // The fallback of -1 tells a missing field from a real 0, so the temperature must actually be
    // sent.
    EXPECT_EQ(body.value(S("temperature")).toDouble(-1), 0);
    EXPECT_EQ(body.value(S("max_tokens")).toInt(), 65536);
    const QJsonArray messages = body.value(S("messages")).toArray();
    // Two messages, the fixed system text and the prompt, make up the conversation. The second
    // argument of ask is not among them; it labels the failure line.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].toObject().value(S("role")).toString(), S("system"));
    EXPECT_EQ(messages[0].toObject().value(S("content")).toString(), S(MachineGraphChat::kSystemMessage));
    EXPECT_EQ(messages[1].toObject().value(S("content")).toString(), S("划分状态"));
}

// Each failure gives an empty reply and exactly one log line.
TEST(MachineGraphChat, FailuresGiveAnEmptyReplyAndOneLine)
{
    struct Case {
        const char* name;
        QJsonObject reply;
        // Just the beginning is compared, because the rest of some lines depends on the error text
        // or the time limit.
        const char* lineStart;
    };
    // Blank content, an empty choices list and a body that is not JSON end in the same words. An
    // HTTP error and a timeout have their own.
    const Case cases[] = {
        {"HTTP error", QJsonObject{{S("status"), 500}, {S("body"), S("{}")}}, "【t】请求失败："},
        {"blank content", ChatServer::answer(S("   ")), "【t】返回里没有内容。"},
        {"no choices", QJsonObject{{S("json"), QJsonObject{{S("choices"), QJsonArray()}}}}, "【t】返回里没有内容。"},
        {"not JSON", QJsonObject{{S("body"), S("<html>")}}, "【t】返回里没有内容。"},
        {"no answer in time", QJsonObject{{S("no_answer"), true}}, "【t】AI 超时（"},
    };
    for (const Case& c : cases) {
        ChatServer server({c.reply});
        ASSERT_TRUE(server.ok());
        // The short limit keeps the case without an answer from waiting for the default 20
        // seconds.
        MachineGraphChat chat = chatTo(server.url(), 1500);
        const MachineGraphChat::Outcome outcome = chat.ask(S("p"), S("t"));
        EXPECT_TRUE(outcome.reply.isEmpty()) << c.name;
        EXPECT_TRUE(outcome.failure.startsWith(S(c.lineStart))) << c.name << ": " << outcome.failure.toStdString();
        EXPECT_FALSE(outcome.failure.contains(S("sk-test-123456"))) << c.name;
    }
}

// The key is never sent in the clear to another host, nor along a redirect
// to another origin.
TEST(MachineGraphChat, KeyStaysWithinTheEndpointRules)
{
    // The endpoint is plain HTTP on another host. endpointProblem reports it, and ask turns it
    // into a failure line. HTTPS and an empty URL pass the same check.
    MachineGraphChat plain = chatTo(S("http://192.0.2.1/chat/completions"));
    EXPECT_FALSE(plain.endpointProblem().isEmpty());
    const MachineGraphChat::Outcome refused = plain.ask(S("p"), S("t"));
    EXPECT_TRUE(refused.reply.isEmpty());
    EXPECT_TRUE(refused.failure.startsWith(S("【t】请求失败：API端点不安全")));
    EXPECT_TRUE(chatTo(S("https://api.example.com/chat/completions")).endpointProblem().isEmpty());
    EXPECT_TRUE(MachineGraphChat({QString(), S("k"), QString()}).endpointProblem().isEmpty());

    // This server has a valid answer ready, so following the redirect would show up twice: in a
    // reply that is not empty and in a recorded request.
    ChatServer other({ChatServer::answer(S("偷到了"))});
    ASSERT_TRUE(other.ok());
    // Status 307 asks the client to repeat the request with the same method and body at the new
    // location.
    ChatServer first({QJsonObject{{S("status"), 307}, {S("headers"), QJsonObject{{S("Location"), other.url()}}}}});
    ASSERT_TRUE(first.ok());
    MachineGraphChat chat = chatTo(first.url());
    EXPECT_TRUE(chat.ask(S("p"), S("t")).reply.isEmpty());
    EXPECT_TRUE(other.requests().isEmpty());
}
