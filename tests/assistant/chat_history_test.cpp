// Chat messages, their JSON form and the history file as the service
// writes and reads it.
#include "assistant/ai_chat_manager.h"
#include "assistant/chat_message.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// An ASSERT may only stand in a function returning void, and it ends just this helper, not the
// calling test. The file closes when the local QFile goes out of scope, so the bytes are written
// out before a caller loads the path.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A file that cannot be opened reads as empty bytes, the same as an empty file. Searches in the
// result then give -1, so callers must check for that.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct FromJsonCase {
    const char* json;
    ChatMessage::Role role;
    const char* content;
    qint64 timestamp;
    const char* id;
};

// GoogleTest finds this overload through the namespace of the argument, so it has to stay in the
// same namespace as the struct.
void PrintTo(const FromJsonCase& c, std::ostream* out) { testsupport::printCaseName(out, c.json); }

class ChatMessageFromJson : public ::testing::TestWithParam<FromJsonCase> {};

TEST_P(ChatMessageFromJson, ReadsLeniently)
{
    const FromJsonCase& c = GetParam();
    const ChatMessage message = ChatMessage::fromJson(QJsonDocument::fromJson(c.json).object());
    EXPECT_EQ(message.role, c.role) << c.json;
    EXPECT_EQ(message.content, S(c.content)) << c.json;
    EXPECT_EQ(message.timestamp, c.timestamp) << c.json;
    EXPECT_EQ(message.id, S(c.id)) << c.json;
}

// Role names match by exact case, so "User" falls back to System, as do a missing or non-string
// role. A field of the wrong type takes its empty value. A timestamp must be a whole number that
// fits in 64 bits: -42 is kept, while 1.5, 1e30 and the string "12" all become 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChatMessageFromJson,
    ::testing::Values(
        FromJsonCase{R"({"role":"user","content":"hi","timestamp":1700000000123,"id":"{a}"})", ChatMessage::User, "hi",
                     1700000000123LL, "{a}"},
        FromJsonCase{R"({"role":"assistant","content":"x"})", ChatMessage::Assistant, "x", 0, ""},
        FromJsonCase{R"({"role":"User","content":"x"})", ChatMessage::System, "x", 0, ""},
        FromJsonCase{R"({"role":"system"})", ChatMessage::System, "", 0, ""},
        FromJsonCase{R"({"role":1,"content":5,"id":7})", ChatMessage::System, "", 0, ""},
        FromJsonCase{R"({"role":"user","timestamp":1.5})", ChatMessage::User, "", 0, ""},
        FromJsonCase{R"({"role":"user","timestamp":"12"})", ChatMessage::User, "", 0, ""},
        FromJsonCase{R"({"role":"user","timestamp":-42})", ChatMessage::User, "", -42, ""},
        FromJsonCase{R"({"role":"user","timestamp":1e30})", ChatMessage::User, "", 0, ""},
        FromJsonCase{R"({})", ChatMessage::System, "", 0, ""}));

TEST(ChatMessage, TurnMessagesCarryABracedLowerCaseUuidAndTheTime)
{
    // Read before the message is created, so the message's own time can equal this value but not
    // precede it.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const ChatMessage message = ChatMessage::create(ChatMessage::User, S("x"));
    static const QRegularExpression uuid(
        QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    EXPECT_TRUE(uuid.match(message.id).hasMatch()) << message.id.toStdString();
    EXPECT_GE(message.timestamp, before);
    EXPECT_NE(ChatMessage::create(ChatMessage::User, S("x")).id, message.id);

    ChatMessage other;
    other.role = static_cast<ChatMessage::Role>(9);
    EXPECT_EQ(other.toJson().value(QStringLiteral("role")).toString(), S("system"));
}

class HistoryFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Three turns through the mock back end give six messages.
    void converse(AIChatManager& service, int turns)
    {
        // Each call adds the user's message and the reply before it returns, so callers can count
        // the history at once: two turns give four messages.
        for (int i = 0; i < turns; ++i)
            service.sendMessage(QStringLiteral("message %1").arg(i));
    }
    QTemporaryDir dir;
};

