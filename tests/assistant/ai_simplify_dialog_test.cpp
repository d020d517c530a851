// The simplification dialog: back-end box, level workspaces, file import
// and export, and its runs and follow-up questions against a scripted
// chat-completion server on this machine (bodies recorded and checked).
#include "assistant/ai_chat_manager.h"
#include "assistant/ai_simplify_dialog.h"
#include "assistant/simplify_prompts.h"
#include "chat_server.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "support/log_capture.h"
#include "support/scripted_user_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives the dialog through its visible buttons and panes, found by label or object name, and
// judges it by three things: the texts it shows, the messages it hands to the scripted user
// dialogs and the request bodies a local chat server has recorded. A click on a start button
// returns after the run has finished, so the tests read results directly on the next line.
// Scripted server answers and file paths are queued before the click that uses them, in the order
// the dialog will ask for them. The back-end service belongs to the fixture and is shared by the
// dialogs of one test.
QString S(const char* text) { return QString::fromUtf8(text); }
// The middle part is also searched for by itself in the captured log lines, so a log that held a
// shortened key would be noticed too.
const QString kKey = S("sk-SIMPLIFY-4b7e0a93-SECRET");

// The recorded request holds its body as a JSON text inside a JSON object, so it is parsed a
// second time here. A body that is not valid JSON gives an empty array, which is why several
// callers assert the size before they index into it.
QJsonArray messagesOf(const QJsonObject& request)
{
    return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8())
        .object()
        .value(QStringLiteral("messages"))
        .toArray();
}

QString contentOf(const QJsonValue& message) { return message.toObject().value(QStringLiteral("content")).toString(); }
QString roleOf(const QJsonValue& message) { return message.toObject().value(QStringLiteral("role")).toString(); }

// Two sections, each opened by a 段头 line (N1L1_T1 and N1L2_T1), followed by two groups of links
// that name program lines by id. N1L1_12 is a link target with no line of its own, so no
// simplification step can supply a new name for it.
const char* kSource = "flowchart TD\n"
                      "N1L1_T1([段头])-->\n"
                      "N1L1_1[等待_标志_B1_通]-->\n"
                      "N1L2_T1([段头])-->\n"
                      "N1L2_1[触发_对象_甲]-->\n"
                      "%% 节点间连线\n"
                      "N1L2_1-->N1L1_1\n"
                      "%% 标志连线\n"
                      "N1L1_1-.->|B1|N1L1_12\n";

