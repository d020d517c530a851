// The dataset export dialog: levels and cache view, clearing, the export
// file, and its generations against a scripted chat-completion server on
// this machine (what is sent, every kind of answer, cancel and close).
#include "assistant/ai_chat_manager.h"
#include "assistant/export_dataset_dialog.h"
#include "assistant/requirement_cache.h"
#include "assistant/requirement_generation.h"
#include "assistant/requirement_prompts.h"
#include "chat_server.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "simulator/plc_axis_motion.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/scripted_user_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }
// The key test searches boxes and logs for the middle part of this value, so a change here must be
// made there too, or those checks would pass without testing anything.
const QString kKey = S("sk-DATASET-91c0d7e2-SECRET");

// The server keeps the body as text, so it is parsed again here. Text that is not a JSON object
// gives an empty object, and the checks then fail on missing values instead of crashing.
QJsonObject bodyOf(const QJsonObject& request)
{
    return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
}

// Header names are compared without regard to case, because HTTP gives case no meaning and the
// network library may send another spelling. A header that was not sent gives a null string.
QString header(const QJsonObject& request, const char* name)
{
    const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return it.value().toString();
    }
    return QString();
}

// Index 1 is the user message; the system message comes before it at index 0. A request with fewer
// messages gives an empty string.
QString userText(const QJsonObject& request)
{
    return bodyOf(request).value(QStringLiteral("messages")).toArray().at(1).toObject().value(QStringLiteral("content")).toString();
}

// The tests' dialogs are locals, or deleted before the helper returns, so the service they point
// to outlives them. GoogleTest builds a new fixture for each test, so keys, end points and
// recorded boxes do not carry over.
class DatasetDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before the node sets up its content, because the lookup with of() further down has
        // to find a widget of this type. The factory is static, so TearDown() empties it again for
        // the tests that follow.
        QDMNodeContentWidget::installAsNodeContent();
        scene = std::make_shared<Scene>();
        scene->initUI(&canvasOwner);
        node = std::make_shared<Node>(scene, S("上料"));
        node->initUi(QList<int>{0}, QList<int>{0});
        node->setupNodeContent(S("上料"), QString(), QString(), QString());
        scene->addNode(node);
        QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
        ASSERT_NE(content, nullptr);
        content->setProgramCode(S("L1_1[等待_输入_DI0.0_断]-->"));
        // Starting from Mock makes the switch to DeepSeek visible when a dialog is opened. It also
        // means that a test which wants Mock has to set it again after makeDialog().
        service.setBackend(AIChatManager::Mock);
    }
    void TearDown() override { Node::setContentFactory({}); }

    std::unique_ptr<ExportDatasetDialog> makeDialog(std::shared_ptr<Scene> project)
    {
        auto dialog = std::make_unique<ExportDatasetDialog>(project, &service);
        dialog->setUserDialogs(answers);
        return dialog;
    }
    // The blanks around the key and the empty model name are deliberate input: the level-one test
    // expects the bare key in the Authorization header and "deepseek-chat" as the model.
    void useServer(const ChatServer& server)
    {
        service.setBackend(AIChatManager::DeepSeek);
        service.setApiKey(S("  ") + kKey + S(" "));
        service.setEndpoint(server.url(S("/chat/completions")));
        service.setModel(QString());
    }
    // The text must match to the character, emoji included. The search covers nested children as
    // well, and gives null when no button has this text.
    static QPushButton* button(QWidget& dialog, const QString& text)
    {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // Pages count from 0 but the object names from 1, so page 0 finds "customPrompt1".
    static QToolButton* customButton(QWidget& dialog, int page)
    {
        return dialog.findChild<QToolButton*>(QStringLiteral("customPrompt%1").arg(page + 1));
    }
    static QString status(QWidget& dialog)
    {
        return dialog.findChild<QLabel*>(QStringLiteral("statusLabel"))->text();
    }
    static QString shown(QWidget& dialog) { return dialog.findChild<QTextEdit*>(QStringLiteral("resultView"))->toPlainText(); }
    // Runs the generation `slot` of a shown delete-on-close dialog that is
    // closed while its request waits; true when the dialog is gone after.
    bool closedDuringTheWait(const char* slot)
    {
        // The QPointer turns null when the dialog is destroyed, which is how the helper can tell
        // without touching a dead object.
        QPointer<ExportDatasetDialog> dialog = new ExportDatasetDialog(scene, &service);
        dialog->setUserDialogs(answers);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        // Has to be set before the slot is invoked: the slot does not return while its request
        // waits, so the close can only come from an event handled inside that wait.
        QTimer::singleShot(300, [&] { dialog->close(); });
        QMetaObject::invokeMethod(dialog.data(), slot);
        // Closing only posts a deferred delete. A plain processEvents() outside an event loop does
        // not deliver it, so it is sent explicitly; without this line the dialog could still exist
        // at the check below.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return dialog.isNull();
    }

    // Declared before the scene that receives its address, so it is destroyed after the fixture
    // has let go of the scene and the node.
    QObject canvasOwner;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Node> node;
    AIChatManager service;
    // Shared with every dialog of a test, so the boxes of several dialogs end up in one list in
    // the order they appeared.
    std::shared_ptr<ScriptedUserDialogs> answers = std::make_shared<ScriptedUserDialogs>();
};

