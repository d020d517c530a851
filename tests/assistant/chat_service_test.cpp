// The chat service's turn without the network: dispatch by back end, the
// signals of a turn, the busy state, the history limit, the settings per
// back end, the project context and the mock replies.
#include "assistant/ai_chat_manager.h"
#include "assistant/mock_replies.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Records the service's signals in order, as "kind" or "kind:text".
struct SignalLog {
    // The connections are direct, so the events stand in the exact order of emission. The lambdas
    // hold this object's address; a log must not be copied or moved while the service can still
    // signal.
    explicit SignalLog(AIChatManager& service)
    {
        QObject::connect(&service, &AIChatManager::messageReceived, [this](const ChatMessage& m) {
            events << (m.role == ChatMessage::User ? S("user:") : S("assistant:")) + m.content;
        });
        QObject::connect(&service, &AIChatManager::errorOccurred, [this](const QString& e) { events << S("error:") + e; });
        QObject::connect(&service, &AIChatManager::processingStarted, [this] { events << S("started"); });
        QObject::connect(&service, &AIChatManager::processingFinished, [this] { events << S("finished"); });
    }
    QStringList events;
};

// One back end and key with the outcome of a turn; exactly one of reply and error is set. The back
// end is an int so that a number outside the enum can be tried as well.
struct TurnCase {
    int backend;
    const char* key;
    const char* reply;   // expected assistant text, or nullptr for an error turn
    const char* error;
};

void PrintTo(const TurnCase& c, std::ostream* out)
{
    testsupport::printCaseName(out, "backend", c.backend, "key", c.key);
}

class ChatTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ChatTurn, AnswersAtOnceInTheTurnOrder)
{
    const TurnCase& c = GetParam();
    AIChatManager service;
    service.setBackend(static_cast<AIChatManager::AIBackend>(c.backend));
    service.setApiKey(S(c.key));
    SignalLog log(service);
    service.sendMessage(S("你好"));
    // No event loop runs after sendMessage(), so the whole turn has to happen inside the call. The
    // finished signal comes before the answer or error, which means that a receiver must not take
    // it as proof that the text has already arrived.
    QStringList expected{S("user:你好"), S("started"), S("finished")};
    if (c.reply)
        expected << S("assistant:") + S(c.reply);
    else
        expected << S("error:") + S(c.error);
    EXPECT_EQ(log.events, expected);
    EXPECT_FALSE(service.isProcessing());
    // An answered turn stores question and answer; a failed one stores the question alone.
    EXPECT_EQ(service.getHistory().size(), c.reply ? 2 : 1);
}

// The mock's fallback reply, which quotes the message. The quoted part matches the text sent in
// ChatTurn, so the two must be changed together.
const char* kEcho = "收到您的消息：「你好」\n\n这是模拟模式的回复。要使用真实AI功能，请在设置中配置API密钥并选择相应的后端。";

// Back ends 1, 2 and 3 fall back to the mock without a usable key, and a number outside the enum
// does so too. Back ends 0 and 4 do not: with an empty key the first ends in an error, while the
// second gives its notice as a normal assistant reply that enters the history. Claude reaches its
// own error only when a key is set.
INSTANTIATE_TEST_SUITE_P(
    Backends, ChatTurn,
    ::testing::Values(TurnCase{5, "", kEcho, nullptr},                       // mock
                      TurnCase{42, "", kEcho, nullptr},                      // unknown: mock
                      TurnCase{3, "", kEcho, nullptr},                       // DeepSeek without key
                      TurnCase{3, "   ", kEcho, nullptr},                    // a key of blanks is no key
                      TurnCase{1, "", kEcho, nullptr},                       // OpenAI without key
                      TurnCase{2, "", kEcho, nullptr},                       // Claude without key
                      TurnCase{4, "", "自定义API功能待实现", nullptr},
                      TurnCase{0, "", nullptr, "本地模型功能待实现"},
                      TurnCase{2, "k-123456", nullptr, "Claude API功能待实现"}));

