// The contract dialog's assistant request against a scripted chat server
// on this machine, and the JSON the replies carry.
#include "assistant/ai_chat_manager.h"
#include "chat_server.h"
#include "contract_dialogs/contract_json.h"
#include "contract_dialogs/contract_request.h"
#include "contract_fixture.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace contractfixture;

namespace {

// The server records the body as a string, so it is parsed again here; a body that is not a JSON
// object gives an empty one, and the checks on its fields then fail.
QJsonObject bodyOf(const QJsonObject& request)
{
    return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
}

// HTTP header names ignore case but QJsonObject keys do not, hence the scan instead of a direct
// lookup. A missing header gives an empty string.
QString header(const QJsonObject& request, const char* name)
{
    const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return QString();
}

// Scripts the body exactly as given, which allows error statuses and malformed bodies that
// ChatServer::answer is not used for here.
QJsonObject reply(int status, const QString& body)
{
    return QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("body"), body}};
}

// Sent by the request tests and compared with the array the server received, so the messages must
// arrive unchanged.
const QJsonArray kMessages{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), QStringLiteral("问")}}};

// The default key is spelled out again in the bearer check and in the row that expects it masked,
// so these places change together.
ContractRequest::Settings settingsFor(const ChatServer& server, const char* key = "sk-contract-01")
{
    return ContractRequest::Settings{S(key), server.url(QStringLiteral("/chat/completions")), S("deepseek-chat")};
}

} // namespace

TEST(ContractJson, ExtractsTheObjectOrArrayOfAReply)
{
    struct Case {
        const char* reply;
        bool ok;
        const char* json;   // compact form of what is extracted
    };
    // The fence and the prose around the JSON are dropped, and the fence's language tag may be in
    // capitals. An array around objects is kept whole. In "} 然后 {" the last closing brace comes
    // before the first opening one, so there is no span to parse.
    const Case cases[] = {
        {"```json\n{\"a\":1}\n```", true, "{\"a\":1}"},
        {"好的，结果如下：{\"a\":[1,2]} 以上。", true, "{\"a\":[1,2]}"},
        {"[{\"a\":1},{\"b\":2}]", true, "[{\"a\":1},{\"b\":2}]"},
        // the span runs to the last "]" of the prose and no longer parses
        {"{\"a\":1} 参见 [1]", false, ""},
        {"没有任何 JSON", false, ""},
        {"} 然后 {", false, ""},
        {"", false, ""},
        {"```JSON\n{\"a\":1}\n```", true, "{\"a\":1}"},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a parser that leaves the flag untouched
        // fails the row.
        bool ok = !c.ok;
        const QJsonDocument document = contract_json::parseAiJson(S(c.reply), &ok);
        EXPECT_EQ(ok, c.ok) << c.reply;
        if (c.ok)
            EXPECT_EQ(QString::fromUtf8(document.toJson(QJsonDocument::Compact)), S(c.json)) << c.reply;
        else
            EXPECT_TRUE(document.isNull()) << c.reply;
    }
}

TEST(ContractJson, CorrectionSpanLooksOnlyAtBraces)
{
    // The span runs from the first "{" to the last "}", and brackets outside it are lost. An array
    // of two objects therefore becomes {"a":1},{"b":2}, which is not valid JSON, while an array of
    // one yields its object. Text without braces comes back whole.
    const std::pair<const char*, const char*> cases[] = {
        {"```json\n{\"a\":1}\n```", "{\"a\":1}"},
        {"前言 [{\"a\":1}] 后记", "{\"a\":1}"},
        {"[{\"a\":1},{\"b\":2}]", "{\"a\":1},{\"b\":2}"},
        {"无对象", "无对象"},
    };
    for (const auto& [text, span] : cases)
        EXPECT_EQ(QString::fromUtf8(contract_json::correctionSpan(S(text))), S(span)) << text;
}