TEST_F(DatasetDialogTest, OpeningAndTheBackEndBoxSetTheSharedServiceToDeepSeek)
{
    auto dialog = makeDialog(scene);
    EXPECT_EQ(service.getBackend(), AIChatManager::DeepSeek);
    // Moved away from DeepSeek first; otherwise the next check would pass on the value the
    // constructor had left.
    service.setBackend(AIChatManager::Mock);
    QMetaObject::invokeMethod(dialog.get(), "onBackendChanged", Q_ARG(int, 0));
    EXPECT_EQ(service.getBackend(), AIChatManager::DeepSeek);
    // A null service must at least allow the dialog to be built and titled.
    ExportDatasetDialog withoutService(scene, nullptr);
    EXPECT_EQ(withoutService.windowTitle(), S("需求获取 - 数据集导出"));
}

TEST_F(DatasetDialogTest, EachLevelShowsItsBlocksOrItsEmptyText)
{
    auto dialog = makeDialog(scene);
    EXPECT_EQ(shown(*dialog), requirement_cache::level(0).emptyText);
    // The block belongs to level 2 while level 1 is on view, so the view must keep its empty text
    // until the level is switched.
    dialog->appendResultToRawAndRefresh(requirement_cache::block(requirement_cache::level(1).presetHeader, S("二级正文")));
    EXPECT_EQ(shown(*dialog), requirement_cache::level(0).emptyText);
    button(*dialog, S("② 二级需求"))->click();
    EXPECT_EQ(dialog->getCurrentLevel(), ExportDatasetDialog::Level_2);
    EXPECT_TRUE(shown(*dialog).contains(S("二级正文")));
    EXPECT_EQ(button(*dialog, S("🤖 AI生成【二级需求】")) != nullptr, true);
    // Typed text is discarded at the next refresh and never exported.
    dialog->findChild<QTextEdit*>(QStringLiteral("resultView"))->setPlainText(S("手改"));
    // Leaving the level and coming back forces the view to be rebuilt from the cache, which never
    // received the typed text.
    button(*dialog, S("③ 三级需求"))->click();
    button(*dialog, S("② 二级需求"))->click();
    EXPECT_FALSE(shown(*dialog).contains(S("手改")));
}

// The expected texts are written out here and not read from requirement_cache, so a changed label
// or title there makes the test fail.
struct LevelLookCase {
    ExportDatasetDialog::RequirementLevel level;
    const char* button;
    const char* pageTitle;
    const char* emptyText;
    const char* generateText;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const LevelLookCase& c, std::ostream* out) { testsupport::printCaseName(out, c.button); }

class DatasetLevels : public DatasetDialogTest, public ::testing::WithParamInterface<LevelLookCase> {};

TEST_P(DatasetLevels, ShowTheirTitleEmptyTextAndGenerateButton)
{
    auto dialog = makeDialog(scene);
    const LevelLookCase& c = GetParam();
    // A level-2 block must not show on the other levels.
    dialog->appendResultToRawAndRefresh(
        requirement_cache::block(S("【二级需求】(提示词: 自然语言) 基于一级程序注解的连贯流程说明"), S("只在二级")));
    button(*dialog, S(c.button))->click();
    EXPECT_EQ(dialog->getCurrentLevel(), c.level);
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(S(c.pageTitle)));
    if (c.level == ExportDatasetDialog::Level_2)
        EXPECT_TRUE(shown(*dialog).contains(S("只在二级")));
    else
        EXPECT_EQ(shown(*dialog), S(c.emptyText));
    EXPECT_NE(button(*dialog, S(c.generateText)), nullptr);
    // Checks all three buttons against the clicked one, so exactly one may be checked: for level 3
    // the first two must be off and the third on.
    for (const char* other : {"① 一级需求", "② 二级需求", "③ 三级需求"})
        EXPECT_EQ(button(*dialog, S(other))->isChecked(), S(other) == S(c.button)) << other;
}