class SimplifyDialogTest : public ::testing::Test {
protected:
    // The null first argument stands for no open project, which the status line reports when a
    // file is read. The dialog gets the scripted answers before a test can click anything, so no
    // real message box or file chooser blocks the run.
    std::unique_ptr<AiSimplifyDialog> makeDialog(AIChatManager* manager)
    {
        auto dialog = std::make_unique<AiSimplifyDialog>(nullptr, manager);
        dialog->setUserDialogs(answers);
        return dialog;
    }
    // The key has to be set along with the endpoint: with an empty key callAI returns before a
    // request is made. Call this after server.ok() has been checked.
    void useServer(const ChatServer& server)
    {
        service.setBackend(AIChatManager::DeepSeek);
        service.setApiKey(kKey);
        service.setEndpoint(server.url(S("/chat/completions")));
    }
    // Gives null when no descendant has both this type and this object name. Callers dereference
    // the result at once, so the names used here must stay equal to the dialog's object names.
    template <typename T>
    static T* child(QWidget& dialog, const char* name)
    {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    // Compares the whole label, emoji included. The start button's label changes with the level,
    // so finding "开始中级精简" also shows that the intermediate level is the current one.
    static QPushButton* button(QWidget& dialog, const QString& text)
    {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QString status(QWidget& dialog) { return child<QLabel>(dialog, "statusLabel")->text(); }
    static void load(QWidget& dialog, const QString& code) { child<QPlainTextEdit>(dialog, "codeEdit")->setPlainText(code); }

    // Dialogs hold this by plain pointer. They are locals of the test bodies and so are destroyed
    // before the fixture's members.
    AIChatManager service;
    std::shared_ptr<ScriptedUserDialogs> answers = std::make_shared<ScriptedUserDialogs>();
};

TEST_F(SimplifyDialogTest, BackEndBoxShowsAndWritesTheSharedService)
{
    service.setBackend(AIChatManager::Mock);
    auto dialog = makeDialog(&service);
    QComboBox* box = dialog->findChild<QComboBox*>();
    EXPECT_EQ(box->currentText(), S("模拟模式 (Mock)"));
    // Row 1 must reach the service at once, without a run or an accept step.
    box->setCurrentIndex(1);
    EXPECT_EQ(service.getBackend(), AIChatManager::OpenAI);

    // Custom is displayed as row 0. Filling the box while the dialog is built must not write that
    // row back, or opening the dialog would silently change the shared back end.
    service.setBackend(AIChatManager::Custom);
    auto custom = makeDialog(&service);
    EXPECT_EQ(custom->findChild<QComboBox*>()->currentIndex(), 0);
    EXPECT_EQ(service.getBackend(), AIChatManager::Custom);

    auto alone = makeDialog(nullptr);
    EXPECT_EQ(alone->findChild<QComboBox*>()->currentText(), S("DeepSeek API"));
    // No expectation follows; changing the box without a service just has to return normally.
    alone->findChild<QComboBox*>()->setCurrentIndex(2);
}

TEST_F(SimplifyDialogTest, LevelsKeepTheirOwnWorkspace)
{
    service.setBackend(AIChatManager::Mock);
    service.setApiKey(kKey);
    auto dialog = makeDialog(&service);
    load(*dialog, S(kSource));
    button(*dialog, S("🚀 开始初级精简"))->click();
    const QString firstResult = dialog->getSimplifiedCode();
    // An empty first result would make the later comparisons hold even if nothing had been
    // restored.
    ASSERT_FALSE(firstResult.isEmpty());

    button(*dialog, S("① 初级"))->click(); // the checked one: saved and restored unchanged
    EXPECT_EQ(dialog->getSimplifiedCode(), firstResult);
    button(*dialog, S("② 中级"))->click();
    EXPECT_TRUE(dialog->getSimplifiedCode().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>(*dialog, "codeEdit")->toPlainText().isEmpty());
    EXPECT_EQ(status(*dialog), S("中级：把跨节点的循环连接合并成功能节点。"));
    EXPECT_NE(button(*dialog, S("🚀 开始中级精简")), nullptr);
    button(*dialog, S("① 初级"))->click();
    EXPECT_EQ(dialog->getSimplifiedCode(), firstResult);
    // On return the code pane holds the result of the run, not the kSource text that was loaded
    // before it.
    EXPECT_EQ(child<QPlainTextEdit>(*dialog, "codeEdit")->toPlainText(), firstResult);
}

TEST_F(SimplifyDialogTest, FilesAreReadAndTheResultIsExportedWhole)
{
    QTemporaryDir dir;
    // The inner block closes the file, so its content is on disk before the dialog opens it.
    const QString source = dir.filePath(S("程序代码.txt"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(kSource));
    }
    service.setBackend(AIChatManager::Mock);
    service.setApiKey(kKey);
    auto dialog = makeDialog(&service);
    // One path is taken for each click: the first does not exist and must give a warning, the
    // second is read normally.
    answers->openAnswers = {dir.filePath(S("缺.txt")), source};
    button(*dialog, S("📂 选择文件"))->click();
    EXPECT_EQ(answers->asked.last(), S("warning|错误|无法读取文件:\n") + dir.filePath(S("缺.txt")));
    button(*dialog, S("📂 选择文件"))->click();
    EXPECT_EQ(child<QPlainTextEdit>(*dialog, "codeEdit")->toPlainText(), S(kSource));
    EXPECT_EQ(child<QLineEdit>(*dialog, "fileEdit")->text(), source);
    EXPECT_EQ(status(*dialog), S("提示：当前没有打开项目"));

    // Cleared so that the comparison of the whole list proves the refused export showed this one
    // message and nothing else.
    answers->asked.clear();
    button(*dialog, S("💾 导出精简结果"))->click();
    EXPECT_EQ(answers->asked, QStringList{S("information|提示|没有可导出的精简结果。请先点「开始精简」。")});

    button(*dialog, S("🚀 开始初级精简"))->click();
    const QString target = dir.filePath(S("程序代码_精简.txt"));
    // The first target lies in a folder that does not exist, so opening it for writing fails. The
    // result must survive that failure, since the next click exports it to the second target.
    answers->saveAnswers = {dir.filePath(S("无/x.txt")), target};
    button(*dialog, S("💾 导出精简结果"))->click();
    EXPECT_EQ(answers->asked.last(), S("critical|错误|无法写入文件:\n") + dir.filePath(S("无/x.txt")));
    button(*dialog, S("💾 导出精简结果"))->click();
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), dialog->getSimplifiedCode());
    EXPECT_EQ(answers->asked.last(), S("information|成功|精简结果已导出到:\n") + target);
    EXPECT_EQ(status(*dialog), S("已导出精简结果到: ") + target);
}