TEST(ContractRequest, SettingsAreTrimmedAndDefaulted)
{
    AIChatManager service;
    // Blanks count as unset for the key, and the blank model and the empty endpoint both fall back
    // to the defaults checked below.
    service.setApiKey(S("   "));
    service.setModel(S("  "));
    service.setEndpoint(S(""));
    EXPECT_FALSE(ContractRequest::hasKey(&service)) << "a key of blanks is no key";
    EXPECT_FALSE(ContractRequest::hasKey(nullptr));
    const ContractRequest::Settings settings = ContractRequest::settingsOf(&service);
    EXPECT_EQ(settings.model, S("deepseek-chat"));
    EXPECT_EQ(settings.endpoint, S("https://api.deepseek.com/chat/completions"));
    service.setApiKey(S("  sk-1  "));
    EXPECT_EQ(ContractRequest::settingsOf(&service).key, S("sk-1"));
}

TEST(ContractRequest, PostsCompactBodyWithIntegerTemperatureAndTheBearerKey)
{
    // The padding around the answer is there to show that the outcome's text is trimmed.
    ChatServer server(QJsonArray{ChatServer::answer(S("  回答  "))});
    ASSERT_TRUE(server.ok());
    ContractRequest request;
    const ContractRequest::Outcome outcome = request.send(settingsFor(server), kMessages);
    EXPECT_EQ(outcome.text, S("回答"));
    // An empty box title means there is no message to show the user.
    EXPECT_TRUE(outcome.boxTitle.isEmpty());
    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value(QStringLiteral("path")).toString(), S("/chat/completions"));
    EXPECT_EQ(header(requests[0], "Authorization"), S("Bearer sk-contract-01"));
    EXPECT_EQ(header(requests[0], "Content-Type"), S("application/json"));
    const QString raw = requests[0].value(QStringLiteral("body")).toString();
    // Line breaks inside JSON strings are written as escapes, so a real one could come only from
    // indented output.
    EXPECT_FALSE(raw.contains(QLatin1Char('\n'))) << "compact JSON";
    // Checked on the raw text because a parsed number no longer tells 0 from 0.0. The comma or
    // closing brace right after the zero rules out a decimal part, and both are accepted so that
    // the key may stand anywhere in the object.
    EXPECT_TRUE(raw.contains(S("\"temperature\":0,")) || raw.endsWith(S("\"temperature\":0}"))) << raw.toStdString();
    const QJsonObject body = bodyOf(requests[0]);
    EXPECT_EQ(body.value(QStringLiteral("max_tokens")).toInt(), 65536);
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), S("deepseek-chat"));
    EXPECT_EQ(body.value(QStringLiteral("messages")).toArray(), kMessages);
}

TEST(ContractRequest, FailuresGiveEmptyTextAndTheirBox)
{
    struct Case {
        const char* name;
        QJsonObject reply;
        const char* title;
        const char* text;
    };
    // An error status gives a box with the server's body, or with a sentence naming the status
    // when the body is empty, and the key is masked as *** in it. A 200 reply without usable
    // content gives neither text nor box, so a caller must look at the text and not take a missing
    // box for success.
    const Case cases[] = {
        {"error body shown", reply(401, S("{\"error\":\"bad key\"}")), "AI请求失败", "{\"error\":\"bad key\"}"},
        {"empty error body names the status", reply(503, QString()), "AI请求失败", "服务器返回 HTTP 503，没有说明。"},
        {"the key is never shown", reply(400, S("key sk-contract-01 refused")), "AI请求失败", "key *** refused"},
        {"no choices: nothing to say", reply(200, S("{\"choices\":[]}")), "", ""},
        {"not JSON: nothing to say", reply(200, S("<html>")), "", ""},
        {"content not a string", reply(200, S("{\"choices\":[{\"message\":{\"content\":5}}]}")), "", ""},
    };
    for (const Case& c : cases) {
        // Each row gets a server with a single scripted reply, so no row can consume the reply of
        // another.
        ChatServer server(QJsonArray{c.reply});
        ASSERT_TRUE(server.ok());
        ContractRequest request;
        const ContractRequest::Outcome outcome = request.send(settingsFor(server), kMessages);
        EXPECT_TRUE(outcome.text.isEmpty()) << c.name;
        EXPECT_EQ(outcome.boxTitle, S(c.title)) << c.name;
        EXPECT_EQ(outcome.boxText, S(c.text)) << c.name;
    }
}