// Test names may hold only ASCII letters, digits and underscores, so the cases are named after the
// level number and not after their Chinese button text.
INSTANTIATE_TEST_SUITE_P(
    Levels, DatasetLevels,
    ::testing::Values(
        LevelLookCase{ExportDatasetDialog::Level_1, "① 一级需求", "🤖 【一级需求】AI生成结果（程序逐行注解）",
                      "（当前级别暂无生成结果。\n点击底部「🤖 AI生成【一级需求】」开始生成。）\n", "🤖 AI生成【一级需求】"},
        LevelLookCase{ExportDatasetDialog::Level_2, "② 二级需求", "🤖 【二级需求】AI生成结果（连贯流程说明）",
                      "（当前级别暂无生成结果。\n需要先有一级注解，再点击底部「🤖 AI生成【二级需求】」生成。）\n",
                      "🤖 AI生成【二级需求】"},
        LevelLookCase{ExportDatasetDialog::Level_3, "③ 三级需求", "🤖 【三级需求】AI生成结果（完整需求文档）",
                      "（当前级别暂无生成结果。\n需要先有一级注解，再点击底部「🤖 AI生成【三级需求】」生成。）\n",
                      "🤖 AI生成【三级需求】"}),
    [](const ::testing::TestParamInfo<LevelLookCase>& info) { return "Level" + std::to_string(int(info.param.level) + 1); });

TEST_F(DatasetDialogTest, ClearingAsksAndNoKeepsEverything)
{
    auto dialog = makeDialog(scene);
    dialog->appendResultToRawAndRefresh(requirement_cache::block(requirement_cache::level(0).presetHeader, S("一级")));
    answers->questionAnswers = {QMessageBox::No};
    QMetaObject::invokeMethod(dialog.get(), "onClearAll");
    EXPECT_FALSE(dialog->getRawCache().isEmpty());
    EXPECT_TRUE(answers->asked.last().startsWith(S("ask|确认清空|确定要清空全部内容吗？\n\n• 左侧全部AI生成结果")));
    answers->questionAnswers = {QMessageBox::Yes};
    QMetaObject::invokeMethod(dialog.get(), "onClearAll");
    EXPECT_TRUE(dialog->getRawCache().isEmpty());
    EXPECT_EQ(shown(*dialog), requirement_cache::level(0).emptyText);
    // The result view is left out because it shows the empty text of its level after clearing;
    // every other text box must really be empty.
    for (QTextEdit* box : dialog->findChildren<QTextEdit*>()) {
        if (box->objectName() != S("resultView")) {
            EXPECT_TRUE(box->toPlainText().isEmpty());
        }
    }
}

TEST_F(DatasetDialogTest, ExportWritesTheCacheAndReportsFailure)
{
    QTemporaryDir dir;
    auto dialog = makeDialog(scene);
    const QString path = dir.filePath(S("需求.txt"));
    answers->saveAnswers = {path};
    button(*dialog, S("💾 导出到TXT文件"))->click();
    QFile empty(path);
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    // An empty cache still produces a file, holding a single line break.
    EXPECT_EQ(empty.readAll(), QByteArray("\n"));
    EXPECT_EQ(answers->asked.at(0), S("save|导出需求数据集|需求.txt"));
    EXPECT_EQ(answers->asked.at(1), S("information|成功|数据集已导出到文件:\n") + path);
    EXPECT_EQ(status(*dialog), S("✅ 导出成功: ") + path);

    const QString block = requirement_cache::block(requirement_cache::level(0).presetHeader, S("第1步 中文"));
    dialog->appendResultToRawAndRefresh(block);
    // The folder in this path does not exist, so the file cannot be opened for writing. The status
    // line must keep the message of the earlier success.
    answers->saveAnswers = {dir.filePath(S("缺/需求.txt"))};
    button(*dialog, S("💾 导出到TXT文件"))->click();
    EXPECT_EQ(answers->asked.last(), S("warning|错误|无法保存文件!"));
    EXPECT_EQ(status(*dialog), S("✅ 导出成功: ") + path);

    answers->saveAnswers = {path};
    button(*dialog, S("💾 导出到TXT文件"))->click();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The same path was written before with a lone line break. Equality with the block shows that
    // the second export replaces the content and does not append to it.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), block);
}