TEST_F(SimplifyDialogTest, MockGivesTheExampleWithoutTraffic)
{
    service.setBackend(AIChatManager::Mock);
    service.setApiKey(kKey);
    auto dialog = makeDialog(&service);
    load(*dialog, S(kSource));
    button(*dialog, S("🚀 开始初级精简"))->click();
    // The mock's step adds no program lines, so just the header and the two link groups remain.
    // Nothing was renamed, hence the links keep their ids from kSource.
    EXPECT_EQ(dialog->getSimplifiedCode(),
              S("flowchart TD\n\n\n\n%% 节点间连线\nN1L2_1-->N1L1_1\n\n%% 标志连线\nN1L1_1-.->|B1|N1L1_12"));
    EXPECT_EQ(status(*dialog), S("精简完成，共 1 步。"));
    // The copy buttons are told apart by text alone. The clipboard and the status line reflect the
    // last one clicked, which must be the one that copies the AI pane.
    for (QToolButton* copy : dialog->findChildren<QToolButton*>()) {
        if (copy->text() == S("复制"))
            copy->click();
    }
    EXPECT_EQ(QApplication::clipboard()->text(), child<QPlainTextEdit>(*dialog, "aiEdit")->toPlainText());
    EXPECT_EQ(status(*dialog), S("已复制 AI 生成结果"));
    button(*dialog, S("③ 高级"))->click();
    load(*dialog, S(kSource));
    button(*dialog, S("🚀 开始高级精简"))->click();
    // The advanced level yields a JSON list of ranges and labels instead of a flowchart, and it
    // must reach the result without being cut down to a part starting with "flowchart TD".
    EXPECT_EQ(dialog->getSimplifiedCode(), S("[\n  {\"范围\": \"N1 L1_11~L1_18\", \"标签\": \"批量赋值（示例）\"}\n]"));
    EXPECT_TRUE(dialog->getConversation().isEmpty());
}

TEST_F(SimplifyDialogTest, WithoutKeyOrCodeNothingIsSent)
{
    auto dialog = makeDialog(&service);
    // Neither code nor key is present here; the message shows that missing code is reported first.
    button(*dialog, S("🚀 开始初级精简"))->click();
    EXPECT_EQ(answers->asked.last(), S("information|提示|请先选择文件或粘贴程序代码。"));
    EXPECT_TRUE(dialog->getConversation().isEmpty());
    // Even the mock back end asks for a key, which is why the other mock tests set one.
    service.setBackend(AIChatManager::Mock);
    EXPECT_EQ(dialog->callAI(QJsonArray()), QString());
    EXPECT_EQ(answers->asked.last(), S("warning|提示|未配置 API Key，无法调用 AI。"));
}

