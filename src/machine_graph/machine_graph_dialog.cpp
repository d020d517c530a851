/*
 * Runs the machine graph window by turning its buttons into calls on one pipeline object. The
 * analysis, a loaded answer and the one-click run collect the scene's nodes anew and pass them on
 * with a short-lived Output, through which the pipeline fills the log, the status line and the
 * previews. The texts last shown are kept here, because export and list selection read them from
 * the window. The one-click run stays inside its slot while events are still handled, so running,
 * pendingChat and closeAfterRun keep a second run out and delay closing.
 */
#include "machine_graph/machine_graph_dialog.h"

#include "assistant/ai_chat_manager.h"
#include "contracts/machine_graph_files.h"
#include "diagrams/mermaid_preview_widget.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "graph/node_scene.h"
#include "machine_graph/machine_graph_sources.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Sample texts for the previews after an analysis, when no real graph has been built yet. They go
// through the same widgets as real results, so a rendering failure shows up in the log early.
const QString kPlaceholderState = QStringLiteral(
    "stateDiagram-v2\ns1 : 待机\ns2 : 运行\n[*] --> s1\ns1 --> s2 : 收到请求\ns2 --> s1 : 任务完成\n");
const QString kPlaceholderFlow = QStringLiteral(
    "flowchart TD\n  n1([开始]) --> n2[置位输出]\n  n2 --> n3[等待到位]\n  n3 --> n4([结束])\n");

}  // namespace

// The pipeline's reports, shown in the window as they come.
class machine_graph_dialog::Output : public MachineGraphOutput {
public:
    // Holds a plain reference to the window, so it must not outlive it. The slots create it on the
    // stack for one pipeline call. As a nested class it reaches the window's private members.
    explicit Output(machine_graph_dialog& window) : window(window) {}
    void log(const QString& line) override { window.logView->appendPlainText(line); }
    void status(const QString& text) override { window.setStatus(text); }
    void writeFailed(const QString& message) override { window.dialogs.get().warning(&window, QStringLiteral("错误"), message); }
    void stateDiagramChanged(const QString& text) override { window.showStateDiagram(text); }
    void actionFlowsChanged(const QMap<QString, QString>& flows) override { window.showActionFlows(flows); }

private:
    machine_graph_dialog& window;
};

machine_graph_dialog::machine_graph_dialog(AIChatManager* manager, std::weak_ptr<Scene> sceneRef, QWidget* parent)
    : QDialog(parent), aiManager(manager), scene(std::move(sceneRef))
{
    setWindowTitle(QStringLiteral("状态机图"));
    window_size::resizeWithinScreen(this, {1400, 900});
    buildUi();
}

machine_graph_dialog::~machine_graph_dialog() = default;

// A null value is ignored and the dialogs already held stay in use.
void machine_graph_dialog::setUserDialogs(std::shared_ptr<UserDialogs> value)
{
    if (value)
        dialogs.set(std::move(value));
}

