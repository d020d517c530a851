// The window "状态机图" over a real scene: the manual stages through the
// dialog seam, the export, and the one-click run against a local server.
#include "machine_graph/machine_graph_dialog.h"

#include "assistant/ai_chat_manager.h"
#include "chat_server.h"
#include "diagrams/mermaid_preview_widget.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "machine_graph_test_program.h"
#include "node_model/node_content.h"
#include "support/scripted_user_dialogs.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh scene filled with the gripper programs, a dialog over it and a temporary
// folder for the files it reads and writes.
class MachineGraphDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        scene = std::make_shared<Scene>();
        for (const MgSourceNode& source : gripperNodes()) {
            auto node = std::make_shared<Node>(scene, source.title);
            node->content().setProgramCodeVerbatim(source.code);
            // The node already receives the scene in its constructor, so it is added just when the
            // scene does not list it yet. This avoids a duplicate node.
            if (!scene->getNodes().contains(node))
                scene->addNode(node);
        }
        window = std::make_unique<machine_graph_dialog>(&manager, scene);
        // The scripted dialogs must be in place before any command runs, because they answer the
        // boxes and file choosers without a user. The output folder is moved into the temporary
        // folder for the same reason of isolation.
        window->setUserDialogs(dialogs);
        window->setOutputFolder(folder.path() + S("/out"));
    }
    // Looks a button up by its current caption. Captions change with the stage, so a lookup is
    // valid for the moment of the call, and null means that no button carries that text now.
    QPushButton* button(const char* text) const
    {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == S(text))
                return b;
        return nullptr;
    }
    // Writes an answer file and returns its path. The QFile is closed when the function ends, so
    // the content is complete on disk before the dialog opens it.
    QString file(const QString& name, const QByteArray& text) const
    {
        QFile f(folder.path() + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }

    // Members are destroyed in reverse order. The window comes last in this list and so goes
    // first, while the manager it points to, the scene and the folder still exist.
    QTemporaryDir folder;
    AIChatManager manager;
    std::shared_ptr<Scene> scene;
    // The asked list records each box as kind, title and text joined by "|". The answer queues are
    // filled before the command that will open the matching chooser.
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    std::unique_ptr<machine_graph_dialog> window;
};

}  // namespace