TEST_F(SimplifyDialogTest, FirstLevelPlansChunksSimplifiesEachAndRewiresTheLinks)
{
    // The plan names the id each step starts at. The first step's answer has an explanation before
    // "flowchart TD" and the second is wrapped in a code fence; both must be stripped. Each line
    // of 改接清单 gives an old id and its new one, as in N1L1_1|W1.
    const QString plan = S("【分块计划】共2步\n第1步：N1L1_T1\n第2步：N1L2_T1");
    const QString step1 = S("【判断说明】略\nflowchart TD\nW1[等待B1通]-->\n【改接清单】\nN1L1_1|W1");
    const QString step2 = S("```mermaid\nflowchart TD\nT1[触发甲]-->\n【改接清单】\nN1L2_1|T1\n```");
    ChatServer server(QJsonArray{ChatServer::answer(plan), ChatServer::answer(step1), ChatServer::answer(step2)});
    ASSERT_TRUE(server.ok());
    useServer(server);
    auto dialog = makeDialog(&service);
    load(*dialog, S(kSource));
    button(*dialog, S("🚀 开始初级精简"))->click();

    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    // Planning sends a single user message. The source is regrouped under a heading for each
    // section, and the "flowchart TD" line and both link groups are left out.
    const QJsonArray planning = messagesOf(requests[0]);
    ASSERT_EQ(planning.size(), 1);
    EXPECT_EQ(roleOf(planning[0]), S("user"));
    EXPECT_EQ(contentOf(planning[0]),
              S("下面是完整程序代码（Mermaid 格式）：\n\n【N1L1_T1】\nN1L1_T1([段头])-->\nN1L1_1[等待_标志_B1_通]-->\n"
                "【N1L2_T1】\nN1L2_T1([段头])-->\nN1L2_1[触发_对象_甲]-->\n")
                  + simplify_prompts::kChunkPlanPrompt);
    // Each step is a request of its own: the fixed instructions first, then the chunk with its
    // position in the plan. The planning exchange is not repeated in it.
    const QJsonArray first = messagesOf(requests[1]);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(contentOf(first[0]), simplify_prompts::kSimplifyIntroPrompt + S("\n\n") + simplify_prompts::kSimplifyKnowledgePrompt);
    EXPECT_EQ(contentOf(first[1]), S("这是第 1/2 步要精简的【源码】：\n\nN1L1_T1([段头])-->\nN1L1_1[等待_标志_B1_通]-->\n\n\n")
                                       + simplify_prompts::kSimplifyRulesPrompt);
    const QJsonObject body = QJsonDocument::fromJson(requests[1].value(QStringLiteral("body")).toString().toUtf8()).object();
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), service.getModel().trimmed());
    EXPECT_EQ(body.value(QStringLiteral("max_tokens")).toInt(), 65536);
    EXPECT_DOUBLE_EQ(body.value(QStringLiteral("temperature")).toDouble(), 0.2);

    // The links are rebuilt from the collected renames: N1L2_1-->N1L1_1 becomes T1-->W1. Renaming
    // must match whole ids, because N1L1_1 is also the beginning of N1L1_12; a plain text
    // replacement would turn that target into W12.
    EXPECT_EQ(dialog->getSimplifiedCode(), S("flowchart TD\n\nW1[等待B1通]-->\nT1[触发甲]-->\n\n%% 节点间连线\nT1-->W1\n\n%% 标志连线\nW1-.->|B1|N1L1_12"));
    EXPECT_EQ(status(*dialog), S("精简完成，共 2 步。"));
    // Planning gives one message and one answer, each of the two steps two messages and one
    // answer: 2 + 3 + 3 = 8.
    EXPECT_EQ(dialog->getConversation().size(), 8);
    const QString log = child<QPlainTextEdit>(*dialog, "aiEdit")->toPlainText();
    EXPECT_TRUE(log.startsWith(S("【分块计划】\n") + plan + S("\n\n")));
    EXPECT_TRUE(log.contains(S("\n【第 2/2 步】\nflowchart TD\nT1[触发甲]-->")));
}