TEST(ContractRequest, TimesOutWithTheTimeOutBox)
{
    ChatServer server(QJsonArray{QJsonObject{{QStringLiteral("no_answer"), true}}});
    ASSERT_TRUE(server.ok());
    ContractRequest request;
    // Shortens the wait to 300 ms, since the scripted server never answers.
    request.setTimeout(300);
    const ContractRequest::Outcome outcome = request.send(settingsFor(server), kMessages);
    EXPECT_TRUE(outcome.text.isEmpty());
    EXPECT_EQ(outcome.boxTitle, S("AI超时"));
    // Only the start and the end of the message are fixed; what stands in between is left open.
    EXPECT_TRUE(outcome.boxText.startsWith(S("调用 AI 超时（"))) << outcome.boxText.toStdString();
    EXPECT_TRUE(outcome.boxText.endsWith(S("请检查网络与 API 接口配置。")));
    EXPECT_FALSE(request.isWaiting());
}

TEST(ContractRequest, AbortEndsAWaitAtOnceWithoutABox)
{
    ChatServer server(QJsonArray{QJsonObject{{QStringLiteral("no_answer"), true}}});
    ASSERT_TRUE(server.ok());
    ContractRequest request;
    // The timer fires in this same thread while send() has not yet returned, so the abort can
    // happen only if send() keeps processing events as it waits. If it blocked the thread, the
    // lambda would not run in time.
    QTimer::singleShot(100, [&request] {
        EXPECT_TRUE(request.isWaiting());
        request.abort();
    });
    const ContractRequest::Outcome outcome = request.send(settingsFor(server), kMessages);
    // The flag is what tells an abort from a 200 reply without content, because both leave the box
    // empty.
    EXPECT_TRUE(outcome.aborted);
    EXPECT_TRUE(outcome.boxTitle.isEmpty());
    EXPECT_FALSE(request.isWaiting());
}

TEST(ContractRequest, RefusesAnUnsafeEndpointOrAMissingKeyWithoutSending)
{
    // An answer is ready on purpose: a request that did go out would succeed and be recorded.
    ChatServer server(QJsonArray{ChatServer::answer(S("x"))});
    ASSERT_TRUE(server.ok());
    ContractRequest request;
    ContractRequest::Settings noKey = settingsFor(server, "");
    EXPECT_TRUE(request.send(noKey, kMessages).text.isEmpty());
    // Plain HTTP to another host would carry the key in clear; the name is
    // never resolved because the request is refused first.
    const ContractRequest::Outcome outcome =
        request.send(ContractRequest::Settings{S("sk-1"), S("http://api.example.invalid/chat/completions"), S("m")}, kMessages);
    EXPECT_EQ(outcome.boxTitle, S("AI请求失败"));
    EXPECT_TRUE(outcome.boxText.startsWith(S("API端点不安全"))) << outcome.boxText.toStdString();
    // This covers the call without a key, which was aimed at this server. The second call names
    // another host, so its refusal shows in the box text instead.
    EXPECT_TRUE(server.requests().isEmpty());
}

// A redirect to another origin would hand the key to that host: it is not
// followed, and the second server never hears of the request.
TEST(ContractRequest, DoesNotFollowARedirectToAnotherOrigin)
{
    ChatServer other(QJsonArray{ChatServer::answer(S("别处"))});
    ASSERT_TRUE(other.ok());
    // Status 307 keeps method and body, so a client that followed it would repeat the POST with
    // its content. The other server listens on its own port, which already makes it a different
    // origin.
    const QJsonObject redirect{{QStringLiteral("status"), 307},
                               {QStringLiteral("headers"),
                                QJsonObject{{QStringLiteral("Location"),
                                             QStringLiteral("http://localhost:%1/chat/completions").arg(other.port())}}},
                               {QStringLiteral("body"), QString()}};
    ChatServer server(QJsonArray{redirect});
    ASSERT_TRUE(server.ok());
    ContractRequest request;
    const ContractRequest::Outcome outcome = request.send(settingsFor(server), kMessages);
    EXPECT_TRUE(outcome.text.isEmpty());
    EXPECT_EQ(outcome.boxTitle, S("AI请求失败"));
    // The redirect itself is reported as a failed request, and it is not retried against the first
    // server.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(other.requests().isEmpty());
}
