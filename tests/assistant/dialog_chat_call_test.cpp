// The blocking request of the assistant dialogs: how each end of the wait
// is reported, against a scripted server on this machine.
#include "assistant/dialog_chat_call.h"
#include "chat_server.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs one call object through five requests in turn and checks how each wait ends. The first
// three runs must follow the order of the server's script: an answer, a status 500 with a body,
// then silence that the 300 ms limit cuts off. The last two end by abort() and by refusal of the
// URL, and the same object stays usable after each failure.
QString S(const char* text) { return QString::fromUtf8(text); }

TEST(DialogChatCall, ReportsAnswerErrorTimeOutAbortAndRefusal)
{
    ChatServer server(QJsonArray{ChatServer::answer(S("好")),
                                 QJsonObject{{S("status"), 500}, {S("body"), S("坏")}},
                                 QJsonObject{{S("no_answer"), true}}});
    ASSERT_TRUE(server.ok());
    const QUrl url(server.url());
    DialogChatCall call;

    DialogChatCall::Result result = call.run(url, S("k"), "{}");
    EXPECT_EQ(result.outcome, DialogChatCall::Outcome::Answered);
    EXPECT_TRUE(result.body.contains("choices"));

    result = call.run(url, S("k"), "{}");
    EXPECT_EQ(result.outcome, DialogChatCall::Outcome::Failed);
    EXPECT_EQ(QString::fromUtf8(result.body), S("坏"));

    result = call.run(url, S("k"), "{}", 300);
    EXPECT_EQ(result.outcome, DialogChatCall::Outcome::TimedOut);
    EXPECT_FALSE(result.errorString.isEmpty());

    // Armed before run(), which blocks: the timer can only fire inside that wait, so the request
    // must still be open after 200 ms.
    QTimer::singleShot(200, &call, [&call] { call.abort(); });
    result = call.run(url, S("k"), "{}");
    EXPECT_EQ(result.outcome, DialogChatCall::Outcome::Aborted);
    EXPECT_FALSE(call.isRunning());

    const int sent = server.requests().size();
    result = call.run(QUrl(S("http://example.invalid/v1/chat/completions")), S("k"), "{}");
    EXPECT_EQ(result.outcome, DialogChatCall::Outcome::Refused);
    EXPECT_EQ(server.requests().size(), sent);
}

} // namespace
