// The node AI assistant panel over a real chat service and a node with its
// content view: what it sends, what it shows, copying, and its settings.
#include "assistant/ai_chat_manager.h"
#include "assistant/ai_settings_dialog.h"
#include "assistant/node_ai_assistant.h"
#include "assistant/node_context_text.h"
#include "assistant/node_panel_checks.h"
#include "dialogs/long_text_field.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "support/log_capture.h"
#include "support/scripted_user_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Runs the queued work without waiting for time to pass. What one pass posts, such as a new layout
// after a resize, gets two more passes, but a timer with a longer interval would not be waited
// for.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Wires a fresh scene, node, content view, mock service and panel for each test. A request goes
// into the service's history at once, while the bubbles appear only after the event loop has run;
// so tests read `service.getHistory()` straight after sending, but call settle() before they look
// at the bubbles.
class NodeAssistantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered before the node gets its content, because of() below has to find a view of
        // this type on the node. If it finds none, the assertion ends SetUp and the test body does
        // not run.
        QDMNodeContentWidget::installAsNodeContent();
        scene = std::make_shared<Scene>();
        scene->initUI(&canvasOwner);
        node = std::make_shared<Node>(scene, S("夹爪"));
        node->initUi(QList<int>{0}, QList<int>{0});
        node->setupNodeContent(S("夹爪"), S("抓取工件"), QString(), QString());
        content = QDMNodeContentWidget::of(*node);
        ASSERT_NE(content, nullptr);
        // The action's name is also the middle line of the program below. The analysis test
        // depends on this match when it expects the report to say that the code refers to a
        // defined action.
        content->addAction(S("夹紧"), S("闭合"));
        content->setProgramCode(S("段头\n夹紧\n段尾"));
        panel.setUserDialogs(answers);
        panel.setManager(&service);
        panel.setContentWidget(content);
        panel.setNode(node);
    }
    // The factory is static and outlives the fixture, so it is emptied here; otherwise the next
    // test in the process would start with it installed.
    void TearDown() override { Node::setContentFactory({}); }

    // Reads the whole message from the bubble's property and not from its text field, since the
    // field of a long message shows only the beginning.
    QStringList bubbleTexts() const
    {
        QStringList texts;
        for (QFrame* bubble : panel.messageBubbles())
            texts << bubble->property("messageContent").toString();
        return texts;
    }

    // Members are destroyed in reverse order of declaration: the panel goes first, while the
    // service, node and scene it was given still exist, and this owner of the scene's UI goes
    // last. Keep that order when adding members.
    QObject canvasOwner;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Node> node;
    QDMNodeContentWidget* content = nullptr;
    std::shared_ptr<ScriptedUserDialogs> answers = std::make_shared<ScriptedUserDialogs>();
    AIChatManager service;
    NodeAIAssistant panel;
};

TEST_F(NodeAssistantTest, HeaderAndStatusTellTheNodeAndTheBackend)
{
    EXPECT_EQ(panel.titleTextLabel()->text(), S("💡 夹爪 - AI助手"));
    EXPECT_EQ(panel.statusTextLabel()->text(), S("⚠️ 当前为模拟模式，请配置真实AI后端"));
    AIChatManager deepSeek;
    deepSeek.setBackend(AIChatManager::DeepSeek);
    panel.setManager(&deepSeek);
    EXPECT_EQ(panel.statusTextLabel()->text(), S("✅ AI后端: DeepSeek | 模型: deepseek-chat"));
    deepSeek.setBackend(AIChatManager::Custom);
    panel.setManager(&deepSeek);
    // Custom has no name of its own in the status, so it reads as unknown, while the model shown
    // is still the one from DeepSeek.
    EXPECT_EQ(panel.statusTextLabel()->text(), S("✅ AI后端: 未知 | 模型: deepseek-chat"));
    // Without a node the title keeps the last name it showed, but the context is empty, so later
    // questions carry no node text.
    panel.setNode(nullptr);
    EXPECT_EQ(panel.titleTextLabel()->text(), S("💡 夹爪 - AI助手"));
    EXPECT_TRUE(panel.buildNodeContext().isEmpty());
}