void machine_graph_dialog::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto* buttons = new QHBoxLayout;
    // Builds one button, connects it and adds it to the row, so the order of the calls below is
    // the order on screen. The pointer is returned because the stages switch the buttons on and
    // off later.
    const auto button = [&](const QString& text, bool enabled, void (machine_graph_dialog::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setEnabled(enabled);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    // Only the two commands that need no earlier result start enabled. The other three wait for a
    // prompt or a diagram.
    analyzeButton = button(QStringLiteral("开始分析"), true, &machine_graph_dialog::onAnalyze);
    exportGraphsButton = button(QStringLiteral("导出图"), false, &machine_graph_dialog::onExportGraphs);
    exportPromptButton = button(QStringLiteral("导出提示词"), false, &machine_graph_dialog::onExportPrompt);
    validateButton = button(QStringLiteral("校验状态划分"), false, &machine_graph_dialog::onValidateStates);
    autoRunButton = button(QStringLiteral("一键跑完"), true, &machine_graph_dialog::onAutoRun);
    layout->addLayout(buttons);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QTabWidget(splitter);
    statePreview = new MermaidPreviewWidget(left);
    left->addTab(statePreview, QStringLiteral("全局状态机"));
    auto* actionPage = new QWidget(left);
    auto* actionLayout = new QHBoxLayout(actionPage);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    actionLayout->setSpacing(4);
    actionList = new QListWidget(actionPage);
    actionList->setMaximumWidth(160);
    // The signal carries the row number, which Qt drops because the slot takes no argument; the
    // slot asks the list for its current item instead. Row changes made by code arrive there too,
    // not only clicks.
    connect(actionList, &QListWidget::currentRowChanged, this, &machine_graph_dialog::onStateSelected);
    actionPreview = new MermaidPreviewWidget(actionPage);
    actionLayout->addWidget(actionList);
    actionLayout->addWidget(actionPreview, 1);
    left->addTab(actionPage, QStringLiteral("动作图"));

    auto* right = new QTabWidget(splitter);
    aiView = new QPlainTextEdit(right);
    aiView->setReadOnly(true);
    aiView->setPlaceholderText(QStringLiteral("提示词与 AI 回复按轮次显示在这里"));
    right->addTab(aiView, QStringLiteral("AI"));
    logView = new QPlainTextEdit(right);
    logView->setReadOnly(true);
    logView->setPlaceholderText(QStringLiteral("分析过程与错误信息"));
    right->addTab(logView, QStringLiteral("日志"));
    // Extra width is shared 3 to 2 between graphs and text: of 500 spare pixels the left side gets
    // 300 and the right side 200.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    statusLabel = new QLabel(QStringLiteral("请先选择程序代码文件"), this);
    layout->addWidget(statusLabel);

    connect(statePreview, &MermaidPreviewWidget::renderError, this,
            [this](const QString& message) { logView->appendPlainText(QStringLiteral("【状态机图渲染失败】") + message); });
    connect(actionPreview, &MermaidPreviewWidget::renderError, this,
            [this](const QString& message) { logView->appendPlainText(QStringLiteral("【动作图渲染失败】") + message); });
}

void machine_graph_dialog::setStatus(const QString& text) { statusLabel->setText(text); }

QList<MgSourceNode> machine_graph_dialog::collectNodes()
{
    // The programs as the user sees them, also what an open edit dialog has
    // not written back yet.
    const std::shared_ptr<Scene> current = scene.lock();
    // The scene may be gone by now, and then a null pointer is passed on below. While it exists,
    // the shared pointer keeps it alive until this method returns. Pending edits must be committed
    // before the sources are read, or the analysis would work on older text.
    if (current)
        current->commitPendingEdits();
    return machineGraphSources(current.get());
}

void machine_graph_dialog::showStateDiagram(const QString& text)
{
    // This copy is what onExportGraphs writes, so the exported state diagram is the one last sent
    // to the preview.
    shownStateDiagram = text;
    statePreview->updateStateDiagramCode(text);
}

void machine_graph_dialog::showActionFlows(const QMap<QString, QString>& flows)
{
    // The map has to be stored before the list is touched, because selecting a row calls
    // onStateSelected, which looks its text up here. With no flows the list ends up empty and the
    // preview keeps its last picture.
    actionFlows = flows;
    actionList->clear();
    actionList->addItems(flows.keys());
    if (flows.isEmpty())
        return;
    // QMap keeps its keys sorted, so row 0 and flows.first() are the same entry: keys B and A give
    // the rows A, B and the flow of A. Selecting the row already runs onStateSelected, which skips
    // an empty text; the two lines below set the preview in that case as well.
    actionList->setCurrentRow(0);
    shownActionFlow = flows.first();
    actionPreview->updateMermaidCode(shownActionFlow);
}

void machine_graph_dialog::showPlaceholderGraphs()
{
    logView->appendPlainText(QStringLiteral("【自检】开始渲染占位图"));
    showStateDiagram(kPlaceholderState);
    logView->appendPlainText(QStringLiteral("【自检】状态机图已送出，%1 字符").arg(shownStateDiagram.size()));
    shownActionFlow = kPlaceholderFlow;
    actionPreview->updateMermaidCode(shownActionFlow);
    logView->appendPlainText(QStringLiteral("【自检】动作图已送出，%1 字符").arg(shownActionFlow.size()));
    actionList->clear();
    // These names only fill the list. Unless actionFlows has an entry of the same name, choosing
    // one finds no text and onStateSelected leaves the preview alone.
    actionList->addItems({QStringLiteral("占位状态A"), QStringLiteral("占位状态B")});
}

void machine_graph_dialog::updatePromptButtons()
{
    const int stage = pipeline.stage();
    // A prompt alone is not enough: the pipeline keeps its last prompt after finishing, so the
    // stage has to be checked too.
    const bool open = !pipeline.prompt().isEmpty() && stage != MachineGraphPipeline::Finished;
    exportPromptButton->setEnabled(open);
    validateButton->setEnabled(open);
    // One pair of buttons serves both answers, and the captions follow the stage. In the other
    // stages the last captions stay, so after the labels are applied the disabled buttons still
    // name the labels.
    if (stage == MachineGraphPipeline::AwaitingStates) {
        exportPromptButton->setText(QStringLiteral("导出形态提示词"));
        validateButton->setText(QStringLiteral("校验形态清单"));
    } else if (stage == MachineGraphPipeline::AwaitingLabels) {
        exportPromptButton->setText(QStringLiteral("导出边标签提示词"));
        validateButton->setText(QStringLiteral("应用边标签"));
    }
}

void machine_graph_dialog::onAnalyze()
{
    const QList<MgSourceNode> nodes = collectNodes();
    if (nodes.isEmpty()) {
        dialogs.get().warning(this, QStringLiteral("提示"), QStringLiteral("场景里没有节点程序代码。"));
        return;
    }
    Output out(*this);
    const int segments = pipeline.analyze(nodes, out);
    // Has to follow analyze(), which sets the stage and the prompt that this call reads.
    updatePromptButtons();
    showPlaceholderGraphs();
    exportGraphsButton->setEnabled(true);
    setStatus(QStringLiteral("阶段一完成：%1 段已切好（占位图不变）").arg(segments));
}

void machine_graph_dialog::onExportPrompt()
{
    const QString prompt = pipeline.prompt();
    if (prompt.isEmpty()) {
        dialogs.get().warning(this, QStringLiteral("提示"), QStringLiteral("还没有提示词，请先「开始分析」。"));
        return;
    }
    const QString path = dialogs.get().getSaveFileName(this, QStringLiteral("保存提示词"), QStringLiteral("划状态提示词.txt"),
                                                       QStringLiteral("文本文件 (*.txt)"));
    // An empty path means the user cancelled, which is no error and needs no message.
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    const QByteArray bytes = prompt.toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an existing file as it was. The length is compared in UTF-8 bytes; a Chinese
    // character usually takes three, so the character count would not match.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        dialogs.get().warning(this, QStringLiteral("错误"), QStringLiteral("无法写入文件：\n") + path);
        return;
    }
    setStatus(QStringLiteral("提示词已导出：") + path);
}

