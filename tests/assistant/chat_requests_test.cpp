// The chat service's web requests against a scripted chat-completion server
// on this machine: what is sent, how every kind of answer ends the turn,
// the time-out, and where the key may go.
#include "assistant/ai_chat_manager.h"
#include "assistant/chat_completion_request.h"
#include "chat_server.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The sources hold UTF-8 literals, so Chinese text has to be decoded as UTF-8 before it is
// compared with what the service emits.
QString S(const char* text) { return QString::fromUtf8(text); }

// Keeps what one turn emitted in two lists, so a test can assert both the expected text and that
// nothing came on the other path. Both lists stay empty if the turn does not end in time.
struct Outcome {
    QStringList answers;
    QStringList errors;
};

// Sends one message and waits until the turn has ended.
Outcome converse(AIChatManager& service, const QString& message)
{
    // Both lambdas below write into this local by reference, which is why they are disconnected
    // before the return: a second converse() on the same service would otherwise still call the
    // first pair after their target is gone.
    Outcome outcome;
    QMetaObject::Connection a = QObject::connect(&service, &AIChatManager::messageReceived, [&](const ChatMessage& m) {
        // messageReceived also fires for the user's own message, so without the role test the
        // question would be counted as an answer.
        if (m.role == ChatMessage::Assistant)
            outcome.answers << m.content;
    });
    QMetaObject::Connection e =
        QObject::connect(&service, &AIChatManager::errorOccurred, [&](const QString& text) { outcome.errors << text; });
    // The spy has to exist before sendMessage(), because a turn can end inside that call and its
    // signal would be missed.
    QSignalSpy finished(&service, &AIChatManager::processingFinished);
    service.sendMessage(message);
    // wait() returns only for a new emission, so calling it after a turn that has already ended
    // would block for the full 15 seconds. The answer may be emitted just after
    // processingFinished, but in the same call; wait() leaves its event loop only when that call
    // has returned, so the text is collected too. On a time-out the lists are returned as they are
    // and the caller's expectations fail.
    if (finished.isEmpty())
        finished.wait(15000);
    QObject::disconnect(a);
    QObject::disconnect(e);
    return outcome;
}

// The server records the request body as a string, so it is parsed a second time here. A body that
// is not a JSON object gives an empty object, and the lookups made on it then fail the test's
// comparisons.
QJsonObject bodyOf(const QJsonObject& request)
{
    return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
}

// HTTP header names are case-insensitive, so the lookup must not depend on the spelling that was
// sent. An absent header gives a null string, which compares equal to an empty one.
QString header(const QJsonObject& request, const char* name)
{
    const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return it.value().toString();
    }
    return QString();
}

// Scripts a raw text body, for answers that are empty or not JSON; jsonReply() scripts a parsed
// object instead.
QJsonObject reply(int status, const QString& body)
{
    return QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("body"), body}};
}

// The literal must be a JSON object: an array or a typing mistake would turn into an empty object
// without any message.
QJsonObject jsonReply(int status, const char* json)
{
    return QJsonObject{{QStringLiteral("status"), status},
                       {QStringLiteral("json"), QJsonDocument::fromJson(json).object()}};
}

// The back end is chosen first because key and endpoint are stored per back end; set earlier, they
// would belong to the one selected before.
void useDeepSeek(AIChatManager& service, const ChatServer& server, const QString& key = S("sk-test-0001"))
{
    service.setBackend(AIChatManager::DeepSeek);
    service.setApiKey(key);
    service.setEndpoint(server.url());
}