TEST_F(NodeAssistantTest, AQuestionCarriesTheNodeAndArrivesThroughTheEventLoop)
{
    // The spaces around the question are dropped before sending: the sent text begins with its
    // first character, and the node's description follows after a blank line.
    panel.inputField()->setPlainText(S("  这个节点做什么？ "));
    QTest::keyClick(panel.inputField(), Qt::Key_Return);
    EXPECT_TRUE(panel.inputField()->toPlainText().isEmpty());
    EXPECT_TRUE(panel.messageBubbles().isEmpty()) << "queued: nothing shown before the event loop";
    // The service has recorded the question although no bubble shows it yet; only the delivery to
    // the panel is queued.
    const QString sent = service.getHistory().first().content;
    EXPECT_TRUE(sent.startsWith(S("这个节点做什么？\n\n========== 当前节点完整信息 ==========\n【节点ID】: ")));
    EXPECT_TRUE(sent.endsWith(S("\n=====================================\n")));
    EXPECT_TRUE(sent.contains(S("```\n段头\n夹紧\n段尾\n```\n")));

    settle();
    const QStringList texts = bubbleTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], sent);
    // The first bubble holds the question just sent, so 0 is the value of the user's role.
    EXPECT_EQ(panel.messageBubbles()[0]->property("messageRole").toInt(), 0);
    EXPECT_FALSE(panel.isProcessing());
    EXPECT_TRUE(panel.sendPushButton()->isEnabled());
}

TEST_F(NodeAssistantTest, TheAnalysisGetsTheMockReportAndFencedRepliesAnnounceCode)
{
    // The spy is connected before the action is triggered, so it also counts a signal that the
    // question itself might cause; exactly one is expected, from the reply.
    QSignalSpy code(&panel, &NodeAIAssistant::codeGenerated);
    panel.quickActions().at(0)->trigger();
    settle();
    const QStringList texts = bubbleTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(S("请详细分析当前节点的动作需求与功能。\n\n分析要求：\n")));
    EXPECT_TRUE(texts[0].endsWith(S("\n\n请开始分析：")));
    EXPECT_TRUE(texts[1].startsWith(S("🔍 **节点动作需求与功能分析报告**\n\n**节点ID**: ")));
    EXPECT_TRUE(texts[1].contains(S("- ✅ 代码中引用了定义的动作\n")));
    // The report quotes the code in a fence: the reply announces it, the question does not.
    ASSERT_EQ(code.size(), 1);
    EXPECT_EQ(code.at(0).at(0).toString(), texts[1]);
}

// A description of 100,000 characters in one paragraph goes whole into
// the request and into the mock report that quotes it; their bubbles, whose
// fields would lay a paragraph of millions out for minutes, show the beginning and
// the length, and keep the whole for copying.
TEST_F(NodeAssistantTest, ALongDescriptionGoesWholeAndItsBubblesShowTheBeginning)
{
    // The phrase has 15 characters, so the loop ends after 6667 rounds with 100005 characters. It
    // contains no line break, which keeps the description one paragraph.
    QString description;
    while (description.size() < 100000)
        description += S("夹爪把工件从传送带取到分拣位，");
    content->setDescription(description);
    panel.quickActions().at(0)->trigger();
    settle();
    const QList<QFrame*> bubbles = panel.messageBubbles();
    ASSERT_EQ(bubbles.size(), 2);
    for (const QFrame* bubble : bubbles) {
        const QString whole = bubble->property("messageContent").toString();
        EXPECT_TRUE(whole.contains(description));
        // The number in the suffix is the length of the whole message, with the request's or
        // report's own words around the description, so it is larger than 100005 and differs
        // between the two bubbles.
        EXPECT_EQ(bubble->findChild<QTextEdit*>()->toPlainText(),
                  whole.left(longtextfield::kFieldLength) + S("…（共 %1 个字符）").arg(whole.size()));
    }
}