// Loads an answer file for whichever stage is open; the pipeline decides whether it is read as
// states or as labels. After a rejection the stage is unchanged, so the user can correct the file
// and load it again.
void machine_graph_dialog::onValidateStates()
{
    if (pipeline.prompt().isEmpty()) {
        dialogs.get().warning(this, QStringLiteral("提示"), QStringLiteral("请先「开始分析」。"));
        return;
    }
    const QString path = dialogs.get().getOpenFileName(this, QStringLiteral("选择 AI 回复 JSON"), QString(),
                                                       QStringLiteral("JSON (*.json *.txt);;所有文件 (*.*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        dialogs.get().warning(this, QStringLiteral("错误"), QStringLiteral("无法读取：\n") + path);
        return;
    }
    const QString answer = QString::fromUtf8(file.readAll());
    file.close();

    Output out(*this);
    const auto outcome = pipeline.loadAnswer(answer, collectNodes(), out);
    // Reachable although finishing normally disables the button: the one-click run restores the
    // button's earlier state, so it can be enabled while the pipeline has already finished.
    if (outcome == MachineGraphPipeline::AnswerOutcome::AlreadyFinished) {
        dialogs.get().information(this, QStringLiteral("提示"), QStringLiteral("已经完成了。要重来请重新选文件。"));
        return;
    }
    updatePromptButtons();
}

void machine_graph_dialog::onStateSelected()
{
    const QListWidgetItem* item = actionList->currentItem();
    if (!item)
        return;
    const QString text = actionFlows.value(item->text());
    if (text.isEmpty())
        return;
    shownActionFlow = text;
    actionPreview->updateMermaidCode(shownActionFlow);
    // Lines are counted as newline characters, so a text of four lines that ends with a newline
    // gives 4. Both values are passed to one arg() call, so a "%2" inside a state name is not
    // taken for a placeholder.
    setStatus(QStringLiteral("动作图：%1（%2 行）").arg(item->text(), QString::number(text.count(QLatin1Char('\n')))));
}

void machine_graph_dialog::onExportGraphs()
{
    if (shownStateDiagram.isEmpty()) {
        dialogs.get().warning(this, QStringLiteral("提示"), QStringLiteral("还没有可导出的图。"));
        return;
    }
    const QString folder = dialogs.get().getExistingDirectory(this, QStringLiteral("选择导出目录"),
                                                                QCoreApplication::applicationDirPath());
    if (folder.isEmpty())
        return;
    // Into a folder the user picked: nothing already there is removed.
    const GraphWriteReport report = MachineGraphFiles::write(folder, QStringLiteral("状态机图.mmd"), shownStateDiagram, actionFlows);
    // A failed file does not end the export. Each failure gets its own warning, and the status
    // line then counts only what was written.
    for (const QString& failure : report.failures)
        dialogs.get().warning(this, QStringLiteral("错误"), failure);
    // The folder is filled in last, so a percent sign followed by digits in its path cannot
    // swallow one of the numbers.
    setStatus(QStringLiteral("已导出：状态机图 %1 张 + 动作图 %2 张 → %3")
                  .arg(report.stateDiagramWritten ? 1 : 0)
                  .arg(report.actionFiles.size())
                  .arg(folder));
}

// Serves as the pipeline's Asker during a one-click run and returns only when the request is over.
// Both prompt and reply go to the AI view, also after a failure, so that each round can be read
// there.
QString machine_graph_dialog::callAI(const QString& prompt, const QString& tag)
{
    // Let the "请求中…" line and the status show before the wait.
    QCoreApplication::processEvents();
    // Checked after processEvents(), because the user may have closed the window in that moment.
    // No request is sent then, and the empty reply makes the pipeline leave its retry loop.
    const MachineGraphChat::Outcome outcome =
        closeAfterRun || !pendingChat ? MachineGraphChat::Outcome{} : pendingChat->ask(prompt, tag);
    if (!outcome.failure.isEmpty())
        logView->appendPlainText(outcome.failure);
    aiView->appendPlainText(QStringLiteral("──────── ") + tag + QStringLiteral(" · 提示词 ────────"));
    aiView->appendPlainText(prompt);
    aiView->appendPlainText(QStringLiteral("──────── ") + tag + QStringLiteral(" · AI 回复 ────────"));
    aiView->appendPlainText(outcome.reply.isEmpty() ? QStringLiteral("（空）") : outcome.reply);
    aiView->appendPlainText(QString());
    return outcome.reply;
}

void machine_graph_dialog::setRunning(bool on)
{
    running = on;
    // While the run waits in its event loop no other command may rewrite
    // what it works on.
    analyzeButton->setEnabled(!on);
    autoRunButton->setEnabled(!on);
    // Only switching on touches these three. Switching off leaves them disabled, and onAutoRun
    // puts back the states it saved.
    if (on) {
        exportGraphsButton->setEnabled(false);
        exportPromptButton->setEnabled(false);
        validateButton->setEnabled(false);
    }
}

// Checks everything that can fail early, such as nodes, key and endpoint, before it clears the
// logs or disables a button, so a refused start leaves the previous results on screen.
void machine_graph_dialog::onAutoRun()
{
    if (running)
        return;
    const QList<MgSourceNode> nodes = collectNodes();
    if (nodes.isEmpty()) {
        dialogs.get().warning(this, QStringLiteral("提示"), QStringLiteral("场景里没有节点程序代码。"));
        setStatus(QStringLiteral("场景为空"));
        return;
    }
    const MachineGraphChat::Settings settings = MachineGraphChat::settingsOf(aiManager.data());
    if (settings.apiKey.isEmpty()) {
        logView->appendPlainText(QStringLiteral("没有配置 AI 的 API Key（与 AI 精简窗口共用配置）。"));
        setStatus(QStringLiteral("未配置 API Key"));
        return;
    }
    MachineGraphChat chat(settings, requestTimeoutMs);
    if (const QString problem = chat.endpointProblem(); !problem.isEmpty()) {
        logView->appendPlainText(problem);
        setStatus(QStringLiteral("API 端点不安全"));
        return;
    }

    // The run leaves the manual pipeline's buttons as it found them.
    const bool exportWasOn = exportGraphsButton->isEnabled();
    const bool promptWasOn = exportPromptButton->isEnabled();
    const bool validateWasOn = validateButton->isEnabled();
    // The three button states above must be read first, since this call disables those buttons.
    setRunning(true);
    logView->clear();
    aiView->clear();
    // Lets callAI and closeEvent reach the chat, which lives on this stack frame. It is reset
    // right after the run so that no pointer to the dead object remains.
    pendingChat = &chat;
    Output out(*this);
    pipeline.autoRun(
        nodes, [this](const QString& prompt, const QString& tag) { return callAI(prompt, tag); }, out);
    pendingChat = nullptr;
    setRunning(false);
    exportGraphsButton->setEnabled(exportWasOn);
    exportPromptButton->setEnabled(promptWasOn);
    validateButton->setEnabled(validateWasOn);
    // running is false by now, so this close() passes closeEvent instead of being put off again.
    if (closeAfterRun)
        close();
}

void machine_graph_dialog::closeEvent(QCloseEvent* event)
{
    // The run still stands on this object: end its request, let it finish
    // and close then.
    if (running) {
        closeAfterRun = true;
        // Ending the request lets the waiting callAI return, so the window need not wait for the
        // full timeout.
        if (pendingChat)
            pendingChat->abort();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