TEST(ChatRequests, EveryReplyBodyIsReadTheOneWay)
{
    // One body and all that readReply() should find in it. hasChoices means that the "choices" key
    // is present, whatever its type, while hasChoice means that it is an array with a first
    // element. So "choices":"x" gives true and false, and [7] gives true twice with empty content.
    struct Case {
        const char* body;
        bool json, hasChoices, hasChoice;
        const char* content;
        bool hasError;
        const char* errorType;
        const char* errorMessage;
    };
    // Content comes from the first choice's message and keeps its blanks; a number or a "delta"
    // counts as empty content. An error given as a plain string sets hasError but leaves type and
    // message empty, and error and choices can both be present. A top-level array is valid JSON,
    // yet no field is read from it.
    const Case cases[] = {
        {R"({"choices":[{"message":{"content":" 答 "}},{"message":{"content":"2"}}]})", true, true, true, " 答 ", false, "", ""},
        {R"({"choices":[]})", true, true, false, "", false, "", ""},
        {R"({"choices":"x"})", true, true, false, "", false, "", ""},
        {R"({"choices":[7]})", true, true, true, "", false, "", ""},
        {R"({"choices":[{"message":{"content":5}}]})", true, true, true, "", false, "", ""},
        {R"({"choices":[{"delta":{"content":"片"}}]})", true, true, true, "", false, "", ""},
        {R"({"error":{"type":"t","message":"m"},"choices":[{"message":{"content":"c"}}]})", true, true, true, "c",
         true, "t", "m"},
        {R"({"error":"down"})", true, false, false, "", true, "", ""},
        {R"([{"choices":[]}])", true, false, false, "", false, "", ""},
        {"not json", false, false, false, "", false, "", ""},
        {"", false, false, false, "", false, "", ""},
    };
    for (const Case& c : cases) {
        const chat_completion::Reply reply = chat_completion::readReply(QByteArray(c.body));
        EXPECT_EQ(reply.json, c.json) << c.body;
        EXPECT_EQ(reply.hasChoices, c.hasChoices) << c.body;
        EXPECT_EQ(reply.hasChoice, c.hasChoice) << c.body;
        EXPECT_EQ(reply.content, S(c.content)) << c.body;
        EXPECT_EQ(reply.hasError, c.hasError) << c.body;
        EXPECT_EQ(reply.errorType, S(c.errorType)) << c.body;
        EXPECT_EQ(reply.errorMessage, S(c.errorMessage)) << c.body;
    }
}

TEST(ChatRequests, DeepSeekPostsTheConversationWithTheTrimmedKey)
{
    ChatServer server(QJsonArray{ChatServer::answer(S("第一")), ChatServer::answer(S("第二"))});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    // The blanks around the key must be gone from the Authorization header checked below; a blank
    // left inside would change the credential.
    useDeepSeek(service, server, S("  sk-test-0001  "));
    // An empty model name falls back to the back end's default, seen below as deepseek-chat.
    service.setModel(QString());

    EXPECT_EQ(converse(service, S("问一")).answers, QStringList{S("第一")});
    EXPECT_EQ(converse(service, S("  问二")).answers, QStringList{S("第二")});

    const QList<QJsonObject> requests = server.requests();
    // An ASSERT, since the indexing that follows would run out of range if a request were missing.
    ASSERT_EQ(requests.size(), 2);
    const QJsonObject first = requests[0];
    EXPECT_EQ(first.value(QStringLiteral("method")).toString(), S("POST"));
    EXPECT_EQ(first.value(QStringLiteral("path")).toString(), S("/v1/chat/completions"));
    EXPECT_EQ(header(first, "Authorization"), S("Bearer sk-test-0001"));
    EXPECT_EQ(header(first, "Content-Type"), S("application/json"));
    EXPECT_EQ(header(first, "User-Agent"), S("Orvanta/1.0"));
    // This looks at the raw text because parsing would lose the layout: a line break and four
    // spaces before a top-level key show that the body is sent indented.
    EXPECT_TRUE(first.value(QStringLiteral("body")).toString().contains(S("\n    \"max_tokens\": 32768"))) << "indented";

    const QJsonObject body = bodyOf(first);
    // QJsonObject returns its keys sorted, so this list is exact and also proves that nothing else
    // is sent, such as a "stream" flag.
    EXPECT_EQ(body.keys(), (QStringList{S("max_tokens"), S("messages"), S("model"), S("temperature")}));
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), S("deepseek-chat"));
    EXPECT_DOUBLE_EQ(body.value(QStringLiteral("temperature")).toDouble(), 0.7);
    const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(messages.size(), 3) << "two system messages and the user message once";
    // The prompts can be rebuilt after the turns and still match what was sent, because this
    // service has no scene whose contents could change in between.
    EXPECT_EQ(messages[0].toObject().value(QStringLiteral("content")).toString(), service.buildSystemPrompt());
    EXPECT_EQ(messages[1].toObject().value(QStringLiteral("content")).toString(), service.buildContextPrompt());
    EXPECT_EQ(messages[2].toObject(), (QJsonObject{{S("role"), S("user")}, {S("content"), S("问一")}}));

    // The second turn carries the earlier turn, then the untrimmed message once.
    const QJsonArray second = bodyOf(requests[1]).value(QStringLiteral("messages")).toArray();
    // Two system messages, the first question, its answer and the new question make five. Six
    // would mean that the new message was taken from the history and then appended again.
    ASSERT_EQ(second.size(), 5);
    EXPECT_EQ(second[2].toObject(), (QJsonObject{{S("role"), S("user")}, {S("content"), S("问一")}}));
    EXPECT_EQ(second[3].toObject(), (QJsonObject{{S("role"), S("assistant")}, {S("content"), S("第一")}}));
    EXPECT_EQ(second[4].toObject(), (QJsonObject{{S("role"), S("user")}, {S("content"), S("  问二")}}));
}

