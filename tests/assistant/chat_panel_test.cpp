// The chat panel over a real chat service: back-end choice, sending,
// bubbles, the busy state, and clearing, saving and loading the history.
#include "assistant/ai_chat_manager.h"
#include "assistant/ai_chat_widget.h"
#include "chat_server.h"
#include "dialogs/long_text_field.h"
#include "support/event_wait.h"
#include "support/scripted_user_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

class ChatPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.setUserDialogs(answers);
        panel.setManager(&service);
        panel.resize(500, 700);
    }
    QStringList bubbleTexts() const
    {
        QStringList texts;
        for (ChatBubble* bubble : panel.chatBubbles())
            texts << bubble->chatMessage().content;
        return texts;
    }
    void type(const char* text) { panel.inputField()->setPlainText(S(text)); }

    std::shared_ptr<ScriptedUserDialogs> answers = std::make_shared<ScriptedUserDialogs>();
    AIChatManager service;
    AIChatWidget panel;
    QTemporaryDir dir;
};

TEST_F(ChatPanelTest, BackendComboFollowsTheServiceBothWays)
{
    AIChatManager deepSeek;
    deepSeek.setBackend(AIChatManager::DeepSeek);
    panel.setManager(&deepSeek);
    EXPECT_EQ(panel.backendComboBox()->currentIndex(), 2);
    EXPECT_EQ(panel.backendComboBox()->currentText(), S("DeepSeek API"));
    panel.backendComboBox()->setCurrentIndex(4);
    EXPECT_EQ(deepSeek.getBackend(), AIChatManager::Local);

    // Another writer of the setting (a dialog) moves the combo along.
    deepSeek.setBackend(AIChatManager::Claude);
    EXPECT_EQ(panel.backendComboBox()->currentIndex(), 3);
    deepSeek.setBackend(AIChatManager::Mock);
    EXPECT_EQ(panel.backendComboBox()->currentIndex(), 0);

    // The old service no longer reaches the panel.
    service.setBackend(AIChatManager::OpenAI);
    EXPECT_EQ(panel.backendComboBox()->currentIndex(), 0);

    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(AIChatWidget::backendToIndex(AIChatWidget::indexToBackend(index)), index);
    EXPECT_EQ(AIChatWidget::indexToBackend(9), AIChatManager::Mock);
    EXPECT_EQ(AIChatWidget::backendToIndex(42), 0);
}