TEST(ChatService, BlankMessagesAreDroppedAndBusyRefusesWithoutQueueing)
{
    AIChatManager service;
    SignalLog log(service);
    // A message of white space leaves no trace at all: no signal, not even an error, and no
    // history entry.
    service.sendMessage(S("  \n\t "));
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_TRUE(service.getHistory().isEmpty());

    // Leading blanks stay in the stored message.
    service.sendMessage(S("  help"));
    ASSERT_EQ(service.getHistory().size(), 2);
    EXPECT_EQ(service.getHistory().first().content, S("  help"));
    // The keyword is found despite the leading blanks, while the entry above shows them kept as
    // typed.
    EXPECT_TRUE(service.getHistory().last().content.startsWith(S("您好！我是AI编程助手")));

    // A turn that never answers keeps the service busy: the next message is refused.
    service.setBackend(AIChatManager::DeepSeek);
    service.setApiKey(S("sk-test-busy"));
    // A loopback address passes the endpoint rule although it is plain HTTP, so the request really
    // starts. As this test runs no event loop, neither an answer nor a refused connection can be
    // delivered before the second message.
    service.setEndpoint(S("http://127.0.0.1:9/v1/chat/completions"));
    service.sendMessage(S("first"));
    ASSERT_TRUE(service.isProcessing());
    log.events.clear();
    service.sendMessage(S("second"));
    // The refused message gives an error but no "user:" event, and the history still ends with the
    // first one, so nothing was queued for later.
    EXPECT_EQ(log.events, QStringList{S("error:AI正在处理中，请稍候...")});
    EXPECT_EQ(service.getHistory().last().content, S("first"));
    EXPECT_TRUE(service.isProcessing());
}

TEST(ChatService, HistoryKeepsTheNewestHundredAndClearsSilently)
{
    AIChatManager service;
    // 51 turns with the mock make 102 entries, two over the limit of 100. The oldest pair, m0 and
    // its reply, is dropped, which leaves m1 at the front.
    for (int i = 0; i < 51; ++i)
        service.sendMessage(QStringLiteral("m%1").arg(i));
    const QList<ChatMessage> history = service.getHistory();
    ASSERT_EQ(history.size(), 100);
    EXPECT_EQ(history.first().content, S("m1"));
    // Connected after the turns, so an event recorded here could come from clearHistory() alone.
    SignalLog log(service);
    service.clearHistory();
    EXPECT_TRUE(service.getHistory().isEmpty());
    EXPECT_TRUE(log.events.isEmpty());
}

TEST(ChatService, EachBackendKeepsItsOwnKeyEndpointAndModel)
{
    AIChatManager service;
    // A new service starts on the mock, which still has an HTTPS endpoint and a model name of its
    // own but no key.
    EXPECT_EQ(service.getBackend(), AIChatManager::Mock);
    EXPECT_TRUE(service.getEndpoint().startsWith(S("https://")));
    EXPECT_TRUE(service.getEndpoint().endsWith(S("/v1/chat/completions")));
    EXPECT_EQ(service.getModel(), S("deepseek-chat"));
    EXPECT_TRUE(service.getApiKey().isEmpty());

    QSignalSpy changes(&service, &AIChatManager::backendChanged);
    service.setBackend(AIChatManager::DeepSeek);
    service.setApiKey(S("  sk-deepseek-only  "));
    service.setEndpoint(S("https://deepseek.example/v1/chat/completions"));
    // The key is trimmed when it is stored, so the getter already returns it without blanks.
    EXPECT_EQ(service.getApiKey(), S("sk-deepseek-only"));

    service.setBackend(AIChatManager::OpenAI);
    EXPECT_TRUE(service.getApiKey().isEmpty()) << "the DeepSeek key must not follow to OpenAI";
    // Nothing was set for this back end, so it shows its defaults and not the custom address given
    // to DeepSeek.
    EXPECT_EQ(service.getEndpoint(), AIChatManager::defaultEndpoint(AIChatManager::OpenAI));
    EXPECT_EQ(service.getModel(), S("gpt-4"));

    service.setBackend(AIChatManager::DeepSeek);
    EXPECT_EQ(service.getApiKey(), S("sk-deepseek-only"));
    EXPECT_EQ(service.getEndpoint(), S("https://deepseek.example/v1/chat/completions"));
    service.setBackend(AIChatManager::DeepSeek);   // no change, no announcement
    // Five lines of switching give three announcements: DeepSeek, OpenAI, DeepSeek. Index 1 is
    // therefore the change to OpenAI; setting the current back end again adds none.
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes.at(1).at(0).value<AIChatManager::AIBackend>(), AIChatManager::OpenAI);
}