TEST_F(MachineGraphDialogTest, ManualStagesAndExport)
{
    // Without an analysis there is nothing to check an answer against, so the command stops at a
    // warning and asks for no file.
    window->onValidateStates();
    EXPECT_EQ(dialogs->asked.last(), S("warning|提示|请先「开始分析」。"));
    window->onAnalyze();
    // The analysis gives the validation button this caption. Later stages rename it again, and the
    // lookups below depend on that.
    ASSERT_NE(button("校验形态清单"), nullptr);
    EXPECT_TRUE(button("导出形态提示词")->isEnabled());
    EXPECT_TRUE(window->shownStateText().startsWith(S("stateDiagram-v2\ns1 : 待机")));

    dialogs->openAnswers.push_back(file(S("states.json"), kStatesAnswer));
    // One call carries an accepted state list through to stage 4: the diagram without labels and
    // the flowcharts are both there when it returns.
    window->onValidateStates();
    EXPECT_EQ(window->stage(), 4);
    EXPECT_EQ(window->shownStateText(), S(kUnlabelledDiagram));
    ASSERT_NE(button("应用边标签"), nullptr);
    EXPECT_TRUE(window->shownActionText().startsWith(S("flowchart")));

    dialogs->openAnswers.push_back(file(S("labels.json"), kLabelsAnswer));
    // The same slot now applies the edge labels, because the stage decides how the chosen file is
    // read. After stage 5 the button is switched off.
    window->onValidateStates();
    EXPECT_EQ(window->stage(), 5);
    EXPECT_FALSE(button("应用边标签")->isEnabled());

    // The folder does not exist yet, so the export has to create it. The chooser is offered the
    // application's own directory as a starting point.
    dialogs->directoryAnswers.push_back(folder.path() + S("/export"));
    window->onExportGraphs();
    EXPECT_EQ(dialogs->asked.last(), S("directory|选择导出目录|") + QCoreApplication::applicationDirPath());
    QFile exported(folder.path() + S("/export/状态机图.mmd"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The file must hold exactly the text shown in the window, labels included.
    EXPECT_EQ(QString::fromUtf8(exported.readAll()), window->shownStateText());

    dialogs->openAnswers.push_back(file(S("again.json"), kLabelsAnswer));
    // The slot is called directly, past the disabled button, and must still answer with a notice
    // and leave the stage finished.
    window->onValidateStates();
    EXPECT_EQ(dialogs->asked.last(), S("information|提示|已经完成了。要重来请重新选文件。"));
}

TEST_F(MachineGraphDialogTest, RefusalsBeforeAnyWork)
{
    window->onExportGraphs();
    EXPECT_EQ(dialogs->asked.last(), S("warning|提示|还没有可导出的图。"));
    window->onExportPrompt();
    EXPECT_EQ(dialogs->asked.last(), S("warning|提示|还没有提示词，请先「开始分析」。"));
    window->onAutoRun();   // no key: no box, nothing disabled
    EXPECT_TRUE(button("一键跑完")->isEnabled());

    // The scene pointer is already expired here. It must be handled like a scene without programs,
    // with the same warning and no access to the scene.
    machine_graph_dialog empty(&manager, std::weak_ptr<Scene>());
    empty.setUserDialogs(dialogs);
    empty.onAnalyze();
    EXPECT_EQ(dialogs->asked.last(), S("warning|提示|场景里没有节点程序代码。"));
}

// While the run waits for the service no other command can start.
TEST_F(MachineGraphDialogTest, OneClickRunHoldsTheOtherButtons)
{
    QJsonObject slow = ChatServer::answer(S(kStatesAnswer));
    // The first answer is held back for 0.3 seconds so that the timer below, set to 100
    // milliseconds, fires while the request is still open.
    slow.insert(S("delay"), 0.3);
    // The replies are used in order: the state list for the first question, the edge labels for
    // the second.
    ChatServer server({slow, ChatServer::answer(S(kLabelsAnswer))});
    ASSERT_TRUE(server.ok());
    manager.setBackend(AIChatManager::Custom);
    manager.setEndpoint(server.url());
    manager.setApiKey(S("sk-local"));
    window->onAnalyze();

    QStringList enabledDuringRun;
    // onAutoRun returns after the run has ended but keeps the event loop turning meanwhile, so the
    // timer can look at the buttons halfway through. Any button still enabled at that moment is
    // collected by caption.
    QTimer::singleShot(100, window.get(), [&] {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isEnabled())
                enabledDuringRun << b->text();
    });
    window->onAutoRun();
    EXPECT_TRUE(enabledDuringRun.isEmpty()) << enabledDuringRun.join(S(",")).toStdString();
    // The run goes through the same stages as the manual path, so it ends at 5 as well, with the
    // labels from the second answer in the diagram.
    EXPECT_EQ(window->stage(), 5);
    EXPECT_TRUE(window->shownStateText().contains(S(" : 按下启动\n")));
    EXPECT_TRUE(button("一键跑完")->isEnabled());
    EXPECT_TRUE(button("导出形态提示词")->isEnabled());   // as the analysis left it
    EXPECT_EQ(server.requests().size(), 2);
}

namespace {

// Takes the first label that is a direct child of the window; labels nested inside panels are
// passed over. A label added directly to the window ahead of the status line would be found
// instead.
QLabel* statusOf(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->parentWidget() == window)
            return label;
    return nullptr;
}

// The text views are told apart by their placeholder text, so changing that text in the dialog
// makes this return null.
QPlainTextEdit* viewWithPlaceholder(QWidget* window, const char* placeholder)
{
    for (QPlainTextEdit* view : window->findChildren<QPlainTextEdit*>())
        if (view->placeholderText() == S(placeholder))
            return view;
    return nullptr;
}

// An empty view gives a list with one empty string, not an empty list, and blank lines in between
// are kept.
QStringList linesOf(const QPlainTextEdit* view) { return view->toPlainText().split(QLatin1Char('\n')); }

}  // namespace