TEST_F(SimplifyDialogTest, IntermediateLevelSendsOneRequestAndFollowUpsBuildTheConversation)
{
    // The first answer serves the simplification, the other two the follow-up questions. Its fence
    // and the line before "flowchart TD" must not appear in the result.
    ChatServer server(QJsonArray{ChatServer::answer(S("```\n判断\nflowchart TD\nA-->B\n```")), ChatServer::answer(S("因为甲")),
                                 ChatServer::answer(S("因为乙"))});
    ASSERT_TRUE(server.ok());
    useServer(server);
    auto dialog = makeDialog(&service);
    // The level is chosen before the code is loaded, because each level has its own code pane
    // content and a later switch would show an empty one.
    button(*dialog, S("② 中级"))->click();
    load(*dialog, S("flowchart TD\nX"));
    button(*dialog, S("🚀 开始中级精简"))->click();
    const QJsonArray single = messagesOf(server.requests().at(0));
    ASSERT_EQ(single.size(), 2);
    EXPECT_EQ(contentOf(single[0]), simplify_prompts::kIntermediatePrompt);
    EXPECT_EQ(contentOf(single[1]), S("下面是完整的程序代码（Mermaid 格式）：\n\nflowchart TD\nX\n\n请输出判断说明 + 精简后的 Mermaid。"));
    EXPECT_EQ(dialog->getSimplifiedCode(), S("flowchart TD\nA-->B"));
    EXPECT_EQ(status(*dialog), S("精简完成。"));

    QLineEdit* question = child<QLineEdit>(*dialog, "followUpEdit");
    // An empty question must send nothing; otherwise the request indexes 1 and 2 read below would
    // be shifted.
    button(*dialog, S("追问"))->click();
    EXPECT_EQ(status(*dialog), S("请先输入要追问的内容"));
    question->setText(S(" 为什么？ "));
    button(*dialog, S("追问"))->click();
    question->setText(S("再问"));
    button(*dialog, S("追问"))->click();
    // The simplification's own messages are not part of a follow-up: the request has just a system
    // message and the question, trimmed of its surrounding spaces.
    const QJsonArray firstAsk = messagesOf(server.requests().at(1));
    ASSERT_EQ(firstAsk.size(), 2);
    EXPECT_EQ(roleOf(firstAsk[0]), S("system"));
    EXPECT_EQ(contentOf(firstAsk[1]), S("用户追问：\n为什么？"));
    // The second question travels behind the first question and its answer, so the model can refer
    // back to them.
    const QJsonArray secondAsk = messagesOf(server.requests().at(2));
    ASSERT_EQ(secondAsk.size(), 3);
    EXPECT_EQ(contentOf(secondAsk[0]), S("用户追问：\n为什么？"));
    EXPECT_EQ(contentOf(secondAsk[1]), S("因为甲"));
    EXPECT_EQ(contentOf(secondAsk[2]), S("用户追问：\n再问"));
    EXPECT_TRUE(child<QPlainTextEdit>(*dialog, "aiEdit")->toPlainText().endsWith(
        S("\n\n══════════ 追问 ══════════\n问：再问\n答：因为乙\n")));
    EXPECT_EQ(status(*dialog), S("追问完成"));
    EXPECT_TRUE(question->text().isEmpty());
}

TEST_F(SimplifyDialogTest, FailuresAreShownWithoutTheKey)
{
    // The server's error text repeats the key, as a service might when it rejects one. The message
    // shown to the user must have it replaced by ***.
    const QString echoed = S("{\"error\":\"bad Bearer ") + kKey + S("\"}");
    // If the dialog tried again after the 401, it would receive the second answer and callAI would
    // return "x" instead of an empty string.
    ChatServer server(QJsonArray{QJsonObject{{S("status"), 401}, {S("body"), echoed}}, ChatServer::answer(S("x"))});
    ASSERT_TRUE(server.ok());
    // Capturing starts before the key is set, so log lines written while the service is configured
    // are checked as well.
    testsupport::LogCapture log;
    useServer(server);
    auto dialog = makeDialog(&service);
    EXPECT_EQ(dialog->callAI(QJsonArray{}), QString());
    EXPECT_EQ(answers->asked.last(), S("warning|AI请求失败|调用AI失败：\n{\"error\":\"bad Bearer ***\"}"));
    for (const QString& line : log.texts())
        EXPECT_FALSE(line.contains(S("4b7e0a93"))) << line.toStdString();
    EXPECT_FALSE(server.requests().first().value(QStringLiteral("body")).toString().contains(kKey));
}