TEST(ChatService, TheSharedInstanceIsOneAndHasAnEmptyProject)
{
    AIChatManager* shared = AIChatManager::getInstance();
    // The other tests build services of their own. A scene set on this shared one by a test in the
    // same process would change the counts expected below.
    EXPECT_EQ(shared, AIChatManager::getInstance());
    const ProjectContext context = shared->getCurrentContext();
    EXPECT_EQ(context.nodeCount, 0);
    EXPECT_EQ(context.connectionCount, 0);
}

// ---- project context --------------------------------------------------------

class ProjectContextTest : public ::testing::Test {
protected:
    // Builds a chain of three nodes, A to A to B, joined by two edges. The repeated title is
    // deliberate: it separates the number of nodes, 3, from the number of distinct types, 2.
    void SetUp() override
    {
        scene = std::make_shared<Scene>();
        for (const char* title : {"A", "A", "B"}) {
            auto node = std::make_shared<Node>(scene, S(title));
            // This has to come before the edges are made, since they take socket 0 of each node's
            // inputs and outputs.
            node->initUi(QList<int>{0}, QList<int>{0});
            nodes << node;
        }
        // Edge 0 runs from node 0 to node 1 and edge 1 from node 1 to node 2, so the loop must
        // stop one short of the node count.
        for (int i = 0; i < 2; ++i) {
            auto edge = std::make_shared<Edge>(scene, nodes[i]->getOutputs().at(0), nodes[i + 1]->getInputs().at(0),
                                               EDGEPATHTYPE::DIRECT);
            edge->initUi();
        }
    }
    std::shared_ptr<Scene> scene;
    // The fixture holds its own references to scene and nodes; a test about lifetime has to
    // release both.
    QList<std::shared_ptr<Node>> nodes;
};

TEST_F(ProjectContextTest, CountsTheSceneAndListsEachTitleOnce)
{
    AIChatManager service;
    service.setScene(scene);
    const ProjectContext context = service.getCurrentContext();
    EXPECT_EQ(context.nodeCount, 3);
    EXPECT_EQ(context.connectionCount, 2);
    QStringList types = context.nodeTypes;
    // Sorted first, because the order in which the service lists the types is not part of what is
    // tested. For the same reason the prompt below is compared only up to the start of the type
    // list.
    types.sort();
    EXPECT_EQ(types, (QStringList{S("A"), S("B")}));
    const QString prompt = service.buildContextPrompt();
    EXPECT_TRUE(prompt.startsWith(S("当前项目上下文：\n项目概况:\n- 节点数量: 3\n- 连接数量: 2\n- 变量数量: 0\n- 节点类型: ")));

    // Counts reply of the mock for a message naming nodes.
    service.sendMessage(S("NODE list"));
    // The capital letters of the message show that the keyword match ignores case.
    EXPECT_TRUE(service.getHistory().last().content.startsWith(S("当前项目共有 3 个节点和 2 个连接。\n\n")));

    // The service never keeps the scene alive.
    std::weak_ptr<Scene> watch = scene;
    nodes.clear();
    scene.reset();
    EXPECT_TRUE(watch.expired());
    // With the scene gone the service reports an empty project again and does not return the
    // counts it gave before.
    EXPECT_EQ(service.getCurrentContext().nodeCount, 0);
}