TEST_F(NodeAssistantTest, QuickActionsAndTheSummarySendTheirRequests)
{
    struct Case {
        int action;
        const char* starts;
    };
    const Case cases[] = {{1, "请为当前节点生成控制代码。\n\n节点信息：\n【节点ID】: "},
                          {2, "请分析并优化当前节点的配置。\n\n节点信息：\n【节点ID】: "},
                          {3, "请解释当前节点的功能和作用。\n\n节点信息：\n【节点ID】: "},
                          {4, "请建议当前节点应该如何连接到其他节点。\n\n节点信息：\n【节点ID】: "}};
    for (const Case& c : cases) {
        // Emptied before each action, so that first() is this action's request and not one left
        // from the round before.
        service.clearHistory();
        panel.quickActions().at(c.action)->trigger();
        ASSERT_FALSE(service.getHistory().isEmpty());
        EXPECT_TRUE(service.getHistory().first().content.startsWith(S(c.starts))) << c.action;
    }
    service.clearHistory();
    QTest::mouseClick(panel.summaryPushButton(), Qt::LeftButton);
    const QString summary = service.getHistory().first().content;
    EXPECT_TRUE(summary.startsWith(S("请分析以下控制程序代码，生成一份简洁的控制总结。")));
    EXPECT_TRUE(summary.endsWith(S("\n\n控制程序代码：\n```\n段头\n夹紧\n段尾\n```\n\n请生成控制总结：")));

    // A program of nothing but white space counts as empty: the summary is refused with a status
    // text and nothing reaches the service.
    content->setProgramCode(S("  \n"));
    service.clearHistory();
    panel.onGenerateSummary();
    EXPECT_TRUE(service.getHistory().isEmpty());
    EXPECT_EQ(panel.statusTextLabel()->text(), S("程序代码为空，无法生成分析报告"));
}

TEST_F(NodeAssistantTest, MissingServiceOrNodeIsReportedNotSent)
{
    // This panel has neither a service nor a node. Its messages name the service, so that is
    // checked before the node.
    NodeAIAssistant lonely;
    lonely.setUserDialogs(answers);
    lonely.inputField()->setPlainText(S("hi"));
    lonely.onSendMessage();
    EXPECT_EQ(lonely.statusTextLabel()->text(), S("AI管理器未初始化"));
    lonely.quickActions().at(0)->trigger();
    // Exactly one bubble: the refused message above only changed the status, while the refused
    // analysis also leaves an error in the conversation.
    ASSERT_EQ(lonely.messageBubbles().size(), 1);
    EXPECT_EQ(lonely.messageBubbles()[0]->property("messageContent").toString(),
              S("❌ 错误: AI管理器未初始化，无法进行分析。请检查AI配置。"));
    lonely.showAISettings();
    // Each entry reads kind, title and text, divided by bars. Comparing the whole list also proves
    // that the two refusals before opened no dialog.
    EXPECT_EQ(answers->asked, QStringList{S("warning|错误|AI管理器未初始化")});

    // A node deleted meanwhile counts as none.
    node.reset();
    Node::setContentFactory({});
    // The test's own reference is gone already, and clearing the scene lets go of the node there.
    // The panel can report a missing node only because setNode() did not make it an owner that
    // keeps the node alive.
    scene->clear();
    panel.quickActions().at(0)->trigger();
    EXPECT_EQ(panel.statusTextLabel()->text(), S("节点未设置"));
    EXPECT_EQ(bubbleTexts().last(), S("❌ 错误: 节点未设置，无法进行分析。请先选择一个节点。"));
    EXPECT_TRUE(service.getHistory().isEmpty());
}

TEST_F(NodeAssistantTest, ClearingAndCopying)
{
    // With nothing to clear, the panel says so in the status and does not ask for confirmation.
    panel.onClearChat();
    EXPECT_EQ(panel.statusTextLabel()->text(), S("对话已经是空的"));
    EXPECT_TRUE(answers->asked.isEmpty());

    // Without a node the question is sent bare, which is why the copied conversation can be
    // compared with exactly "a" below.
    panel.setNode(nullptr);
    panel.inputField()->setPlainText(S("a"));
    panel.onSendMessage();
    settle();
    ASSERT_EQ(bubbleTexts().size(), 2);
    // Replace the reply by a short one to check the whole text.
    panel.onMessageReceived(ChatMessage::create(ChatMessage::Assistant, S("b")));
    // onMessageReceived() adds its bubble at once, with no event loop between. The short reply is
    // the third bubble, after the question and the mock reply, so copying everything counts 3
    // messages.
    panel.copyBubbleText(panel.messageBubbles()[2]);
    EXPECT_EQ(QApplication::clipboard()->text(), S("b"));
    EXPECT_EQ(panel.statusTextLabel()->text(), S("✓ 已复制到剪贴板"));
    panel.copyAllMessages();
    const QString all = QApplication::clipboard()->text();
    EXPECT_TRUE(all.startsWith(S("[用户]: a\n\n[AI助手]: 收到您的消息：「a」")));
    EXPECT_TRUE(all.endsWith(S("[AI助手]: b\n\n")));
    EXPECT_EQ(panel.statusTextLabel()->text(), S("✓ 已复制 3 条消息"));

    // The scripted answer stands in for the user's click. No must leave all three bubbles; Yes
    // empties both the panel and the service's history.
    answers->questionAnswers = {QMessageBox::No};
    panel.onClearChat();
    EXPECT_EQ(bubbleTexts().size(), 3);
    answers->questionAnswers = {QMessageBox::Yes};
    panel.onClearChat();
    EXPECT_TRUE(bubbleTexts().isEmpty());
    EXPECT_TRUE(service.getHistory().isEmpty());
    EXPECT_EQ(panel.statusTextLabel()->text(), S("对话已清空"));
    EXPECT_EQ(answers->askedOf(S("ask")).first(), S("ask|确认清空|确定要清空所有对话记录吗？\n此操作不可撤销。"));
}