TEST_F(SimplifyDialogTest, ControlsAreOffWhileARequestWaitsAndClosingEndsItSafely)
{
    ChatServer server(QJsonArray{QJsonObject{{S("no_answer"), true}}});
    ASSERT_TRUE(server.ok());
    useServer(server);
    // The dialog deletes itself on close, so it must not be owned by a unique_ptr. The QPointer
    // turns null on deletion, which is what the test checks at the end.
    QPointer<AiSimplifyDialog> dialog = new AiSimplifyDialog(nullptr, &service);
    dialog->setUserDialogs(answers);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    load(*dialog, S(kSource));
    bool startOff = false;
    bool levelsOff = false;
    // The timer fires inside the event loop in which onStartSimplify waits for the answer. The
    // delay leaves time for the request to reach the server, which must have recorded exactly one.
    // The captured locals are still alive then, because that call has not returned yet.
    QTimer::singleShot(300, [&] {
        startOff = !button(*dialog, S("🚀 开始初级精简"))->isEnabled();
        levelsOff = !button(*dialog, S("② 中级"))->isEnabled();
        // A nested start is refused while the request waits.
        QMetaObject::invokeMethod(dialog.data(), "onStartSimplify");
        dialog->close();
    });
    // Called from the dialog's own thread, this runs directly and blocks until the close in the
    // timer ends the wait. The server gives no answer, so a close that did not end the wait would
    // leave the test hanging here.
    QMetaObject::invokeMethod(dialog.data(), "onStartSimplify");
    // The test body does not run in an event loop that would carry out a deferred deletion, so the
    // pending one is delivered by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(startOff);
    EXPECT_TRUE(levelsOff);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(server.requests().size(), 1);
    // Closing during a request is not a failure to report: no message may appear.
    EXPECT_TRUE(answers->asked.isEmpty());
}

TEST_F(SimplifyDialogTest, TheProjectsAnnotationsTravelWithTheirChunk)
{
    // Must come before the nodes are created, since they get their content through the installed
    // factory. The factory is static and is reset at the end of this test, so later tests do not
    // inherit it.
    QDMNodeContentWidget::installAsNodeContent();
    QObject canvasOwner;
    auto scene = std::make_shared<Scene>();
    scene->initUI(&canvasOwner);
    // The two numbers in an annotation are its first and last program line, counted from 0. For 0
    // and 1 the range is L1_T1~L1_1; for 1 and 1 it is the single line L1_1.
    auto addNode = [&](const char* title, const char* code, QList<ProgramAnnotation> annotations) {
        auto node = std::make_shared<Node>(scene, S(title));
        node->initUi(QList<int>{0}, QList<int>{0});
        node->setupNodeContent(S(title), QString(), QString(), QString());
        scene->addNode(node);
        QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
        content->setProgramCode(S(code));
        content->model().setAnnotations(annotations);
    };
    addNode("甲", "L1_T1([段头])-->\nL1_1[等待_标志_B1_通]-->", {ProgramAnnotation{S("a"), S("等上料"), 0, 1, QColor()}});
    addNode("乙", "L1_T1([段头])-->\nL1_1[触发_对象_甲]-->", {ProgramAnnotation{S("b"), S("通知甲"), 1, 1, QColor()}});

    QTemporaryDir dir;
    const QString source = dir.filePath(S("程序代码.txt"));
    {
        // In the file the ids carry the node's number, so L1_1 of the second node is N2L1_1. This
        // prefix is what ties a chunk to the annotations of its node.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("flowchart TD\nN1L1_T1([段头])-->\nN1L1_1[等待_标志_B1_通]-->\n"
                              "N2L1_T1([段头])-->\nN2L1_1[触发_对象_甲]-->\n"));
    }
    const QString plan = S("【分块计划】共2步\n第1步：N1L1_T1\n第2步：N2L1_T1");
    // The checks on this run look at the requests and not at the simplified code, so the step
    // answer can be minimal.
    ChatServer server(QJsonArray{ChatServer::answer(plan), ChatServer::answer(S("flowchart TD\nA"))});
    ASSERT_TRUE(server.ok());
    useServer(server);
    auto dialog = std::make_unique<AiSimplifyDialog>(scene, &service);
    dialog->setUserDialogs(answers);
    answers->openAnswers = {source};
    button(*dialog, S("📂 选择文件"))->click();
    EXPECT_EQ(status(*dialog), S("已自动加载 2 条分级注释"));
    EXPECT_EQ(dialog->getAnnotationText(), S("N1 L1_T1~L1_1：等上料\nN2 L1_1：通知甲"));
    button(*dialog, S("🚀 开始初级精简"))->click();

    // One request for the plan and one for each of the two steps. The first step carries just the
    // annotation of N1, the second the one of N2.
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(contentOf(messagesOf(server.requests()[1])[1]),
              S("这是第 1/2 步要精简的【源码】：\n\nN1L1_T1([段头])-->\nN1L1_1[等待_标志_B1_通]-->\n\n\n"
                "下面是该【源码】对应的【分级注释】：\n\nN1 L1_T1~L1_1：等上料\n\n")
                  + simplify_prompts::kSimplifyRulesPrompt);
    EXPECT_TRUE(contentOf(messagesOf(server.requests()[2])[1]).contains(S("【分级注释】：\n\nN2 L1_1：通知甲\n\n")));

    // An empty scene counts as an open project without annotations, so the hint differs from the
    // one given when there is no project at all.
    auto plain = std::make_unique<AiSimplifyDialog>(std::make_shared<Scene>(), &service);
    plain->setUserDialogs(answers);
    answers->openAnswers = {source};
    button(*plain, S("📂 选择文件"))->click();
    EXPECT_EQ(status(*plain), S("提示：未找到分级注释（可选，不影响精简）"));
    Node::setContentFactory({});
}