TEST(ChatRequests, AnAnswerSentInPiecesIsReadWhole)
{
    // Takes the inner JSON out of the scripted answer and sends it by hand, so that the cuts can
    // fall in the middle of keys, strings and brackets.
    const QByteArray whole = QJsonDocument(ChatServer::answer(S("分块到达的回答")).value(QStringLiteral("json")).toObject()).toJson();
    // Pieces of a few characters, with a pause between two.
    const QString text = QString::fromUtf8(whole);
    QJsonArray chunks;
    // The decoded text is cut rather than its bytes, because a piece travels as a JSON string in
    // the script and could not hold half of a multi-byte character. A parser run on each arriving
    // piece would fail here; only the joined body is valid.
    for (int i = 0; i < text.size(); i += 5)
        chunks.append(text.mid(i, 5));
    ChatServer server(QJsonArray{QJsonObject{{S("chunks"), chunks}, {S("chunk_delay"), 0.002}}});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    useDeepSeek(service, server);
    const Outcome outcome = converse(service, S("问"));
    EXPECT_EQ(outcome.answers, QStringList{S("分块到达的回答")});
    EXPECT_TRUE(outcome.errors.isEmpty());
}

// One scripted reply and the error text it must lead to. The name also becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct FailureCase {
    const char* name;
    QJsonObject script;
    const char* error;   // the whole text, or its start when `prefix`
    bool prefix;
};

// GoogleTest finds this overload through the argument's namespace and uses it in place of its
// default dump of the parameter.
void PrintTo(const FailureCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class DeepSeekFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DeepSeekFailure, EndsTheTurnWithItsText)
{
    const FailureCase& c = GetParam();
    ChatServer server(QJsonArray{c.script});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    useDeepSeek(service, server);
    const Outcome outcome = converse(service, S("问"));
    EXPECT_TRUE(outcome.answers.isEmpty());
    // Exactly one error is expected: a turn that reported both the network failure and the parse
    // failure would show two here.
    ASSERT_EQ(outcome.errors.size(), 1);
    // The prefix form is for the text whose remainder comes from the network layer;
    // HttpErrorTextQuotesTheBodyAndTheCode looks at that remainder.
    if (c.prefix)
        EXPECT_TRUE(outcome.errors[0].startsWith(S(c.error))) << outcome.errors[0].toStdString();
    else
        EXPECT_EQ(outcome.errors[0], S(c.error));
    EXPECT_FALSE(service.isProcessing());
    // The one entry left is the user's question, which is stored although the turn failed.
    EXPECT_EQ(service.getHistory().size(), 1) << "a failure enters no history";
}