TEST_F(NodeAssistantTest, CharacterCountWarnsAboveOneThousand)
{
    // The limit itself is still fine: 1000 characters keep the grey count and the plain tip, and
    // the 1001st brings the warning colour and the advice.
    panel.inputField()->setPlainText(QString(1000, QLatin1Char('x')));
    EXPECT_EQ(panel.charCountTextLabel()->text(), S("1000字"));
    EXPECT_EQ(panel.charCountTextLabel()->toolTip(), S("当前字数: 1000"));
    EXPECT_TRUE(panel.charCountTextLabel()->styleSheet().contains(S("#888")));
    panel.inputField()->setPlainText(QString(1001, QLatin1Char('x')));
    EXPECT_EQ(panel.charCountTextLabel()->toolTip(), S("当前字数: 1001 (建议控制在1000字以内)"));
    EXPECT_TRUE(panel.charCountTextLabel()->styleSheet().contains(S("#F57C00")));
}

// A bubble may take its role's share of the scroll area (at least 320), but
// no more than the column has inside its margins; its text wraps 50 px
// inside that. Before the scroll area has a width, the role's fallback.
TEST_F(NodeAssistantTest, BubbleWidthIsTheRolesShareWithinTheColumn)
{
    struct Case {
        int panelWidth;  // 0: not shown, the scroll area without a width
        ChatMessage::Role role;
        int bubbleWidth;
    };
    // For the user's role, 580 px more panel (420 to 1000) give 522 px more bubble (369 to 891), a
    // share of 0.9; for the assistant 551 px, a share of 0.95. At 230 the minimum of 320 does not
    // fit, so the column's 200 holds for both roles tested.
    const Case cases[] = {
        {0, ChatMessage::User, 600},        {0, ChatMessage::Assistant, 650},
        {0, ChatMessage::System, 700},      {1000, ChatMessage::User, 891},
        {1000, ChatMessage::Assistant, 940}, {1000, ChatMessage::System, 970},
        {420, ChatMessage::User, 369},      {420, ChatMessage::Assistant, 389},
        {230, ChatMessage::User, 200},      {230, ChatMessage::System, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.panelWidth) + " / role " + std::to_string(int(c.role)));
        NodeAIAssistant shown;
        shown.setManager(&service);
        if (c.panelWidth == 0) {
            // The panel is never shown in this case, so no layout replaces the zero width and the
            // role's fallback applies.
            shown.messagesScrollArea()->resize(0, 200);
        } else {
            shown.resize(c.panelWidth, 640);
            shown.show();
            // The message may arrive only after the layout has given the scroll area its width;
            // before that the bubble would be measured against another width.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        }
        shown.onMessageReceived(ChatMessage::create(c.role, S("x")));
        QFrame* bubble = shown.messageBubbles().last();
        EXPECT_EQ(bubble->maximumWidth(), c.bubbleWidth);
        EXPECT_EQ(bubble->minimumWidth(), 120);
        // For example, a bubble of 891 wraps its text at 841, and one of 200 at 150.
        EXPECT_DOUBLE_EQ(bubble->findChild<QTextEdit*>()->document()->textWidth(), c.bubbleWidth - 50);
    }
}

// What a reply leaves in the panel shows whole at any width the panel has
// (the node dialog's column on a 1024 x 768 screen is about 205 px wide):
// every bubble, each line of its text and its time lie inside the column,
// at the width they arrived at and after the panel was resized; and the
// header's title and each status the panel shows are whole.
class NodeAssistantWidthTest : public NodeAssistantTest, public ::testing::WithParamInterface<int> {};