TEST_F(DatasetDialogTest, WithoutAKeyEveryGenerationIsSkipped)
{
    auto dialog = makeDialog(scene);
    // Mock is in the list because it needs a key too: without one it is skipped with the same
    // notice as DeepSeek.
    for (AIChatManager::AIBackend backend : {AIChatManager::Mock, AIChatManager::DeepSeek}) {
        service.setBackend(backend);
        // Emptied in each round because the whole list is compared, which also proves that no
        // second box appears.
        answers->asked.clear();
        QMetaObject::invokeMethod(dialog.get(), "onGenerateLevel1");
        EXPECT_EQ(answers->asked, QStringList{S("information|提示|AI未正确配置（无有效API Key或不支持的后端），将跳过AI生成。")});
        EXPECT_EQ(status(*dialog), S("⚠️ 一级需求生成已跳过或失败"));
    }
    // A key does not help a back end the generation does not serve.
    service.setApiKey(kKey);
    for (AIChatManager::AIBackend backend : {AIChatManager::Claude, AIChatManager::Local, AIChatManager::Custom}) {
        service.setBackend(backend);
        answers->asked.clear();
        EXPECT_EQ(dialog->callAIWithPrompt(S("L2_natural"), S("内容")), QString());
        EXPECT_EQ(answers->asked, QStringList{S("information|提示|AI未正确配置（无有效API Key或不支持的后端），将跳过AI生成。")});
    }
    // Opening this dialog sets the service back to DeepSeek, and the key is set by now, so the
    // lack of nodes is the only reason left to stop.
    ExportDatasetDialog empty(std::make_shared<Scene>(), &service);
    empty.setUserDialogs(answers);
    QMetaObject::invokeMethod(&empty, "onGenerateLevel1");
    EXPECT_EQ(answers->asked.last(), S("warning|提示|项目中没有节点数据，无法生成程序注解。\n请先创建节点并编写程序代码。"));
}

TEST_F(DatasetDialogTest, MockAnswersAfterHalfASecondWithTheKeySet)
{
    auto dialog = makeDialog(scene);
    // Must follow makeDialog(), because opening the dialog selects DeepSeek. The key is needed as
    // well, or the call would be skipped with a notice.
    service.setBackend(AIChatManager::Mock);
    service.setApiKey(kKey);
    const QString answer = dialog->callAIWithPrompt(S("L1_program_annotation"), S("内容"));
    EXPECT_EQ(answer, requirement_generation::mockAnswer(S("L1_program_annotation"), S("内容")));
}

TEST_F(DatasetDialogTest, LevelOneSendsTheNodesWithTheKnowledgePromptAndStoresTheBlock)
{
    // The blanks and the line break around the answer must be gone from the stored block, while
    // the blank inside the angle brackets has to survive.
    ChatServer server(QJsonArray{ChatServer::answer(S("  第1步 等待<DI0.0 DI0.0>断信号 \n"))});
    ASSERT_TRUE(server.ok());
    auto dialog = makeDialog(scene);
    useServer(server);
    button(*dialog, S("🤖 AI生成【一级需求】"))->click();

    ASSERT_EQ(server.requests().size(), 1);
    const QJsonObject request = server.requests().first();
    EXPECT_EQ(request.value(QStringLiteral("path")).toString(), S("/chat/completions"));
    EXPECT_EQ(header(request, "Authorization"), S("Bearer ") + kKey);
    EXPECT_EQ(header(request, "Content-Type"), S("application/json"));
    // A raw line break would mean indented JSON; breaks inside the prompts are escaped in JSON and
    // do not count here.
    EXPECT_FALSE(request.value(QStringLiteral("body")).toString().contains(QLatin1Char('\n')));
    const QJsonObject body = bodyOf(request);
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), S("deepseek-chat"));
    EXPECT_EQ(body.value(QStringLiteral("max_tokens")).toInt(), 65536);
    EXPECT_DOUBLE_EQ(body.value(QStringLiteral("temperature")).toDouble(), 0.2);
    const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].toObject().value(QStringLiteral("role")).toString(), S("system"));
    const QString system = messages[0].toObject().value(QStringLiteral("content")).toString();
    EXPECT_TRUE(system.startsWith(S("【知识/共识】")));
    EXPECT_TRUE(system.contains(S("\n你是PLC/运动控制领域的资深程序注解工程师")));
    EXPECT_TRUE(userText(request).contains(S("【节点1】上料\n")));
    EXPECT_TRUE(userText(request).contains(S("控制程序：\nL1_1[等待_输入_DI0.0_断]-->\n")));

    EXPECT_EQ(dialog->getRawCache(),
              requirement_cache::block(requirement_cache::level(0).presetHeader, S("第1步 等待<DI0.0 DI0.0>断信号")));
    // The count is taken after trimming: 第1步 and a blank make 4, 等待 2, the bracketed part with its
    // inner blank 13, and 断信号 3, which gives 22.
    EXPECT_EQ(status(*dialog), S("✅ 一级需求生成成功（程序注解），共 22 字符（左侧已切换显示一级内容）"));
}