// Nodes whose programs are blank count as no nodes at all.
TEST_F(MachineGraphDialogTest, BlankProgramsAreLikeAnEmptyScene)
{
    auto blankScene = std::make_shared<Scene>();
    // One program is empty and the other holds nothing but white space, so a test for an empty
    // string alone would let the second through.
    for (const char* code : {"", "  \n\t"}) {
        auto node = std::make_shared<Node>(blankScene, S("空"));
        node->content().setProgramCodeVerbatim(S(code));
        if (!blankScene->getNodes().contains(node))
            blankScene->addNode(node);
    }
    machine_graph_dialog blank(&manager, blankScene);
    blank.setUserDialogs(dialogs);
    blank.onAnalyze();
    EXPECT_EQ(dialogs->asked.last(), S("warning|提示|场景里没有节点程序代码。"));
    EXPECT_EQ(blank.stage(), 0);
    // With a key set, a missing key can no longer be what ends the run, so the blank scene is the
    // reason that gets reported.
    manager.setApiKey(S("sk-local"));
    blank.onAutoRun();
    EXPECT_EQ(dialogs->asked.last(), S("warning|提示|场景里没有节点程序代码。"));
    EXPECT_EQ(statusOf(&blank)->text(), S("场景为空"));
}

// Right after the analysis the export writes the placeholder diagram alone;
// an analysis after a finished run shows the placeholders again while the
// old flowcharts stay for the export.
TEST_F(MachineGraphDialogTest, PlaceholdersAfterTheAnalysis)
{
    // The label is looked up once and kept, since the same label is updated throughout the test.
    QLabel* status = statusOf(window.get());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), S("请先选择程序代码文件"));
    window->onAnalyze();
    // The analysis cuts the programs into 4 segments but leaves the placeholder diagram in place.
    EXPECT_EQ(status->text(), S("阶段一完成：4 段已切好（占位图不变）"));
    const QString fresh = folder.path() + S("/fresh");
    dialogs->directoryAnswers.push_back(fresh);
    window->onExportGraphs();
    EXPECT_EQ(status->text(), S("已导出：状态机图 1 张 + 动作图 0 张 → ") + fresh);
    EXPECT_TRUE(QFile::exists(fresh + S("/状态机图.mmd")));
    // entryList is also empty for a folder that does not exist, so this holds whether or not the
    // export creates the folder for the flowcharts.
    EXPECT_TRUE(QDir(fresh + S("/动作图")).entryList(QDir::Files).isEmpty());

    dialogs->openAnswers.push_back(file(S("states.json"), kStatesAnswer));
    window->onValidateStates();
    const QString flow = window->shownActionText();
    ASSERT_TRUE(flow.startsWith(S("flowchart")));

    // The second analysis goes back to the placeholder diagram and fills the list with two
    // placeholder rows, dropping the states accepted just before.
    window->onAnalyze();
    EXPECT_TRUE(window->shownStateText().startsWith(S("stateDiagram-v2\ns1 : 待机")));
    QListWidget* list = window->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), S("占位状态B"));
    // Both texts are captured after the second analysis, so the selection below is compared with
    // what was on view just before it.
    const QString placeholderFlow = window->shownActionText();
    const QString statusBefore = status->text();
    list->setCurrentRow(1);   // a placeholder row has no flowchart
    EXPECT_EQ(window->shownActionText(), placeholderFlow);
    EXPECT_EQ(status->text(), statusBefore);

    // This export mixes two sources: the diagram is the new placeholder one, while the flowcharts
    // come from the states accepted before the second analysis.
    const QString again = folder.path() + S("/again");
    dialogs->directoryAnswers.push_back(again);
    window->onExportGraphs();
    QFile exported(again + S("/状态机图.mmd"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(exported.readAll()).startsWith(S("stateDiagram-v2\ns1 : 待机")));
    EXPECT_FALSE(QDir(again + S("/动作图")).entryList(QDir::Files).isEmpty());
}