TEST_P(NodeAssistantWidthTest, RepliesAndStatusShowWholeInsideThePanel)
{
    const int arrival = GetParam();
    panel.resize(arrival, 640);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    settle();

    const auto expectStatusWhole = [this](const char* when) {
        settle();
        node_panel_checks::expectStatusWhole(panel, when);
    };
    expectStatusWhole("mock");
    AIChatManager deepSeek;
    deepSeek.setBackend(AIChatManager::DeepSeek);
    panel.setManager(&deepSeek);
    expectStatusWhole("back end");
    // Called directly to show the busy status without a request, so no reply can arrive and end it
    // during the check.
    panel.onProcessing(true);
    expectStatusWhole("busy");
    panel.onProcessing(false);
    // The mock service is back before anything is sent, so the replies below come from it and not
    // from a network service.
    panel.setManager(&service);

    // A question with its mock reply, the long mock analysis, an error and
    // a token that has no place to break.
    panel.inputField()->setPlainText(S("这个节点在传送带停下以后如何把工件交给机械手，夹爪什么时候松开？"));
    QTest::keyClick(panel.inputField(), Qt::Key_Return);
    panel.quickActions().at(0)->trigger();
    panel.onError(S("网络错误 [timeout]: the chat service at http://127.0.0.1:8080/v1/chat/completions did not answer"));
    panel.onMessageReceived(ChatMessage::create(ChatMessage::Assistant, QString(120, QLatin1Char('W'))));
    settle();
    // Two for the question and its reply, two for the analysis and its report, one for the error
    // and one for the long token. The checks below would prove less if one were absent.
    ASSERT_EQ(panel.messageBubbles().size(), 6);

    node_panel_checks::expectBubblesWhole(panel, "arrived at " + std::to_string(arrival));
    node_panel_checks::expectTitleWhole(panel, "arrived at " + std::to_string(arrival));
    // Whatever the arrival width, the list holds narrower or wider ones: bubbles that arrived at
    // 700 must shrink to 205, and those that arrived at 205 must still be whole at 700.
    for (int shown : {205, 230, 360, 700}) {
        panel.resize(shown, 640);
        settle();
        node_panel_checks::expectBubblesWhole(panel, "shown at " + std::to_string(shown));
        node_panel_checks::expectTitleWhole(panel, "shown at " + std::to_string(shown));
    }
}

// The title names the node, however long its name: it wraps beside the
// header's buttons where the panel is narrow, stands on one line where the
// room allows, and follows a new node and a resized panel.
TEST_P(NodeAssistantWidthTest, TheTitleShowsWholeBesideTheHeaderButtons)
{
    const int arrival = GetParam();
    panel.resize(arrival, 640);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.inputField()->setPlainText(S("夹爪什么时候松开？"));
    QTest::keyClick(panel.inputField(), Qt::Key_Return);
    settle();
    ASSERT_EQ(panel.messageBubbles().size(), 2);

    const char* const titles[] = {
        "夹爪",
        "通用节点",
        "传送带末端工位左侧夹爪气缸与真空吸盘联动取放料顺序控制主节点",
        "Left gripper of the second loading station",
        "Station_2 夹爪 Gripper",
    };
    for (const char* name : titles) {
        node->setTitle(S(name));
        // The node is handed over again after its title changed, and the panel takes the new name
        // from it.
        panel.setNode(node);
        ASSERT_EQ(panel.titleTextLabel()->text(), S("💡 %1 - AI助手").arg(S(name)));
        // The inner loop leaves the panel at 700, so every name after the first needs this to
        // start from the arrival width again.
        panel.resize(arrival, 640);
        settle();
        node_panel_checks::expectTitleWhole(panel, "arrived at " + std::to_string(arrival));
        for (int shown : {205, 230, 360, 700}) {
            panel.resize(shown, 640);
            settle();
            node_panel_checks::expectTitleWhole(panel, "shown at " + std::to_string(shown));
        }
        // 700 px leave room for each of these titles on one line.
        QLabel* title = panel.titleTextLabel();
        // The height at the label's real width equals the height with unlimited width only if
        // nothing wraps. This relies on 700 being the last width in the loop above.
        EXPECT_EQ(title->heightForWidth(title->width()), title->heightForWidth(QWIDGETSIZE_MAX)) << name;
    }
}