TEST_F(SimplifyDialogTest, ANewFileKeepsTheResultAndASecondStartSimplifiesTheShownCode)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(S("一.txt"));
    const QString second = dir.filePath(S("二.txt"));
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The two files differ in one letter, X or Y, so the code pane shows which of them was
        // read last.
        file.write(path == first ? "flowchart TD\nX" : "flowchart TD\nY");
    }
    ChatServer server(QJsonArray{ChatServer::answer(S("flowchart TD\nA")), ChatServer::answer(S("flowchart TD\nB"))});
    ASSERT_TRUE(server.ok());
    useServer(server);
    auto dialog = makeDialog(&service);
    button(*dialog, S("② 中级"))->click();
    answers->openAnswers = {first, second};
    button(*dialog, S("📂 选择文件"))->click();
    button(*dialog, S("🚀 开始中级精简"))->click();
    EXPECT_EQ(dialog->getSimplifiedCode(), S("flowchart TD\nA"));

    // The first result is still what the export writes after a new file was read.
    button(*dialog, S("📂 选择文件"))->click();
    EXPECT_EQ(child<QPlainTextEdit>(*dialog, "codeEdit")->toPlainText(), S("flowchart TD\nY"));
    // The pane now shows Y while the kept result is A; the export must write A.
    const QString target = dir.filePath(S("程序代码_精简.txt"));
    answers->saveAnswers = {target};
    button(*dialog, S("💾 导出精简结果"))->click();
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("flowchart TD\nA"));

    // A second start takes what the code pane shows.
    child<QPlainTextEdit>(*dialog, "codeEdit")->setPlainText(dialog->getSimplifiedCode());
    // Had the start reread the chosen file, the request would contain Y. It must contain A, the
    // text just placed in the pane.
    button(*dialog, S("🚀 开始中级精简"))->click();
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(contentOf(messagesOf(server.requests()[1])[1]).contains(S("\n\nflowchart TD\nA\n\n")));
    EXPECT_EQ(dialog->getSimplifiedCode(), S("flowchart TD\nB"));

    // A level opened for the first time starts without a file.
    button(*dialog, S("③ 高级"))->click();
    EXPECT_TRUE(child<QLineEdit>(*dialog, "fileEdit")->text().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>(*dialog, "aiEdit")->toPlainText().isEmpty());
    // Going back must bring the second run's result, B, and not the A of the first run.
    button(*dialog, S("② 中级"))->click();
    EXPECT_EQ(dialog->getSimplifiedCode(), S("flowchart TD\nB"));
}

TEST_F(SimplifyDialogTest, WithoutAKeyNoBackEndSendsAnything)
{
    ChatServer server(QJsonArray{ChatServer::answer(S("x"))});
    ASSERT_TRUE(server.ok());
    useServer(server);
    // The endpoint stays valid and just the key is removed, so the missing key is what stops the
    // call.
    service.setApiKey(QString());
    auto dialog = makeDialog(&service);
    // The mock back end is left out because its refusal without a key is tested together with the
    // missing code.
    for (AIChatManager::AIBackend backend : {AIChatManager::DeepSeek, AIChatManager::OpenAI, AIChatManager::Claude,
                                             AIChatManager::Local, AIChatManager::Custom}) {
        service.setBackend(backend);
        answers->asked.clear();
        EXPECT_EQ(dialog->callAI(QJsonArray{}), QString());
        // Comparing the whole list also rules out a second message about a failed request.
        EXPECT_EQ(answers->asked, QStringList{S("warning|提示|未配置 API Key，无法调用 AI。")});
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