TEST_F(DatasetDialogTest, TheRequestCarriesTheWholePromptsAndTheAxesOfTheSimulator)
{
    // The simulator's process-wide table, put back however the case ends.
    struct Restore {
        // Copied when the object is created, before the loop below clears the table. The
        // destructor also runs when an ASSERT leaves the test early, so later tests find the table
        // as it was.
        const std::array<Tessary::plc_axis_param_t, 4> saved = Tessary::g_axis_parm;
        ~Restore() { Tessary::g_axis_parm = saved; }
    } restore;
    // With all axes at zero, only the one filled in next should be listed, whatever the table held
    // before.
    for (Tessary::plc_axis_param_t& axis : Tessary::g_axis_parm)
        axis = Tessary::plc_axis_param_t{0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Index 1 is shown as 轴2, since the prompt counts axes from 1. The text puts the speed first,
    // although the values here start with the acceleration time 30 and the deceleration time 40.
    // The expected line follows the heading directly, so the zeroed axis before it must be left
    // out.
    Tessary::g_axis_parm[1] = Tessary::plc_axis_param_t{30, 40, 800, 0, 1, 1, 0, 0, 0};
    ChatServer server(QJsonArray{ChatServer::answer(S("第1步"))});
    ASSERT_TRUE(server.ok());
    auto dialog = makeDialog(scene);
    useServer(server);
    // Both texts are taken before the click and compared with what the server received, so the
    // request must carry them whole, not just parts of them.
    const QString knowledge = dialog->buildKnowledgePrompt();
    const QString nodes = dialog->generateNodeDataText();
    button(*dialog, S("🤖 AI生成【一级需求】"))->click();

    EXPECT_TRUE(knowledge.contains(S("五、轴配置：\n  - 轴2：额定速度=800，加速时间=30，减速时间=40，急停减速度=0，电子齿轮=1/1，"
                                     "回零快搜速度=0，回零慢搜速度=0，反向间隙=0\n")));
    ASSERT_EQ(server.requests().size(), 1);
    const QJsonArray messages = bodyOf(server.requests().first()).value(QStringLiteral("messages")).toArray();
    const requirement_prompts::Prompts expected = requirement_prompts::forKey(S("L1_program_annotation"), nodes);
    EXPECT_EQ(messages[0].toObject().value(QStringLiteral("content")).toString(), knowledge + S("\n") + expected.system);
    EXPECT_EQ(userText(server.requests().first()), expected.user);
    // The check above relies on forKey() itself. This one takes its result apart into
    // instructions, node text and closing lines, so that an error in forKey() cannot hide on both
    // sides of the comparison.
    EXPECT_EQ(expected.user, requirement_prompts::level1Instructions() + nodes
                                 + S("\n\n====== 输入结束 ======\n请直接输出完整的中文程序注解（按节点分组，逐行对应）：\n"));
}

TEST_F(DatasetDialogTest, LevelTwoAsksForLevelOneAndIsFedAllLevelOneBlocks)
{
    // The replies are used in order: the automatic level-1 request gets the 500, and the later
    // level-2 request gets the answer. A request sent too early would shift both.
    ChatServer server(QJsonArray{QJsonObject{{S("status"), 500}, {S("body"), S("服务器坏了")}}, ChatServer::answer(S("二级"))});
    ASSERT_TRUE(server.ok());
    auto dialog = makeDialog(scene);
    useServer(server);
    button(*dialog, S("② 二级需求"))->click();

    answers->questionAnswers = {QMessageBox::No};
    button(*dialog, S("🤖 AI生成【二级需求】"))->click();
    // Declining the offer must end the generation before anything is sent, which also leaves both
    // scripted replies unused.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(status(*dialog), S("⚠️ 二级需求已取消：请先在流程图切到一级并生成逐行注解后，再生成二级。"));

    answers->asked.clear();
    answers->questionAnswers = {QMessageBox::Yes};
    button(*dialog, S("🤖 AI生成【二级需求】"))->click();
    // One click leads to three boxes in a fixed order: the offer, the failed level-1 request, and
    // the notice that level 2 cannot go on. An error body is shown as the message itself.
    ASSERT_EQ(answers->asked.size(), 3);
    EXPECT_TRUE(answers->asked[0].startsWith(S("ask|提示|二级需求需要基于【一级程序注解】才能生成。")));
    EXPECT_EQ(answers->asked[1], S("warning|AI请求失败|调用AI失败：\n服务器坏了\n\n内容将留空，可手动编辑。"));
    EXPECT_EQ(answers->asked[2], S("warning|提示|自动生成一级程序注解失败或结果为空，无法继续生成二级。\n请检查AI配置或手动重试。"));
    EXPECT_EQ(status(*dialog), S("⚠️ 二级需求生成失败：无法获取一级程序注解。"));

    const QString first = requirement_cache::block(requirement_cache::level(0).presetHeader, S("一级甲"));
    const QString custom = requirement_cache::block(requirement_cache::level(0).customHeader, S("一级乙"));
    dialog->appendResultToRawAndRefresh(first);
    // One block has the preset header and the other the custom one; both count as level 1 and both
    // must reach the prompt.
    dialog->appendResultToRawAndRefresh(custom);
    button(*dialog, S("🤖 AI生成【二级需求】"))->click();
    ASSERT_EQ(server.requests().size(), 2);
    // The cache already holds the new level-2 block at this point. Extracting level 0 leaves it
    // out, so the result is the text that was sent.
    EXPECT_TRUE(userText(server.requests().last()).contains(requirement_cache::extractBlocks(dialog->getRawCache(), 0)));
    EXPECT_TRUE(userText(server.requests().last()).contains(S("一级乙")));
    EXPECT_TRUE(dialog->getRawCache().endsWith(
        requirement_cache::block(requirement_cache::level(1).presetHeader, S("二级"))));
    EXPECT_EQ(status(*dialog), S("✅ 二级需求生成成功（自然语言），基于一级逐行注解翻译，共 2 字符（左侧已切换显示二级内容）"));
}

// Each case is a complete response body with the status line and cache content it must lead to.
struct ReplyCase {
    const char* name;
    const char* json;
    const char* status;
    const char* stored; // the answer in the cache; null: nothing stored
};

void PrintTo(const ReplyCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class DatasetReplies : public DatasetDialogTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(DatasetReplies, EndTheGenerationWithoutABox)
{
    // The raw string is parsed and handed to the server as an object, so a case must be a JSON
    // object; malformed text would turn into an empty one.
    ChatServer server(QJsonArray{QJsonObject{{S("json"), QJsonDocument::fromJson(GetParam().json).object()}}});
    ASSERT_TRUE(server.ok());
    auto dialog = makeDialog(scene);
    useServer(server);
    button(*dialog, S("🤖 AI生成【一级需求】"))->click();
    QApplication::processEvents(); // the queued truncation note
    EXPECT_TRUE(answers->asked.isEmpty()) << answers->asked.join(S("\n")).toStdString();
    EXPECT_EQ(status(*dialog), S(GetParam().status));
    if (!GetParam().stored) {
        EXPECT_TRUE(dialog->getRawCache().isEmpty());
        return;
    }
    // A cut-off answer is kept, with the warning added inside the same block. This is tied to the
    // case name "length", so renaming that case in the table below breaks the comparison.
    QString stored = S(GetParam().stored);
    if (S(GetParam().name) == S("length"))
        stored += requirement_generation::truncationWarningBlock();
    EXPECT_EQ(dialog->getRawCache(), requirement_cache::block(requirement_cache::level(0).presetHeader, stored));
}

// Covers bodies without a usable answer, text that arrives under "delta" where "message" is usual,
// and an answer cut off at the length limit. The names become part of the test names and must stay
// plain letters.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DatasetReplies,
    ::testing::Values(ReplyCase{"noChoices", R"({"id":"x"})", "⚠️ 一级需求生成已跳过或失败", nullptr},
                      ReplyCase{"emptyChoices", R"({"choices":[]})", "⚠️ 一级需求生成已跳过或失败", nullptr},
                      ReplyCase{"delta", R"({"choices":[{"delta":{"content":"增量"}}]})",
                                "✅ 一级需求生成成功（程序注解），共 2 字符（左侧已切换显示一级内容）", "增量"},
                      ReplyCase{"length", R"({"choices":[{"message":{"content":"截"},"finish_reason":"length"}]})",
                                "⚠️ AI返回被截断（finish_reason=length），注解可能不完整！请重试/换模型。", "截"}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(DatasetDialogTest, CustomPromptsBecomeTheUserPromptAndBlanksDoNothing)
{
    ChatServer server(QJsonArray{ChatServer::answer(S("自定义答"))});
    ASSERT_TRUE(server.ok());
    auto dialog = makeDialog(scene);
    useServer(server);
    // Builds an answer that fills in the input dialog and accepts it. The pointer is captured by
    // value and outlives the lambda because it refers to a string literal. The cast holds only
    // while these answers are used up by input dialogs.
    auto typed = [](const char* text) {
        return [text](QDialog& shownDialog) {
            auto& input = static_cast<QInputDialog&>(shownDialog);
            EXPECT_TRUE(input.options().testFlag(QInputDialog::UsePlainTextEditForTextInput));
            input.setTextValue(QString::fromUtf8(text));
            return int(QDialog::Accepted);
        };
    };
    // Used up in order, one for each click: the first is all blanks and must send nothing, the
    // second must arrive with its outer blanks removed.
    answers->dialogAnswers = {typed("   "), typed(" 列出所有输出 ")};
    customButton(*dialog, 0)->click();
    EXPECT_TRUE(server.requests().isEmpty());
    customButton(*dialog, 0)->click();
    ASSERT_EQ(server.requests().size(), 1) << answers->asked.join(S("\n")).toStdString();
    // The typed text leads the user message and the input follows it; a custom prompt replaces the
    // preset instructions, not the material they work on.
    EXPECT_TRUE(userText(server.requests().first()).startsWith(S("列出所有输出\n\n====== 用户输入内容 ======\n\n【指令】")));
    EXPECT_TRUE(dialog->getRawCache().contains(S("【一级需求】(提示词: 自定义) 项目程序代码→中文注解\n")));
    EXPECT_EQ(status(*dialog), S("✅ 一级需求（自定义词）生成成功，共 4 字符"));
    EXPECT_EQ(answers->askedOf(S("dialog")).first(), S("dialog|自定义提示词（一级）"));

    answers->dialogAnswers = {typed("再来")};
    QStringList before = answers->asked;
    // A new dialog starts with an empty cache although it shares the scene and the service, so the
    // level-1 text that level 2 builds on is absent.
    ExportDatasetDialog fresh(scene, &service);
    fresh.setUserDialogs(answers);
    customButton(fresh, 1)->click();
    EXPECT_EQ(answers->asked.last(), S("warning|提示|当前还没有生成过一级程序注解，无法生成二级自定义需求。"));
}

TEST_F(DatasetDialogTest, CancellingAWaitingRequestShowsNoBoxAndKeepsTheCache)
{
    ChatServer server(QJsonArray{QJsonObject{{S("no_answer"), true}}});
    ASSERT_TRUE(server.ok());
    auto dialog = makeDialog(scene);
    useServer(server);
    bool sawDisabled = false;
    // Runs while the click further down is still waiting. That is the one moment when the generate
    // button is disabled and the progress dialog exists, so both are handled here.
    QTimer::singleShot(300, [&] {
        sawDisabled = !button(*dialog, S("🤖 AI生成【一级需求】"))->isEnabled();
        if (QProgressDialog* progress = dialog->findChild<QProgressDialog*>())
            button(*progress, S("取消跳过"))->click();
    });
    button(*dialog, S("🤖 AI生成【一级需求】"))->click();
    EXPECT_TRUE(sawDisabled);
    // A cancel is the user's own choice and must not be reported as a failed request; only the
    // status line mentions it.
    EXPECT_TRUE(answers->asked.isEmpty());
    EXPECT_TRUE(dialog->getRawCache().isEmpty());
    EXPECT_EQ(status(*dialog), S("⚠️ 一级需求生成已跳过或失败"));
    // The button has to come back after a cancel, or the dialog could not start another
    // generation.
    EXPECT_TRUE(button(*dialog, S("🤖 AI生成【一级需求】"))->isEnabled());
}

TEST_F(DatasetDialogTest, ClosingDuringAWaitEndsTheRequestAndDeletesTheDialogSafely)
{
    ChatServer server(QJsonArray{QJsonObject{{S("no_answer"), true}}});
    ASSERT_TRUE(server.ok());
    useServer(server);
    EXPECT_TRUE(closedDuringTheWait("onGenerateLevel1"));
    // The closed dialog must not put up a failure box after its request has been ended.
    EXPECT_TRUE(answers->asked.isEmpty());
}

TEST_F(DatasetDialogTest, TheKeyNeverReachesBoxesOrLogs)
{
    // The server sends the key back twice, once behind "Bearer" and once bare, so hiding only the
    // header form would not be enough to pass.
    const QString echoed = S("bad key Bearer ") + kKey + S(" / ") + kKey;
    ChatServer server(QJsonArray{QJsonObject{{S("status"), 401}, {S("body"), echoed}}});
    ASSERT_TRUE(server.ok());
    // Created before the dialog so that lines logged while it opens are searched as well.
    testsupport::LogCapture log;
    auto dialog = makeDialog(scene);
    useServer(server);
    button(*dialog, S("🤖 AI生成【一级需求】"))->click();
    ASSERT_EQ(answers->asked.size(), 1);
    EXPECT_FALSE(answers->asked.first().contains(S("91c0d7e2")));
    EXPECT_TRUE(answers->asked.first().contains(S("Bearer ***")));
    for (const QString& line : log.texts())
        EXPECT_FALSE(line.contains(S("91c0d7e2"))) << line.toStdString();
    // The key belongs in the Authorization header only and must not show up in the prompt text or
    // elsewhere in the body.
    EXPECT_FALSE(server.requests().first().value(QStringLiteral("body")).toString().contains(kKey));
}

TEST_F(DatasetDialogTest, PlainHttpToAnotherHostIsRefusedBeforeSending)
{
    auto dialog = makeDialog(scene);
    service.setBackend(AIChatManager::DeepSeek);
    service.setApiKey(kKey);
    // The .invalid domain is reserved and never resolves, so no real host can be reached. The text
    // checked below is that of the refusal, which tells it apart from a failed name lookup.
    service.setEndpoint(S("http://example.invalid/chat/completions"));
    EXPECT_EQ(dialog->callAIWithPrompt(S("L2_natural"), S("x")), QString());
    ASSERT_EQ(answers->asked.size(), 1);
    EXPECT_TRUE(answers->asked.first().startsWith(S("warning|AI请求失败|调用AI失败：\nAPI端点不安全")));
}

TEST_F(DatasetDialogTest, LevelThreeSendsItsPromptsOverTheLevelOneText)
{
    ChatServer server(QJsonArray{ChatServer::answer(S("三级文档"))});
    ASSERT_TRUE(server.ok());
    auto dialog = makeDialog(scene);
    useServer(server);
    dialog->appendResultToRawAndRefresh(requirement_cache::block(requirement_cache::level(0).presetHeader, S("第1步 等待")));
    // Taken before the generation; the request must be built from exactly this text, as level 3
    // works from level 1 and needs no level-2 block.
    const QString levelOne = requirement_cache::extractBlocks(dialog->getRawCache(), 0);
    const QString knowledge = dialog->buildKnowledgePrompt();
    // The generate button carries the name of the level on view, so the level has to be switched
    // before the button can be found by its level-3 text.
    button(*dialog, S("③ 三级需求"))->click();
    button(*dialog, S("🤖 AI生成【三级需求】"))->click();

    ASSERT_EQ(server.requests().size(), 1);
    const QJsonArray messages = bodyOf(server.requests().first()).value(QStringLiteral("messages")).toArray();
    const requirement_prompts::Prompts expected = requirement_prompts::forKey(S("L3_full"), levelOne);
    EXPECT_EQ(messages[0].toObject().value(QStringLiteral("content")).toString(), knowledge + S("\n") + expected.system);
    EXPECT_EQ(userText(server.requests().first()),
              requirement_prompts::level3Instructions() + levelOne + S("\n\n====== 输入结束 ======\n\n请输出完整的三级需求文档：\n"));
    EXPECT_TRUE(dialog->getRawCache().endsWith(
        requirement_cache::block(S("【三级需求】(提示词: 三级需求) 基于一级程序注解的完整需求文档"), S("三级文档"))));
    EXPECT_EQ(status(*dialog), S("✅ 三级需求生成成功（三级需求）"));
    EXPECT_TRUE(shown(*dialog).contains(S("三级文档")));

    ExportDatasetDialog fresh(scene, &service);
    fresh.setUserDialogs(answers);
    answers->dialogAnswers = {[](QDialog& input) {
        static_cast<QInputDialog&>(input).setTextValue(S("只列输出"));
        return int(QDialog::Accepted);
    }};
    customButton(fresh, 2)->click();
    EXPECT_EQ(answers->asked.last(), S("warning|提示|当前还没有生成过一级程序注解，无法生成三级自定义需求。"));
    // Still the one request from the preset generation: the custom prompt was stopped for want of
    // level-1 text before anything was sent.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(DatasetDialogTest, AnErrorWithoutABodyShowsTheErrorCodeAndText)
{
    // With an empty body there is no server text to show, so the box falls back to the error code
    // and Qt's message.
    ChatServer server(QJsonArray{QJsonObject{{S("status"), 404}, {S("body"), QString()}}});
    ASSERT_TRUE(server.ok());
    auto dialog = makeDialog(scene);
    useServer(server);
    button(*dialog, S("🤖 AI生成【一级需求】"))->click();
    ASSERT_EQ(answers->asked.size(), 1);
    const QString shownText = answers->asked.first();
    // 203 is QNetworkReply::ContentNotFoundError, not the HTTP status.
    EXPECT_TRUE(shownText.startsWith(S("warning|AI请求失败|调用AI失败：\nHTTP错误码=203\nQt错误信息="))) << shownText.toStdString();
    EXPECT_TRUE(shownText.endsWith(S("\n\n内容将留空，可手动编辑。")));
    EXPECT_TRUE(dialog->getRawCache().isEmpty());
    EXPECT_EQ(status(*dialog), S("⚠️ 一级需求生成已跳过或失败"));
}

TEST_F(DatasetDialogTest, ClosingDuringTheAutomaticLevelOneEndsTheWholeChain)
{
    ChatServer server(QJsonArray{QJsonObject{{S("no_answer"), true}}});
    ASSERT_TRUE(server.ok());
    useServer(server);
    // The Yes starts the automatic level-1 request, and that is the one still waiting when the
    // close arrives. Level 2 is then further up the call stack and must stop as well once level 1
    // returns.
    answers->questionAnswers = {QMessageBox::Yes};
    EXPECT_TRUE(closedDuringTheWait("onGenerateLevel2"));
    // Only the offer to generate level 1: no failure box and no level-2 request after the close.
    ASSERT_EQ(answers->asked.size(), 1);
    EXPECT_TRUE(answers->asked.first().startsWith(S("ask|提示|二级需求需要基于【一级程序注解】才能生成。")));
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