TEST_F(HistoryFileTest, SavedHistoryLoadsBackUnchangedAndIsWrittenInKeyOrder)
{
    AIChatManager service;
    converse(service, 2);
    ASSERT_EQ(service.getHistory().size(), 4);
    // Created before the save so that the line logged by it is caught.
    testsupport::LogCapture log;
    ASSERT_TRUE(service.saveHistory(path("h.json")));
    EXPECT_TRUE(log.contains(S("Chat history saved to: ") + path("h.json")));

    const QByteArray text = readFile(path("h.json"));
    const int messages = text.indexOf("\"messages\"");
    // The last timestamp is sought because every message has one; the version has to come after
    // the whole list.
    const int stamp = text.lastIndexOf("\"timestamp\"");
    const int version = text.indexOf("\"version\": \"1.0\"");
    // Only the first position needs the test against zero. A missing timestamp or version gives
    // -1, which already breaks the rising order.
    EXPECT_TRUE(messages >= 0 && messages < stamp && stamp < version) << text.constData();
    EXPECT_TRUE(text.contains("\n    \"messages\"")) << "four-space indentation";
    const QJsonObject first = QJsonDocument::fromJson(text).object().value(QStringLiteral("messages")).toArray().at(0).toObject();
    // QJsonObject returns its keys sorted, so this checks which fields a message has, not their
    // order in the file.
    EXPECT_EQ(first.keys(), (QStringList{S("content"), S("id"), S("role"), S("timestamp")}));

    // A second service starts without the conversation, so what it holds afterwards can only come
    // from the file.
    AIChatManager reader;
    ASSERT_TRUE(reader.loadHistory(path("h.json")));
    const QList<ChatMessage> original = service.getHistory();
    const QList<ChatMessage> loaded = reader.getHistory();
    // Stops the test on a mismatch, since the loop below indexes both lists by the size of one.
    ASSERT_EQ(loaded.size(), original.size());
    for (int i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i].role, original[i].role);
        EXPECT_EQ(loaded[i].content, original[i].content);
        EXPECT_EQ(loaded[i].timestamp, original[i].timestamp);
        EXPECT_EQ(loaded[i].id, original[i].id);
    }
}

TEST_F(HistoryFileTest, LongFileLoadsWholeAndTheNextTurnTrimsToOneHundred)
{
    QJsonArray messages;
    for (int i = 0; i < 150; ++i)
        messages.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                    {QStringLiteral("content"), QString::number(i)}});
    writeFile(path("long.json"), QJsonDocument(QJsonObject{{QStringLiteral("messages"), messages}}).toJson());
    AIChatManager service;
    ASSERT_TRUE(service.loadHistory(path("long.json")));
    // Loading alone does not apply the limit of one hundred.
    EXPECT_EQ(service.getHistory().size(), 150);
    service.sendMessage(S("next"));
    const QList<ChatMessage> history = service.getHistory();
    ASSERT_EQ(history.size(), 100);
    EXPECT_EQ(history.last().role, ChatMessage::Assistant);
    // The turn adds a question and a reply, 150 + 2 = 152, so the oldest 52 messages, "0" to "51",
    // are dropped.
    EXPECT_EQ(history.first().content, S("52"));
}

TEST_F(HistoryFileTest, EmptyMessagesListEmptiesTheHistory)
{
    // The version differs from the "1.0" that saving writes, and the file still loads.
    writeFile(path("empty.json"), R"({"messages": [], "version": "9"})");
    AIChatManager service;
    converse(service, 1);
    ASSERT_TRUE(service.loadHistory(path("empty.json")));
    EXPECT_TRUE(service.getHistory().isEmpty());
}

// A file that is no history leaves the conversation as it was and says why.
struct BadFileCase {
    const char* name;
    const char* data;   // nullptr: the file does not exist
    const char* reason;
};

void PrintTo(const BadFileCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BadHistoryFile : public HistoryFileTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadHistoryFile, KeepsTheHistoryAndReportsTheReason)
{
    const BadFileCase& c = GetParam();
    if (c.data)
        writeFile(path(c.name), c.data);
    AIChatManager service;
    converse(service, 1);
    const QList<ChatMessage> before = service.getHistory();
    testsupport::LogCapture log;
    QString error;
    EXPECT_FALSE(service.loadHistory(path(c.name), &error));
    EXPECT_TRUE(error.contains(S(c.reason))) << error.toStdString();
    EXPECT_EQ(service.getHistory().size(), before.size());
    // Ids differ between messages, so an equal id shows the conversation was kept and not replaced
    // by another of the same length.
    EXPECT_EQ(service.getHistory().first().id, before.first().id);
    EXPECT_TRUE(log.contains(S("Failed to load chat history: ") + path(c.name)));
}

// "[1, 2]" is valid JSON but not an object, so it gets the same reason as text that does not
// parse. An object whose "messages" is absent or not an array gets the other one.
INSTANTIATE_TEST_SUITE_P(Cases, BadHistoryFile,
                         ::testing::Values(BadFileCase{"missing.json", nullptr, "无法打开文件"},
                                           BadFileCase{"text.json", "not json at all", "JSON格式错误"},
                                           BadFileCase{"array.json", "[1, 2]", "JSON格式错误"},
                                           BadFileCase{"nokey.json", R"({"version": "1.0"})", "缺少messages列表"},
                                           BadFileCase{"notarray.json", R"({"messages": {"a": 1}})", "缺少messages列表"}));

TEST_F(HistoryFileTest, FailedSaveReportsWhy)
{
    AIChatManager service;
    converse(service, 1);
    // A folder in the way cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    // Both saves below share this string. After the second, only the return value is checked, as
    // the text could still be that of the first failure.
    QString error;
    EXPECT_FALSE(service.saveHistory(path("taken"), &error));
    EXPECT_TRUE(error.contains(S("无法写入文件"))) << error.toStdString();

    // A save into a folder that does not exist fails before touching anything.
    EXPECT_FALSE(service.saveHistory(path("no/such/folder/h.json"), &error));

}

} // namespace