// The cases fix which text wins. An "error" object is reported as an API error both with status
// 200 and with 400, so the body is read even when the request failed. A 401 with an empty body
// gets the authentication text, and a 500 with plain text falls through to the general network
// error. With status 200, missing choices, an empty list and empty content each have a text of
// their own.
INSTANTIATE_TEST_SUITE_P(
    Answers, DeepSeekFailure,
    ::testing::Values(
        FailureCase{"ErrorWithOk", jsonReply(200, R"({"error":{"message":"m","type":"t"}})"), "DeepSeek API错误 [t]: m", false},
        FailureCase{"ErrorWithStatus", jsonReply(400, R"({"error":{"message":"bad","type":"invalid_request"}})"),
                    "DeepSeek API错误 [invalid_request]: bad", false},
        FailureCase{"EmptyChoices", jsonReply(200, R"({"choices":[]})"), "DeepSeek API返回空响应", false},
        FailureCase{"EmptyContent", jsonReply(200, R"({"choices":[{"message":{"content":""}}]})"), "DeepSeek API返回空内容",
                    false},
        FailureCase{"NoChoices", jsonReply(200, R"({"id":"x"})"), "DeepSeek API返回格式错误：缺少choices字段", false},
        FailureCase{"NotJson", reply(200, S("data: {\"choices\"")), "DeepSeek API响应格式错误：无法解析JSON", false},
        // A streamed answer (the request asks for none) is no answer.
        FailureCase{"StreamedDeltas",
                    QJsonObject{{S("chunks"), QJsonArray{S("data: {\"choices\":[{\"delta\":{\"content\":\"你\"}}]}\n\n"),
                                                         S("data: {\"choices\":[{\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n"),
                                                         S("data: [DONE]\n\n")}}},
                    "DeepSeek API响应格式错误：无法解析JSON", false},
        FailureCase{"Unauthorized", reply(401, QString()), "认证失败: 请检查API密钥是否正确。", false},
        FailureCase{"ServerErrorText", reply(500, S("oops")), "网络错误: ", true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The code in the text is Qt's QNetworkReply error number, not the HTTP status: a 500 reply
// becomes InternalServerError, whose value is 401. It therefore has nothing to do with the
// "Unauthorized" case above.
TEST(ChatRequests, HttpErrorTextQuotesTheBodyAndTheCode)
{
    ChatServer server(QJsonArray{reply(500, S("oops"))});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    useDeepSeek(service, server);
    const Outcome outcome = converse(service, S("问"));
    ASSERT_EQ(outcome.errors.size(), 1);
    EXPECT_TRUE(outcome.errors[0].contains(S(" (代码: 401)\n响应: oops"))) << outcome.errors[0].toStdString();
}

TEST(ChatRequests, AServerThatNeverAnswersTimesOutThroughTheErrorPath)
{
    // The last script entry repeats, so this single one serves both back ends in the loop.
    ChatServer server(QJsonArray{QJsonObject{{S("no_answer"), true}}});
    ASSERT_TRUE(server.ok());
    for (AIChatManager::AIBackend backend : {AIChatManager::DeepSeek, AIChatManager::OpenAI}) {
        AIChatManager service;
        service.setBackend(backend);
        service.setApiKey(S("sk-test-0001"));
        service.setEndpoint(server.url());
        // The default is in milliseconds, 600000 being ten minutes, far beyond the 15 seconds
        // converse() waits; the test must shorten it to see the time-out at all.
        EXPECT_EQ(service.getRequestTimeout(), 600000);
        service.setRequestTimeout(300);
        const Outcome outcome = converse(service, S("问"));
        // The limit is shown in seconds, so 300 ms reads as 0.3. Comparing the whole list also
        // proves that ending the overdue request does not raise a second error.
        EXPECT_EQ(outcome.errors, QStringList{S("AI服务响应超时：0.3 秒内没有收到应答")});
        EXPECT_FALSE(service.isProcessing());
    }
}

// The back end is a plain int that the test casts to the enum; here 3 is DeepSeek and 1 is OpenAI.
struct RefusedCase {
    int backend;
    const char* endpoint;
    const char* error;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    testsupport::printCaseName(out, "backend", c.backend, c.endpoint);
}

class RefusedEndpoint : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedEndpoint, FailsInsideSendMessage)
{
    const RefusedCase& c = GetParam();
    AIChatManager service;
    service.setBackend(static_cast<AIChatManager::AIBackend>(c.backend));
    service.setApiKey(S("sk-test-0001"));
    service.setEndpoint(S(c.endpoint));
    QStringList errors;
    // A plain connection is enough, without converse(): no event loop runs in this test, so an
    // error emitted after sendMessage() has returned would not be seen and the comparison would
    // fail.
    QObject::connect(&service, &AIChatManager::errorOccurred, [&](const QString& e) { errors << e; });
    service.sendMessage(S("问"));
    EXPECT_EQ(errors, QStringList{S(c.error)});
    EXPECT_FALSE(service.isProcessing());
}

// Port 99999 is above 65535, so the URL itself is invalid and is reported as such, not as
// insecure. Plain HTTP is refused for a public host name and also for a private network address,
// since neither is this machine. The last case shows that a loopback host alone is not enough: the
// scheme must fit too.
INSTANTIATE_TEST_SUITE_P(
    Endpoints, RefusedEndpoint,
    ::testing::Values(
        RefusedCase{3, "http://127.0.0.1:99999/v1/chat/completions", "API端点URL无效: http://127.0.0.1:99999/v1/chat/completions"},
        RefusedCase{3, "http://api.example.com/v1/chat/completions",
                    "API端点不安全: http://api.example.com/v1/chat/completions（API密钥只通过HTTPS发送，HTTP仅限本机地址）"},
        RefusedCase{1, "http://10.0.0.1/v1/chat/completions",
                    "API端点不安全: http://10.0.0.1/v1/chat/completions（API密钥只通过HTTPS发送，HTTP仅限本机地址）"},
        RefusedCase{3, "ftp://127.0.0.1/v1", "API端点不安全: ftp://127.0.0.1/v1（API密钥只通过HTTPS发送，HTTP仅限本机地址）"}));

TEST(ChatRequests, TheKeyDoesNotFollowARedirectToAnotherOrigin)
{
    // Started first because its URL goes into the other server's script. Both run on the same
    // host, so the differing port alone makes this another origin.
    ChatServer elsewhere(QJsonArray{ChatServer::answer(S("不该到这里"))});
    ASSERT_TRUE(elsewhere.ok());
    // Status 307 tells a client to repeat the same method and body at the new place, so following
    // it would send the whole conversation there.
    ChatServer server(QJsonArray{QJsonObject{{S("status"), 307},
                                             {S("headers"), QJsonObject{{S("Location"), elsewhere.url()}}},
                                             {S("body"), QString()}}});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    useDeepSeek(service, server);
    const Outcome outcome = converse(service, S("问"));
    EXPECT_TRUE(outcome.answers.isEmpty());
    // The refused redirect must still end the turn with an error, or the service would stay busy.
    EXPECT_EQ(outcome.errors.size(), 1);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST(ChatRequests, OpenAISendsNoHistoryAndAcceptsAnEmptyAnswer)
{
    // Four turns on one service, answered in this order: normal, empty content, no choices, and a
    // 404.
    ChatServer server(QJsonArray{ChatServer::answer(S("一")), jsonReply(200, R"({"choices":[{"message":{"content":""}}]})"),
                                 jsonReply(200, R"({"nothing":1})"), reply(404, S("gone"))});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    service.setBackend(AIChatManager::OpenAI);
    service.setApiKey(S("sk-open-0001"));
    service.setEndpoint(server.url());
    service.setModel(S("m-1"));
    EXPECT_EQ(converse(service, S("a")).answers, QStringList{S("一")});
    const Outcome empty = converse(service, S("b"));
    // Empty content counts as an answer for this back end, while the same body is an error for
    // DeepSeek (case EmptyContent).
    EXPECT_EQ(empty.answers, QStringList{QString()});
    EXPECT_TRUE(empty.errors.isEmpty());
    EXPECT_EQ(converse(service, S("c")).errors, QStringList{S("OpenAI API响应格式错误：缺少有效的choices字段")});
    const Outcome missing = converse(service, S("d"));
    ASSERT_EQ(missing.errors.size(), 1);
    EXPECT_TRUE(missing.errors[0].contains(S("Not Found")) || missing.errors[0].contains(S("404")))
        << missing.errors[0].toStdString();

    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 4);
    // The second request is the telling one: a completed turn precedes it, yet it holds three
    // messages, the two system messages and "b". With history it would be five, as in the DeepSeek
    // test.
    const QJsonObject body = bodyOf(requests[1]);
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), S("m-1"));
    EXPECT_EQ(body.value(QStringLiteral("messages")).toArray().size(), 3);
    EXPECT_EQ(header(requests[1], "Authorization"), S("Bearer sk-open-0001"));
    // The application's own User-Agent is set for DeepSeek requests but not for these.
    EXPECT_NE(header(requests[1], "User-Agent"), S("Orvanta/1.0"));
}