TEST(ProjectContext, WithoutSceneAndWithProjectManager)
{
    AIChatManager service;
    // With no scene the line for node types is left out entirely, where the counts still appear as
    // zeros.
    EXPECT_EQ(service.buildContextPrompt(), S("当前项目上下文：\n项目概况:\n- 节点数量: 0\n- 连接数量: 0\n- 变量数量: 0\n"));
    service.setProjectManager(reinterpret_cast<ProjectManager*>(&service));
    EXPECT_EQ(service.buildContextPrompt(),
              S("当前项目上下文：\n项目概况:\n- 节点数量: 0\n- 连接数量: 0\n- 变量数量: 0\n\n项目结构:\n项目结构信息待实现\n"));
    EXPECT_TRUE(service.analyzeProject().endsWith(S("\n**建议**：\n- 项目为空，建议开始添加节点\n")));

    // Filled by hand to reach the parts that depend on a selection and on errors. Each part
    // appears when its field is set and is left out when it is empty, as the missing node type
    // line shows.
    ProjectContext full;
    full.nodeCount = 7;
    full.recentErrors = QStringList{S("e1"), S("e2")};
    full.selectedNodeInfo = S("sel");
    EXPECT_EQ(full.toContextString(),
              S("项目概况:\n- 节点数量: 7\n- 连接数量: 0\n- 变量数量: 0\n\n当前选中节点:\nsel\n\n最近错误:\n- e1\n- e2\n"));
}

// ---- mock replies -------------------------------------------------------------

struct MockCase {
    const char* message;
    const char* starts;
};

void PrintTo(const MockCase& c, std::ostream* out) { testsupport::printCaseName(out, c.message); }

class MockReply : public ::testing::TestWithParam<MockCase> {};

TEST_P(MockReply, PicksTheReplyByKeyword)
{
    // The two counts differ from each other and from zero, so a reply that swapped or ignored them
    // would not match.
    ProjectContext context;
    context.nodeCount = 2;
    context.connectionCount = 1;
    const QString reply = mock_replies::reply(S(GetParam().message), context);
    EXPECT_TRUE(reply.startsWith(S(GetParam().starts))) << reply.toStdString();
}

// Several messages hold more than one keyword, which fixes the order of the tests. "这个节点帮助" names
// both node and help and gets the node reply, so node is tried before help. The last message
// contains the words for analysis and node as well, yet the demand-and-function report wins over
// both. A message with no keyword is echoed.
INSTANTIATE_TEST_SUITE_P(
    Keywords, MockReply,
    ::testing::Values(MockCase{"Help", "您好！我是AI编程助手，可以帮助您：\n\n📊 **项目分析**"},
                      MockCase{"需要帮助", "您好！我是AI编程助手"},
                      MockCase{"NODE list", "当前项目共有 2 个节点和 1 个连接。"},
                      MockCase{"这个节点帮助", "当前项目共有 2 个节点和 1 个连接。"},
                      MockCase{"分析一下", "📊 **项目分析报告**\n\n项目概况:\n- 节点数量: 2\n"},
                      MockCase{"你好", "收到您的消息：「你好」\n\n"},
                      MockCase{"功能和动作需求", "🔍 **节点动作需求与功能分析报告**\n\n"},
                      MockCase{"请分析当前节点的动作需求与功能", "🔍 **节点动作需求与功能分析报告**"}));

TEST(NodeAnalysisReport, WithoutNodeTextShowsMissingCodeAndDefaultAdvice)
{
    // The text has the words that lead to the report but none of the bracketed sections. Parts 1
    // to 3 are then left out, while the later headings keep their numbers 4 and 5.
    const QString report = mock_replies::nodeAnalysisReport(S("动作需求 功能"));
    EXPECT_EQ(report, S("🔍 **节点动作需求与功能分析报告**\n\n"
                        "## 4. 控制逻辑分析\n\n"
                        "⚠️ **问题**: 节点未定义控制程序代码\n"
                        "**建议**: 根据动作需求，编写相应的控制逻辑代码\n\n"
                        "## 5. 总结与优化建议\n\n"
                        "**优化建议**:\n"
                        "- ✅ 节点配置基本完整，建议继续完善细节\n"
                        "- 定期检查动作执行效果，根据实际需求调整\n"
                        "- 考虑添加日志记录，便于调试和问题排查\n"
                        "\n---\n*注：这是模拟AI的分析结果。配置真实AI后端后，将获得更详细和智能的分析报告。*\n"));
}