// Each width runs both parameterized tests, which makes eight runs, and each of them then resizes
// the panel through the same four widths.
INSTANTIATE_TEST_SUITE_P(PanelWidths, NodeAssistantWidthTest, ::testing::Values(205, 230, 360, 700));

// Where the panel has the room, the status, the count and the buttons share
// one row, whatever the status says and however long the count is; in a
// narrower panel they wrap (the width tests above).
TEST_F(NodeAssistantTest, StatusCountAndButtonsShareOneRowWhereThereIsRoom)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    AIChatManager deepSeek;
    deepSeek.setBackend(AIChatManager::DeepSeek);
    deepSeek.setModel(S("deepseek-chat"));
    for (int width : {560, 900}) {
        panel.resize(width, 640);
        panel.setManager(&service);
        settle();
        node_panel_checks::expectOneRow(panel, "mock at " + std::to_string(width));
        panel.setManager(&deepSeek);
        settle();
        node_panel_checks::expectOneRow(panel, "back end at " + std::to_string(width));
        panel.onProcessing(true);
        // The busy state and a count above 1000 are combined, so the row is checked with the
        // longer count text and its warning style.
        panel.inputField()->setPlainText(QString(1001, QChar(0x5B57)));
        settle();
        ASSERT_EQ(panel.charCountTextLabel()->text(), S("1001字"));
        node_panel_checks::expectOneRow(panel, "busy at " + std::to_string(width));
        // Both are undone so that the next width starts idle and with an empty field.
        panel.onProcessing(false);
        panel.inputField()->clear();
    }
    // The local service ends with this test body, before the fixture's panel does, so the panel
    // goes back to the fixture's service.
    panel.setManager(&service);
}

TEST_F(NodeAssistantTest, TheNodeEditDialogsPanelUsesTheSharedService)
{
    QWidget host;
    // The host is the parent and deletes the panel when it goes out of scope, so the pointer must
    // not be deleted here.
    NodeAIAssistant* shared = NodeAIAssistant::forNodeEditDialog(node, content, &host);
    EXPECT_EQ(shared->parent(), &host);
    EXPECT_EQ(shared->titleTextLabel()->text(), S("💡 夹爪 - AI助手"));
    EXPECT_TRUE(shared->buildNodeContext().contains(S("【描述】: 抓取工件\n")));
    // The shared service lives on across tests in the process. Its history is emptied here so that
    // the count starts at zero, and again at the end so that nothing is left for others.
    AIChatManager::getInstance()->clearHistory();
    shared->inputField()->setPlainText(S("问"));
    shared->onSendMessage();
    // The question and its reply are both recorded as soon as sending returns; the event loop is
    // not needed for the history.
    EXPECT_EQ(AIChatManager::getInstance()->getHistory().size(), 2);
    EXPECT_TRUE(service.getHistory().isEmpty()) << "the two services share nothing";
    AIChatManager::getInstance()->clearHistory();
}

// ---- settings dialog ------------------------------------------------------------

class SettingsDialogTest : public ::testing::Test {
protected:
    // Opens the dialog through the panel's settings button; `fill` plays the user.
    void run(const std::function<void(AISettingsDialog&)>& fill)
    {
        NodeAIAssistant panel;
        panel.setUserDialogs(answers);
        panel.setManager(&service);
        // The runner is given the dialog instead of a user, so `fill` can set fields and accept it
        // without the test waiting for input.
        panel.setSettingsRunner(fill);
        // The settings button is found by position, as the second tool button among the panel's
        // children. A tool button created ahead of it would shift the index and the click would go
        // elsewhere.
        QTest::mouseClick(panel.findChildren<QToolButton*>().at(1), Qt::LeftButton);
    }
    std::shared_ptr<ScriptedUserDialogs> answers = std::make_shared<ScriptedUserDialogs>();
    AIChatManager service;
};