// Without a key nothing is cleared or disabled; a fresh dialog's run leaves
// "导出图" off, since only the analysis turns it on.
TEST_F(MachineGraphDialogTest, OneClickRunWithoutKeyAndInAFreshDialog)
{
    QPlainTextEdit* log = viewWithPlaceholder(window.get(), "分析过程与错误信息");
    ASSERT_NE(log, nullptr);
    // This line is a marker: it must survive the run without a key and be gone after the run with
    // one.
    log->appendPlainText(S("旧行"));
    window->onAutoRun();
    // Comparing the whole list shows that the message was appended and nothing else was written or
    // cleared. The refusal appears in the log and the status line, not in a box.
    EXPECT_EQ(linesOf(log), QStringList({S("旧行"), S("没有配置 AI 的 API Key（与 AI 精简窗口共用配置）。")}));
    EXPECT_EQ(statusOf(window.get())->text(), S("未配置 API Key"));
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_TRUE(button("开始分析")->isEnabled());

    // No analysis precedes this run, so it has to do that step itself before it sends the first of
    // the two questions.
    ChatServer server({ChatServer::answer(S(kStatesAnswer)), ChatServer::answer(S(kLabelsAnswer))});
    ASSERT_TRUE(server.ok());
    manager.setBackend(AIChatManager::Custom);
    manager.setEndpoint(server.url());
    manager.setApiKey(S("sk-local"));
    window->onAutoRun();
    EXPECT_EQ(window->stage(), 5);
    EXPECT_EQ(statusOf(window.get())->text(), S("一键跑完：完成"));
    // The heading is now the first line, so the log was cleared when the run started and the
    // marker line is gone.
    EXPECT_EQ(linesOf(log).first(), S("── 一键跑完 ──"));
    EXPECT_FALSE(button("导出图")->isEnabled());
    // This is the caption from before the analysis command; pressing "开始分析" is what changes it to
    // "导出形态提示词". The run restores the buttons as it found them, so this one stays off.
    EXPECT_FALSE(button("导出提示词")->isEnabled());
    EXPECT_TRUE(button("开始分析")->isEnabled());
}

// A request that times out in the first attempt ends the run with three
// lines in this order, and the AI tab shows the prompt with "（空）".
TEST_F(MachineGraphDialogTest, TimeOutInTheFirstAttempt)
{
    // The server accepts the request but does not answer, so the client's own limit has to end the
    // wait.
    ChatServer server({QJsonObject{{S("no_answer"), true}}});
    ASSERT_TRUE(server.ok());
    manager.setBackend(AIChatManager::Custom);
    manager.setEndpoint(server.url());
    manager.setApiKey(S("sk-local"));
    // The limit is given in milliseconds and logged in seconds, so 1000 appears as "1 秒" below.
    window->setRequestTimeout(1000);
    window->onAutoRun();
    const QStringList lines = linesOf(viewWithPlaceholder(window.get(), "分析过程与错误信息"));
    ASSERT_GE(lines.size(), 3);
    // The last three lines come from three levels: the request that timed out, the round that got
    // no reply, and the question that is given up.
    EXPECT_EQ(lines.mid(lines.size() - 3),
              QStringList({S("【Q1 第 1 轮】AI 超时（1 秒）。"), S("Q1 第 1 轮：AI 没有返回内容，停止。"),
                           S("Q1 三轮都没通过，停止，不产出任何图。")}));
    EXPECT_EQ(statusOf(window.get())->text(), S("Q1 失败，已停止"));
    // The failed run leaves no stage behind, and the run button is usable again, so the user can
    // start over.
    EXPECT_EQ(window->stage(), 0);
    const QStringList ai = linesOf(viewWithPlaceholder(window.get(), "提示词与 AI 回复按轮次显示在这里"));
    EXPECT_EQ(ai.first(), S("──────── Q1 第 1 轮 · 提示词 ────────"));
    EXPECT_TRUE(ai.contains(S("──────── Q1 第 1 轮 · AI 回复 ────────")));
    EXPECT_TRUE(ai.contains(S("（空）")));
    EXPECT_TRUE(button("一键跑完")->isEnabled());
    // An empty reply stops the question at once. No second round is sent, so the server sees a
    // single request.
    EXPECT_EQ(server.requests().size(), 1);
}