TEST_F(ChatPanelTest, EnterSendsTheTrimmedTextAndShiftEnterBreaksTheLine)
{
    EXPECT_EQ(bubbleTexts().size(), 1) << "the welcome";
    type("   ");
    QTest::keyClick(panel.inputField(), Qt::Key_Return);
    EXPECT_EQ(panel.inputField()->toPlainText(), S("   "));
    EXPECT_TRUE(service.getHistory().isEmpty());

    type("");
    QTest::keyClicks(panel.inputField(), S("ab"));
    QTest::keyClick(panel.inputField(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(panel.inputField(), S("c"));
    EXPECT_EQ(panel.inputField()->toPlainText(), S("ab\nc"));
    EXPECT_EQ(panel.statusTextLabel()->text(), S("4 字符"));

    type("  你好  ");
    QTest::keyClick(panel.inputField(), Qt::Key_Enter);
    EXPECT_TRUE(panel.inputField()->toPlainText().isEmpty());
    EXPECT_EQ(service.getHistory().first().content, S("你好"));
    const QStringList texts = bubbleTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[1], S("你好"));
    EXPECT_TRUE(texts[2].startsWith(S("收到您的消息：「你好」")));
    EXPECT_EQ(panel.statusTextLabel()->text(), S("0 字符"));
}

TEST_F(ChatPanelTest, ServiceTextIsEscapedAndBubblesSitByRole)
{
    // Shown, so the bubbles are wide enough for these texts to stay whole.
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.onMessageReceived(ChatMessage::create(ChatMessage::User, S("a<b & c\nd")));
    ChatBubble* user = panel.chatBubbles().last();
    EXPECT_EQ(user->textLabelWidget()->text(), S("a&lt;b &amp; c<br>d"));
    EXPECT_EQ(user->textLabelWidget()->textFormat(), Qt::RichText);
    EXPECT_TRUE(user->styleSheet().contains(S("#E3F2FD")));

    panel.onMessageReceived(ChatMessage::create(ChatMessage::Assistant, S("<b>bold</b>")));
    EXPECT_EQ(panel.chatBubbles().last()->textLabelWidget()->text(), S("&lt;b&gt;bold&lt;/b&gt;"));
    panel.onError(S("坏了"));
    ChatBubble* error = panel.chatBubbles().last();
    EXPECT_EQ(error->chatMessage().role, ChatMessage::System);
    EXPECT_EQ(error->chatMessage().content, S("❌ 错误: 坏了"));
    EXPECT_TRUE(error->textLabelWidget()->styleSheet().contains(S("italic")));

    const int viewport = panel.messagesScrollArea()->viewport()->width();
    ASSERT_GT(viewport, 0);
    EXPECT_EQ(user->maximumWidth(), static_cast<int>(viewport * 0.75));
    EXPECT_EQ(user->textLabelWidget()->maximumWidth(), static_cast<int>(viewport * 0.75) - 24);
    EXPECT_EQ(error->maximumWidth(), static_cast<int>(viewport * 0.85));
}

// Every line of a bubble's wrapped text shows: its label is as tall as the
// text needs at the label's width and lies inside the bubble, and the bubble
// lies inside the column, for short and long, Chinese and Latin texts (the
// welcome among them), at the panel width they arrived at and after the
// panel was resized.
TEST_F(ChatPanelTest, BubblesShowEveryLineOfTheirTextAtEveryPanelWidth)
{
    const std::pair<ChatMessage::Role, const char*> messages[] = {
        {ChatMessage::User, "help me analyse the project"},
        {ChatMessage::User, "hi"},
        {ChatMessage::User, "请分析当前项目的结构，并告诉我哪些节点之间的连接可以优化，哪些状态可以合并"},
        {ChatMessage::Assistant,
         "收到您的消息：「你好」\n\n这是模拟模式的回复。当前项目共有12个节点和15条连接，其中机械手控制器节点包含8个状态"
         "和8个动作；建议把重复的等待指令合并为一个帧，以减少程序的字节数。"},
        {ChatMessage::Assistant,
         "The conveyor node waits for the sensor at the infeed before it starts the belt, and the robot arm "
         "picks the part once the vision check reports it as good; consider merging the two delay frames."},
        {ChatMessage::System, "❌ 错误: 网络错误 [timeout]: the chat service did not answer within 30 s"},
        {ChatMessage::User, "a\n\nb\nc"},
    };
    const auto settle = [] {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::processEvents();
    };
    const auto expectWholeText = [this](const char* when) {
        const QWidget* column = panel.messagesScrollArea()->widget();
        for (ChatBubble* bubble : panel.chatBubbles()) {
            const QLabel* label = bubble->textLabelWidget();
            const std::string text = bubble->chatMessage().content.left(12).toStdString();
            SCOPED_TRACE(std::string(when) + ": " + text);
            ASSERT_GT(label->width(), 0);
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            EXPECT_TRUE(bubble->contentsRect().contains(label->geometry()));
            EXPECT_TRUE(bubble->contentsRect().contains(bubble->timeLabelWidget()->geometry()));
            EXPECT_LE(bubble->width(), bubble->maximumWidth());
            EXPECT_TRUE(column->rect().contains(bubble->geometry()));
        }
    };
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    for (int arrival : {360, 640}) {
        panel.resize(arrival, 700);
        settle();
        for (const auto& [role, text] : messages)
            panel.onMessageReceived(ChatMessage::create(role, S(text)));
        settle();
        expectWholeText(arrival == 360 ? "arrived at 360" : "arrived at 640");
        for (int shown : {640, 360}) {
            panel.resize(shown, 700);
            settle();
            expectWholeText(shown == 360 ? "shown at 360" : "shown at 640");
        }
    }
}

// A token wider than its bubble (a path, an address, a long number) wraps
// inside the bubble instead of running past its edge, and nothing of it is
// lost; words that fit still wrap whole.
struct LongTokenCase {
    const char* name;
    ChatMessage::Role role;
    QString text;
    bool tokenWiderThanBubble;
};

QString repeated(const char* piece, int length)
{
    QString text;
    while (text.size() < length)
        text += QString::fromUtf8(piece);
    return text.left(length);
}

void PrintTo(const LongTokenCase& c, std::ostream* out) { *out << c.name; }

const LongTokenCase kLongTokens[] = {
    LongTokenCase{"letters", ChatMessage::User, repeated("abcdefghij", 200), true},
    LongTokenCase{"address", ChatMessage::Assistant,
                  QStringLiteral("见 ") + repeated("https://chat.invalid/v1/files/", 200) + QStringLiteral(" 的说明"),
                  true},
    LongTokenCase{"digits after Chinese", ChatMessage::System, S("校验失败：") + repeated("0123456789", 200), true},
    LongTokenCase{"two lines", ChatMessage::Assistant,
                  repeated("AbC_", 200) + QStringLiteral("\n") + repeated("x<y&z>", 200), true},
    LongTokenCase{"short words", ChatMessage::User,
                  repeated("the conveyor node waits for the sensor at the infeed ", 200), false}};

std::string testName(const LongTokenCase& c)
{
    std::string name = c.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

class ChatPanelLongTokenTest : public ChatPanelTest, public ::testing::WithParamInterface<LongTokenCase> {};

// The label's text laid out as the label lays it out (breaking only where a
// word may end) at the width the label has.
std::unique_ptr<QTextDocument> layOutLikeTheLabel(const QLabel* label)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setDefaultFont(label->font());
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(option);
    document->setHtml(label->text());
    document->setTextWidth(label->contentsRect().width());
    document->size(); // lays it out
    return document;
}

int lineCount(const QTextDocument& document)
{
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

TEST_P(ChatPanelLongTokenTest, WrapsInsideItsBubble)
{
    const LongTokenCase& c = GetParam();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const auto settle = [] {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::processEvents();
    };
    const auto expectWithin = [this, &c](int width) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
        ChatBubble* bubble = panel.chatBubbles().last();
        const QLabel* label = bubble->textLabelWidget();
        const QWidget* column = panel.messagesScrollArea()->widget();
        EXPECT_TRUE(column->rect().contains(bubble->geometry()));
        EXPECT_LE(bubble->width(), bubble->maximumWidth());
        EXPECT_TRUE(bubble->contentsRect().contains(label->geometry()));
        const auto document = layOutLikeTheLabel(label);
        EXPECT_LE(document->idealWidth(), label->contentsRect().width()) << "a line runs past the label";
        EXPECT_GE(label->height(), int(document->size().height()));
        QString shown = label->text();
        shown.remove(QChar(0x200B));
        EXPECT_EQ(shown, ChatBubble::displayText(c.text)) << "nothing of the text is lost";
        if (c.tokenWiderThanBubble)
            EXPECT_GT(lineCount(*document), c.text.count(QLatin1Char('\n')) + 1) << "the token wraps";
        else
            EXPECT_EQ(label->text(), ChatBubble::displayText(c.text)) << "words that fit stay whole";
    };
    for (int arrival : {360, 640}) {
        panel.resize(arrival, 700);
        settle();
        panel.onMessageReceived(ChatMessage::create(c.role, c.text));
        settle();
        expectWithin(arrival);
        const int other = arrival == 360 ? 640 : 360;
        panel.resize(other, 700);
        settle();
        expectWithin(other);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, ChatPanelLongTokenTest, ::testing::ValuesIn(kLongTokens),
    [](const ::testing::TestParamInfo<LongTokenCase>& info) { return testName(info.param); });

// A message longer than a text field shows, in one paragraph (the context
// of a node whose description has millions of characters, which the label
// would lay out for minutes), shows its beginning and its length; the
// message stays whole.
TEST_F(ChatPanelTest, AVeryLongMessageShowsItsBeginningAndStaysWhole)
{
    const QString text = repeated("the conveyor belt moves the part to the sorting station ", 50000);
    service.sendMessage(text);
    ASSERT_EQ(panel.chatBubbles().size(), 3);
    // What a label shows, without the break points of words wider than it.
    const auto shown = [](const ChatBubble* bubble) { return bubble->textLabelWidget()->text().remove(QChar(0x200B)); };
    const ChatBubble* bubble = panel.chatBubbles().at(1);
    EXPECT_EQ(bubble->chatMessage().content, text);
    EXPECT_EQ(service.getHistory().first().content, text);
    EXPECT_EQ(shown(bubble), text.left(longtextfield::kFieldLength) + S("…（共 50000 个字符）"));
    // The mock reply quotes the message.
    const ChatBubble* reply = panel.chatBubbles().at(2);
    EXPECT_GT(reply->chatMessage().content.size(), 50000);
    EXPECT_TRUE(shown(reply).endsWith(S("…（共 %1 个字符）").arg(reply->chatMessage().content.size())));
}

// How the user copies a selection: the keys or the label's menu.
enum class CopyWay { Keys, Menu };

void PrintTo(CopyWay way, std::ostream* out) { *out << (way == CopyWay::Keys ? "keys" : "menu"); }

// The chat panel in a dock of a window whose own Ctrl+C copies something
// else, as the main window's copy of nodes does.
class WindowWithChatDock : public QMainWindow {
public:
    WindowWithChatDock()
    {
        setCentralWidget(new QTextEdit);
        auto* dock = new QDockWidget(S("🤖 AI编程助手"), this);
        dock->setWidget(panel);
        addDockWidget(Qt::RightDockWidgetArea, dock);
        QAction* copy = addAction(S("复制(&C)"));
        copy->setShortcut(QKeySequence::Copy);
        connect(copy, &QAction::triggered, this, [this] { ++windowCopies; });
    }

    AIChatWidget* panel = new AIChatWidget;
    int windowCopies = 0;
};

class ChatPanelCopyTest : public ::testing::TestWithParam<std::tuple<LongTokenCase, CopyWay>> {};

// What the user selects in a bubble and copies is the message's text: the
// break points an overlong token gets for wrapping stay out of the
// clipboard. Ctrl+C reaches the bubble before the window's shortcut for the
// same keys, and the label's menu copies the same.
TEST_P(ChatPanelCopyTest, CopiesTheMessagesOwnText)
{
    const auto& [c, way] = GetParam();
    WindowWithChatDock window;
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.panel->onMessageReceived(ChatMessage::create(c.role, c.text));
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
    QLabel* label = window.panel->chatBubbles().last()->textLabelWidget();
    window.panel->inputField()->setFocus();
    QGuiApplication::clipboard()->clear();

    // Dragged over the whole text, from the first character on.
    const QRect text = label->contentsRect();
    QTest::mousePress(label, Qt::LeftButton, {}, text.topLeft() + QPoint(1, 3));
    QTest::mouseMove(label, text.bottomRight());
    QTest::mouseRelease(label, Qt::LeftButton, {}, text.bottomRight());
    ASSERT_TRUE(label->hasSelectedText());
    ASSERT_EQ(QApplication::focusWidget(), label);

    if (way == CopyWay::Keys) {
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::Copy);
    } else {
        QContextMenuEvent request(QContextMenuEvent::Mouse, text.center(), label->mapToGlobal(text.center()));
        QApplication::sendEvent(label, &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        QAction* copy = menu->actions().first();
        EXPECT_EQ(copy->text(), S("复制(&C)"));
        ASSERT_TRUE(copy->isEnabled());
        copy->trigger();
        menu->close();
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.text.toStdString());
    EXPECT_EQ(window.windowCopies, 0);

    // Without a selection the keys are the window's again, and the menu
    // has nothing to copy.
    label->setSelection(0, 0);
    ASSERT_FALSE(label->hasSelectedText());
    if (way == CopyWay::Keys) {
        QTest::keySequence(label, QKeySequence::Copy);
        EXPECT_EQ(window.windowCopies, 1);
    } else {
        QContextMenuEvent request(QContextMenuEvent::Mouse, text.center(), label->mapToGlobal(text.center()));
        QApplication::sendEvent(label, &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->actions().first()->isEnabled());
        menu->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Tokens, ChatPanelCopyTest,
                         ::testing::Combine(::testing::ValuesIn(kLongTokens),
                                            ::testing::Values(CopyWay::Keys, CopyWay::Menu)),
                         [](const auto& info) {
                             return testName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == CopyWay::Keys ? "_Keys" : "_Menu");
                         });

// After a send the panel shows the newest bubble once the column has been
// laid out with it, and it stops following when the user scrolls away.
TEST_F(ChatPanelTest, ShowsTheNewestBubbleOnceLaidOutAfterASend)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QScrollArea* area = panel.messagesScrollArea();
    QScrollBar* bar = area->verticalScrollBar();
    // Laid out: every bubble is as tall as its text needs, the newest stands
    // below the one before it, and the column has grown to hold it, with the
    // bar's range following the column.
    const auto newestInView = [&] {
        const QList<ChatBubble*>& bubbles = panel.chatBubbles();
        const bool wholeHeights = std::all_of(bubbles.begin(), bubbles.end(), [](const ChatBubble* bubble) {
            const QLabel* label = bubble->textLabelWidget();
            return label->height() >= label->heightForWidth(label->width());
        });
        const ChatBubble* newest = bubbles.last();
        const QWidget* column = area->widget();
        const bool laidOut = wholeHeights && newest->isVisible()
                             && newest->y() > bubbles.at(bubbles.size() - 2)->geometry().bottom()
                             && column->rect().contains(newest->geometry())
                             && bar->maximum() == column->height() - area->viewport()->height();
        const QPoint newestEnd = newest->mapTo(area->viewport(), newest->rect().bottomLeft());
        return laidOut && bar->value() == bar->maximum() && area->viewport()->rect().contains(newestEnd);
    };
    for (int i = 0; i < 12; ++i)
        panel.onMessageReceived(ChatMessage::create(ChatMessage::Assistant, S("第 %1 条回复").arg(i)));
    EXPECT_TRUE(QTest::qWaitFor(newestInView, testsupport::kEventWaitMs));
    ASSERT_GT(bar->maximum(), 0);

    type("你好");
    QTest::keyClick(panel.inputField(), Qt::Key_Return);
    EXPECT_TRUE(panel.chatBubbles().last()->chatMessage().content.startsWith(S("收到您的消息")));
    EXPECT_TRUE(QTest::qWaitFor(newestInView, testsupport::kEventWaitMs));

    // The user scrolls up: a resize no longer moves the bar, a new message does.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    panel.resize(420, 700);
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    panel.onMessageReceived(ChatMessage::create(ChatMessage::Assistant, S("新的回复")));
    EXPECT_TRUE(QTest::qWaitFor(newestInView, testsupport::kEventWaitMs));
}

// On a first start the welcome is the only bubble, added while the panel had
// no width yet; it takes the width of the panel it is shown in.
TEST(ChatPanelWelcomeTest, TakesThePanelsWidthWhenFirstShown)
{
    for (int width : {360, 520, 900}) {
        SCOPED_TRACE(width);
        AIChatWidget panel;
        panel.resize(width, 700);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        const ChatBubble* welcome = panel.chatBubbles().first();
        const int viewport = panel.messagesScrollArea()->viewport()->width();
        ASSERT_GT(viewport, width / 2);
        EXPECT_EQ(welcome->maximumWidth(), static_cast<int>(viewport * 0.85));
        // Its longest line fits at these widths, so no line of it wraps.
        const QLabel* label = welcome->textLabelWidget();
        const auto document = layOutLikeTheLabel(label);
        EXPECT_EQ(lineCount(*document), welcome->chatMessage().content.count(QLatin1Char('\n')) + 1);
        EXPECT_GE(label->height(), int(document->size().height()));
    }
}

TEST_F(ChatPanelTest, KeepsTheNewestHundredBubbles)
{
    for (int i = 0; i < 101; ++i)
        panel.onMessageReceived(ChatMessage::create(ChatMessage::Assistant, QString::number(i)));
    const QStringList texts = bubbleTexts();
    ASSERT_EQ(texts.size(), 100);
    EXPECT_EQ(texts.first(), S("1"));
    EXPECT_EQ(texts.last(), S("100"));
}

TEST_F(ChatPanelTest, BusyWhileARequestRuns)
{
    QJsonObject slow = ChatServer::answer(S("慢"));
    slow.insert(QStringLiteral("delay"), 0.2);
    ChatServer server(QJsonArray{slow});
    ASSERT_TRUE(server.ok());
    service.setBackend(AIChatManager::DeepSeek);
    service.setApiKey(S("sk-test-0001"));
    service.setEndpoint(server.url());
    panel.show();
    type("问");
    QSignalSpy finished(&service, &AIChatManager::processingFinished);
    QTest::mouseClick(panel.sendPushButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.sendPushButton()->isEnabled());
    EXPECT_FALSE(panel.inputField()->isEnabled());
    EXPECT_TRUE(panel.typingIndicatorWidget()->isVisible());
    // The field is cleared after the busy state arrived, so the count shows again.
    EXPECT_EQ(panel.statusTextLabel()->text(), S("0 字符"));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(panel.sendPushButton()->isEnabled());
    EXPECT_FALSE(panel.typingIndicatorWidget()->isVisible());
    EXPECT_EQ(bubbleTexts().last(), S("慢"));
}

TEST_F(ChatPanelTest, QuickCommandsAndAMissingService)
{
    panel.analyzeCommand()->trigger();
    EXPECT_EQ(service.getHistory().first().content, S("请分析当前项目的结构"));
    EXPECT_TRUE(service.getHistory().last().content.startsWith(S("📊 **项目分析报告**")));
    panel.optimizeCommand()->trigger();
    EXPECT_EQ(service.getHistory().at(2).content, S("请提供项目优化建议"));

    AIChatWidget lonely;
    lonely.setUserDialogs(answers);
    lonely.inputField()->setPlainText(S("hi"));
    lonely.onSendMessage();
    EXPECT_EQ(answers->asked, QStringList{S("warning|错误|AI管理器未初始化")});
}

TEST_F(ChatPanelTest, ClearingAsksFirst)
{
    service.sendMessage(S("hi"));
    answers->questionAnswers = {QMessageBox::No};
    panel.onClearHistory();
    EXPECT_EQ(answers->asked, QStringList{S("ask|确认|确定要清空对话历史吗？")});
    EXPECT_EQ(service.getHistory().size(), 2);
    EXPECT_EQ(bubbleTexts().size(), 3);

    answers->questionAnswers = {QMessageBox::Yes};
    panel.onClearHistory();
    EXPECT_TRUE(service.getHistory().isEmpty());
    EXPECT_EQ(bubbleTexts(), QStringList{S("对话已清空。有什么我可以帮到您的吗？")});
}

TEST_F(ChatPanelTest, LoadShowsTheFileAfterTheNotice)
{
    AIChatManager writer;
    writer.sendMessage(S("旧问题"));
    writer.onApiResponse(S("追加"));
    ASSERT_EQ(writer.getHistory().size(), 3);
    const QString path = dir.filePath(QStringLiteral("h.json"));
    ASSERT_TRUE(writer.saveHistory(path));

    service.sendMessage(S("现在的"));
    answers->openAnswers = {path};
    panel.onLoadHistory();
    EXPECT_EQ(answers->asked.first(), S("open|加载对话历史||JSON文件 (*.json)"));
    EXPECT_EQ(answers->asked.last(), S("information|成功|对话历史已加载"));
    const QStringList texts = bubbleTexts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[0], S("对话已清空。有什么我可以帮到您的吗？"));
    EXPECT_EQ(texts[1], S("旧问题"));
    EXPECT_EQ(texts[3], S("追加"));
    ASSERT_EQ(service.getHistory().size(), 3);
    EXPECT_EQ(service.getHistory().first().id, writer.getHistory().first().id);
}