TEST_F(SettingsDialogTest, CustomBackendOpensOnMockAndOkWritesMock)
{
    service.setBackend(AIChatManager::Custom);
    // The expectations inside the lambda count only if it runs. Without this flag a click that
    // opened no dialog would go unnoticed there.
    bool ran = false;
    run([&](AISettingsDialog& dialog) {
        ran = true;
        EXPECT_EQ(dialog.windowTitle(), S("AI设置"));
        EXPECT_EQ(dialog.backendBox()->currentText(), S("模拟模式 (Mock)"));
        EXPECT_EQ(dialog.keyField()->echoMode(), QLineEdit::Password);
        dialog.applyAndAccept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    ASSERT_TRUE(ran);
    // The dialog showed Mock for the Custom backend, and accepting writes what is shown, so Custom
    // is replaced although the user changed nothing.
    EXPECT_EQ(service.getBackend(), AIChatManager::Mock);
    EXPECT_EQ(answers->asked, QStringList{S("information|成功|AI设置已保存！\n\n现在可以使用真实的AI模型了。")});
}

TEST_F(SettingsDialogTest, KeyFieldIsTrimmedAndAnEmptiedFieldRemovesTheKey)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    for (const Case& c : {Case{"  sk-new-0001  ", "sk-new-0001"}, Case{"", ""}, Case{"   ", ""}}) {
        // The backend is set before the key because a key is stored for the current backend. Both
        // are set again in each round, since the round before has overwritten or removed the key.
        service.setBackend(AIChatManager::DeepSeek);
        service.setApiKey(S("sk-old-0001"));
        run([&](AISettingsDialog& dialog) {
            EXPECT_EQ(dialog.keyField()->text(), S("sk-old-0001"));
            dialog.keyField()->setText(S(c.typed));
            dialog.applyAndAccept();
        });
        EXPECT_EQ(service.getApiKey(), S(c.stored)) << c.typed;
    }
}

TEST_F(SettingsDialogTest, AnotherBackendShowsItsOwnKeyEndpointAndModel)
{
    service.setBackend(AIChatManager::DeepSeek);
    service.setApiKey(S("sk-deepseek-0001"));
    testsupport::LogCapture log;
    run([&](AISettingsDialog& dialog) {
        EXPECT_EQ(dialog.endpointField()->text(), AIChatManager::defaultEndpoint(AIChatManager::DeepSeek));
        dialog.endpointField()->setText(S("https://proxy.example/v1/chat/completions"));
        // The entry is looked up by the backend value stored as its data, so the order of the list
        // does not matter.
        dialog.backendBox()->setCurrentIndex(dialog.backendBox()->findData(int(AIChatManager::OpenAI)));
        EXPECT_EQ(dialog.endpointField()->text(), AIChatManager::defaultEndpoint(AIChatManager::OpenAI));
        EXPECT_EQ(dialog.modelField()->text(), S("gpt-4"));
        EXPECT_TRUE(dialog.keyField()->text().isEmpty()) << "the DeepSeek key stays with DeepSeek";
        // Coming back shows what was typed for DeepSeek.
        dialog.backendBox()->setCurrentIndex(dialog.backendBox()->findData(int(AIChatManager::DeepSeek)));
        EXPECT_EQ(dialog.endpointField()->text(), S("https://proxy.example/v1/chat/completions"));
        EXPECT_EQ(dialog.keyField()->text(), S("sk-deepseek-0001"));
        dialog.backendBox()->setCurrentIndex(dialog.backendBox()->findData(int(AIChatManager::Claude)));
        EXPECT_TRUE(dialog.endpointField()->text().endsWith(S("/v1/messages")));
        EXPECT_EQ(dialog.modelField()->text(), S("claude-3-5-sonnet-20241022"));
        // Typed while Claude is selected, so it belongs to Claude alone; after accepting, the key
        // of DeepSeek must still be the old one.
        dialog.keyField()->setText(S("sk-claude-0001"));
        dialog.applyAndAccept();
    });
    EXPECT_EQ(service.getBackend(), AIChatManager::Claude);
    EXPECT_EQ(service.getApiKey(), S("sk-claude-0001"));
    EXPECT_EQ(service.apiKeyOf(AIChatManager::DeepSeek), S("sk-deepseek-0001"));
    EXPECT_TRUE(log.containsPart(S("AI设置已更新: 后端=2, 端点=https://api.anthropic.com/v1/messages, 模型=claude-3-5-sonnet-20241022")));
    // Only the beginnings of the keys are searched for, so a log line that printed a shortened key
    // would fail too.
    for (const QString& line : log.texts())
        EXPECT_FALSE(line.contains(S("sk-claude")) || line.contains(S("sk-deepseek"))) << line.toStdString();
}

} // namespace