// The prompt export, unreadable and rejected answers, the flowchart list and
// the previews' render errors, each with its own words.
TEST_F(MachineGraphDialogTest, PromptFilesAnswersAndRenderErrors)
{
    QLabel* status = statusOf(window.get());
    QPlainTextEdit* log = viewWithPlaceholder(window.get(), "分析过程与错误信息");
    window->onAnalyze();

    // The folder in this path does not exist and the prompt export does not create it, so opening
    // the file fails and the box names the path. The next attempt shows that the failure does not
    // block a later export.
    const QString unwritable = folder.path() + S("/没有的目录/划状态提示词.txt");
    dialogs->saveAnswers.push_back(unwritable);
    window->onExportPrompt();
    EXPECT_EQ(dialogs->asked.last(), S("warning|错误|无法写入文件：\n") + unwritable);
    const QString promptPath = folder.path() + S("/划状态提示词.txt");
    dialogs->saveAnswers.push_back(promptPath);
    window->onExportPrompt();
    EXPECT_EQ(status->text(), S("提示词已导出：") + promptPath);
    QFile prompt(promptPath);
    ASSERT_TRUE(prompt.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(prompt.readAll()).contains(S("\n【怎么划：四步方法】")));

    // A file that cannot be read gets a box of its own. A file that is read but rejected, as in
    // the next step, is reported in the status line and the log.
    const QString missing = folder.path() + S("/没有.json");
    dialogs->openAnswers.push_back(missing);
    window->onValidateStates();
    EXPECT_EQ(dialogs->asked.last(), S("warning|错误|无法读取：\n") + missing);

    dialogs->openAnswers.push_back(file(S("bad.json"), "{\"states\":[]}"));
    window->onValidateStates();
    EXPECT_EQ(status->text(), S("形态清单不通过"));
    // A rejected list leaves the stage at 1 and the button enabled, so a corrected file can be
    // chosen without a new analysis. That is what the next step does.
    EXPECT_EQ(window->stage(), 1);
    // contains compares whole lines here, so the two leading spaces are part of the expected text.
    EXPECT_TRUE(linesOf(log).contains(S("  R1 states 为空")));
    EXPECT_TRUE(button("校验形态清单")->isEnabled());

    dialogs->openAnswers.push_back(file(S("states.json"), kStatesAnswer));
    window->onValidateStates();
    EXPECT_EQ(status->text(), S("状态划分完成：3 个状态 / 4 段"));
    QListWidget* list = window->findChild<QListWidget*>();
    ASSERT_GE(list->count(), 1);
    // The first state is selected as soon as the list is filled. Moving to the last row then
    // triggers the selection handler, which shows its flowchart and updates the status.
    EXPECT_EQ(list->currentRow(), 0);
    list->setCurrentRow(list->count() - 1);
    const QString name = list->currentItem()->text();
    // The line count in the status equals the number of line breaks in the flowchart text shown.
    EXPECT_EQ(status->text(), S("动作图：%1（%2 行）").arg(name).arg(window->shownActionText().count(QLatin1Char('\n'))));

    const QList<MermaidPreviewWidget*> previews = window->findChildren<MermaidPreviewWidget*>();
    // One preview draws the state diagram and the other the flowchart. Their order in the list
    // does not matter, because both receive the same error.
    ASSERT_EQ(previews.size(), 2);
    for (MermaidPreviewWidget* preview : previews)
        emit preview->renderError(S("坏图"));
    // linesOf returns a copy of the text, so it has to be taken after both signals have been
    // handled.
    const QStringList lines = linesOf(log);
    EXPECT_TRUE(lines.contains(S("【状态机图渲染失败】坏图")));
    EXPECT_TRUE(lines.contains(S("【动作图渲染失败】坏图")));
}