TEST_F(ChatPanelTest, ABadFileKeepsTheConversationAndSaysSo)
{
    service.sendMessage(S("保留"));
    const QStringList before = bubbleTexts();
    const QString path = dir.filePath(QStringLiteral("bad.json"));
    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{ broken");
    bad.close();
    answers->openAnswers = {path};
    panel.onLoadHistory();
    EXPECT_EQ(bubbleTexts(), before);
    EXPECT_EQ(service.getHistory().size(), 2);
    ASSERT_EQ(answers->askedOf(S("critical")).size(), 1);
    EXPECT_TRUE(answers->askedOf(S("critical")).first().startsWith(S("critical|错误|加载对话历史失败：\n")));
    EXPECT_TRUE(answers->askedOf(S("information")).isEmpty());

    // Cancelling the chooser does nothing.
    answers->asked.clear();
    panel.onLoadHistory();
    EXPECT_EQ(answers->asked.size(), 1);
    EXPECT_EQ(bubbleTexts(), before);
}

TEST_F(ChatPanelTest, SaveReportsSuccessOrFailureAndAsksBeforeReplacing)
{
    service.sendMessage(S("存"));
    const QString path = dir.filePath(QStringLiteral("h.json"));
    answers->saveAnswers = {path};
    panel.onSaveHistory();
    EXPECT_EQ(answers->asked, (QStringList{S("save|保存对话历史|"), S("information|成功|对话历史已保存")}));
    AIChatManager reader;
    ASSERT_TRUE(reader.loadHistory(path));
    EXPECT_EQ(reader.getHistory().size(), 2);

    // An existing file is replaced only when the user agrees.
    answers->asked.clear();
    service.sendMessage(S("再存"));
    answers->saveAnswers = {path};
    answers->overwriteAnswers = {false};
    panel.onSaveHistory();
    EXPECT_EQ(answers->asked, (QStringList{S("save|保存对话历史|"), S("overwrite|保存对话历史|h.json 已存在。\n要替换它吗？")}));
    ASSERT_TRUE(reader.loadHistory(path));
    EXPECT_EQ(reader.getHistory().size(), 2);

    answers->asked.clear();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.json")));
    answers->saveAnswers = {dir.filePath(QStringLiteral("folder.json"))};
    answers->overwriteAnswers = {true};
    panel.onSaveHistory();
    ASSERT_EQ(answers->askedOf(S("critical")).size(), 1);
    EXPECT_TRUE(answers->askedOf(S("critical")).first().startsWith(S("critical|错误|保存对话历史失败：\n")));
    EXPECT_TRUE(answers->askedOf(S("information")).isEmpty());
}

// A key the server echoes back never reaches a bubble or a box.
TEST_F(ChatPanelTest, AnEchoedKeyIsNotShown)
{
    const QString key = S("sk-PANEL-91d2c4e7a6b35f80");
    const QString echoed = S("bad key Bearer ") + key;
    ChatServer server(QJsonArray{QJsonObject{{S("status"), 200},
                                             {S("json"), QJsonObject{{S("error"), QJsonObject{{S("message"), echoed},
                                                                                             {S("type"), S("auth")}}}}}}});
    ASSERT_TRUE(server.ok());
    service.setBackend(AIChatManager::DeepSeek);
    service.setApiKey(key);
    service.setEndpoint(server.url());
    QSignalSpy finished(&service, &AIChatManager::processingFinished);
    type("问");
    panel.onSendMessage();
    ASSERT_TRUE(finished.wait(10000));
    answers->saveAnswers = {dir.filePath(QStringLiteral("h.json"))};
    panel.onSaveHistory();
    const QStringList texts = bubbleTexts();
    EXPECT_EQ(texts.last(), S("❌ 错误: DeepSeek API错误 [auth]: bad key Bearer ***"));
    for (ChatBubble* bubble : panel.chatBubbles())
        EXPECT_FALSE(bubble->textLabelWidget()->text().contains(S("91d2c4e7")));
    for (const QString& line : answers->asked)
        EXPECT_FALSE(line.contains(S("91d2c4e7"))) << line.toStdString();
    QFile saved(dir.filePath(QStringLiteral("h.json")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains("91d2c4e7"));
}

} // namespace