TEST(NodeAnalysisReport, NoActionsGivesTheProblemAndItsSuggestion)
{
    // A description of "无" means none and is treated as missing. Zero actions is not the same as
    // no action list: part 1 is still written and carries the problem.
    const QString report = mock_replies::nodeAnalysisReport(S("【节点ID】: 7\n【节点标题】: 阀\n【描述】: 无\n【动作列表】: 0个\n"));
    EXPECT_TRUE(report.contains(S("**节点ID**: 7\n\n**节点标题**: 阀\n\n## 1. 动作需求分析\n\n**动作总数**: 0个\n\n"
                                  "⚠️ **问题**: 节点未定义任何动作，无法执行具体功能\n")));
    EXPECT_FALSE(report.contains(S("**节点描述**")));
    // Once a problem is found, its matching suggestion opens the advice, in the place where the
    // default line stands in the test above.
    EXPECT_TRUE(report.contains(S("**发现的问题**:\n- ⚠️ 节点未定义任何动作\n\n**优化建议**:\n- 💡 根据节点功能需求，添加必要的动作定义\n")));
}

TEST(NodeAnalysisReport, ReadsActionsStatesObjectsAndCode)
{
    QString code;
    // Zero-padding gives every line the same nine characters, line break included. Sixty lines
    // make 540 and the closing line adds 5, so the code has 545 characters on 61 lines and is long
    // enough to be cut in the overview.
    for (int i = 0; i < 60; ++i)
        code += S("等待 信号%1\n").arg(i, 3, 10, QLatin1Char('0'));
    code += S("触发 结束");
    // The second action has no description and there is no state list, so the report has to cope
    // with both gaps.
    const QString text = S("【节点ID】: 12\n【节点标题】: 夹爪\n【描述】: \n"
                           "【动作列表】: 2个\n  - 动作: 夹紧\n    描述: 闭合\n  - 动作: 松开\n"
                           "【对象列表】: 1个\n  - 对象: 气缸1 (类型: 执行器)\n    描述: 主缸\n"
                           "\n【控制程序代码】（完整代码）:\n```\n")
        + code + S("\n```\n代码统计: 61行，1字符\n\n");
    const QString report = mock_replies::nodeAnalysisReport(text);
    // The missing description of the second action must leave its line out and must not borrow the
    // text of the first.
    EXPECT_TRUE(report.contains(S("**动作详情**:\n1. **夹紧**\n   - 描述: 闭合\n2. **松开**\n\n**动作分析**:\n"
                                  "- ✅ 动作数量合理，建议检查动作之间的执行顺序和依赖关系\n")));
    EXPECT_FALSE(report.contains(S("**节点描述**"))) << "an empty description stays empty";
    EXPECT_FALSE(report.contains(S("## 2. 状态分析")));
    EXPECT_TRUE(report.contains(S("**对象详情**:\n1. **气缸1** (类型: 执行器)\n   - 描述: 主缸\n")));
    // The overview shows the first 500 of the 545 characters, while the line count still refers to
    // the whole code.
    EXPECT_TRUE(report.contains(S("**代码概览**:\n```\n") + code.left(500) + S("\n```\n\n**代码统计**:\n- 代码行数: 61行\n")));
    // Neither 夹紧 nor 松开 occurs in the code, which holds just wait and trigger lines; that is what
    // raises this warning.
    EXPECT_TRUE(report.contains(S("- ⚠️ 代码中未发现动作引用，可能存在动作定义与代码实现不匹配的问题\n")));
    EXPECT_TRUE(report.contains(S("**代码结构分析**:\n- ✅ 代码包含等待指令\n- ✅ 代码包含触发指令\n\n**逻辑检查**:\n")));
    // The warning about the code does not count as a problem for the summary, so the advice still
    // opens with the default line.
    EXPECT_TRUE(report.contains(S("**优化建议**:\n- ✅ 节点配置基本完整")));
}

} // namespace