// The key stays in memory: it reaches the server only in the header, and no
// log line, shown text or written file holds it, even when the server echoes it.
TEST(ChatRequests, TheKeyLeavesMemoryOnlyInTheAuthorizationHeader)
{
    const QString key = S("sk-ORVANTA-7f3c9e1b5d2a48c6-SECRET");
    // The key is echoed twice, once behind "Bearer " and once bare, so masking that looks just for
    // the header pattern would leave the second one readable.
    const QString echoed = S("Invalid key. You sent Authorization: Bearer ") + key + S(" which is ") + key;
    QJsonObject errorBody{{S("error"), QJsonObject{{S("message"), echoed}, {S("type"), S("auth")}}}};
    // The echo comes back by three routes: an error object with status 401, plain text with 500,
    // and an error object with 200. The fourth request, made by the OpenAI back end, gets the last
    // one again.
    ChatServer server(QJsonArray{QJsonObject{{S("status"), 401}, {S("json"), errorBody}},
                                 reply(500, echoed), QJsonObject{{S("status"), 200}, {S("json"), errorBody}}});
    ASSERT_TRUE(server.ok());
    // Capturing starts before the service exists, so lines logged during its construction are
    // checked as well.
    testsupport::LogCapture log;
    QStringList shown;
    {
        // The service lives in an inner scope, so the file search below also covers what might be
        // written while it is destroyed.
        AIChatManager service;
        useDeepSeek(service, server, key);
        for (int i = 0; i < 3; ++i)
            shown << converse(service, S("问")).errors;
        service.setBackend(AIChatManager::OpenAI);
        // The key has to be given again because the one set for DeepSeek does not carry over to
        // another back end.
        service.setApiKey(key);
        service.setEndpoint(server.url());
        shown << converse(service, S("问")).errors;
        const QString historyPath = qEnvironmentVariable("HOME") + S("/history.json");
        // Writes the conversation to disk on purpose, so the search below has at least one file
        // that could hold the key.
        ASSERT_TRUE(service.saveHistory(historyPath));
    }
    ASSERT_EQ(shown.size(), 4);
    for (const QString& text : shown) {
        EXPECT_FALSE(text.contains(key)) << text.toStdString();
        // Looks for a middle fragment as well, which catches a key that was shortened or masked
        // just at its ends.
        EXPECT_FALSE(text.contains(S("7f3c9e1b"))) << text.toStdString();
    }
    // Shows that the echoed text was displayed with the key masked, not dropped as a whole, which
    // would also satisfy the checks above.
    EXPECT_TRUE(shown[0].contains(S("Bearer ***")));
    // With no captured lines the loop would pass without checking anything.
    ASSERT_FALSE(log.texts().isEmpty());
    for (const QString& line : log.texts())
        EXPECT_FALSE(line.contains(S("7f3c9e1b"))) << line.toStdString();

    // Nothing written below the private home holds the key (settings included).
    QSettings().sync();
    // The Hidden flag makes the walk enter dot directories such as .config, where QSettings stores
    // its files on Linux.
    QDirIterator files(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int checked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("7f3c9e1b")) << file.fileName().toStdString();
        ++checked;
    }
    // Guards against a search that found no files and so proved nothing.
    EXPECT_GE(checked, 1);

    for (const QJsonObject& request : server.requests()) {
        EXPECT_EQ(header(request, "Authorization"), S("Bearer ") + key);
        // After the one permitted header is taken out, the rest must be free of the key, as must
        // the body.
        QJsonObject others = request.value(QStringLiteral("headers")).toObject();
        others.remove(QStringLiteral("Authorization"));
        EXPECT_FALSE(QJsonDocument(others).toJson().contains("7f3c9e1b"));
        EXPECT_FALSE(request.value(QStringLiteral("body")).toString().contains(key));
    }
}

} // namespace
