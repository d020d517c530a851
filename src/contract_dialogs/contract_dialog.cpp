/*
 * Drives a dialog with three tabs: one turns the variable table and the scene's programs into a
 * signal document, one builds a flow document with the assistant's help, and the recipe tab shows
 * a notice. The flow tab goes from a source file to candidate evidence, then through three
 * questions to a merged document that can be validated and saved. Each step leaves its result in
 * members the next one reads, while flowStep and busy decide which buttons work. Questions go
 * through callAI, during which the dialog may be destroyed, so an empty reply must end the caller
 * before it touches a member.
 */
#include "contract_dialogs/contract_dialog.h"

#include "assistant/ai_chat_manager.h"
#include "assistant/chat_completion_request.h"
#include "contract_dialogs/action_flow.h"
#include "contract_dialogs/flow_validation.h"
#include "contract_dialogs/state_partition.h"
#include "contract_dialogs/transition_selection.h"
#include "contract_dialogs/contract_json.h"
#include "contracts/machine_contract_generator.h"
#include "contracts/signal_contract_generator.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_model/node_content.h"
#include "variables/typed_variable_manager.h"
#include "variables/variable_entry.h"
#include "language/program_text_lines.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Counts answers, not retries: one first answer and at most two corrected ones. In Q3 the count
// starts again for each state. The failure messages spell out the 3 in their text, so they have to
// change together with this value.
constexpr int kMaxRounds = 3;

QString indentedJson(const QJsonObject& object)
{
    // QJsonDocument::toJson gives UTF-8 bytes, so any other decoding would garble the Chinese
    // names in the panes and in the evidence sent with Q1.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// The pane belongs to its Qt parent, so callers keep a plain pointer and never delete it. Being
// read-only matters beyond looks for signalOutputEdit: its text is read back as data by saving and
// by Q3.
QPlainTextEdit* readOnlyPane(QWidget* parent, const QString& placeholder, const char* objectName)
{
    auto* pane = new QPlainTextEdit(parent);
    pane->setReadOnly(true);
    pane->setPlaceholderText(placeholder);
    pane->setObjectName(QLatin1String(objectName));
    return pane;
}

QPushButton* button(QWidget* parent, const QString& text, const char* objectName)
{
    auto* result = new QPushButton(text, parent);
    result->setObjectName(QLatin1String(objectName));
    return result;
}

} // namespace

// The parameter `scene` hides the member of the same name and is empty once moved from, so code
// added to this body must write this->scene. buildUi has to run first, because the two calls after
// it write to a pane and to buttons it creates.
contract_dialog::contract_dialog(std::shared_ptr<Scene> scene, AIChatManager* chatManager, QWidget* parent)
    : QDialog(parent), scene(std::move(scene)), chatManager(chatManager)
{
    setWindowTitle(QStringLiteral("需求补充文档"));
    window_size::resizeWithinScreen(this, {1360, 880});
    window_size::setMinimumWithinScreen(this, {1080, 720});
    buildUi();
    // Gathers programText, which onExportSignal later uses without collecting it anew.
    refreshSignalInput();
    // Step 1 leaves only the candidate button working; merging, validating and saving wait for
    // their inputs.
    setFlowStepEnabled(1);
    // Closing while the assistant is asked ends the wait at once.
    connect(this, &QDialog::finished, this, [this] { request.abort(); });
}

contract_dialog::~contract_dialog()
{
    // A dialog can be destroyed without emitting finished, for instance together with its parent,
    // so a running request is ended here as well.
    request.abort();
}

void contract_dialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    // The message boxes and file pickers below are reached through userDialogs.get(), so a
    // replacement set here takes over both.
    userDialogs.set(std::move(dialogs));
}

// Only widgets that later code reads or changes are kept in members; the rest live on through
// their Qt parents. The flow buttons start out enabled here and get their real state from
// setFlowStepEnabled in the constructor.
void contract_dialog::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);
    statusLabel = new QLabel(QStringLiteral("就绪"), this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    layout->addWidget(statusLabel);

    // 信号段
    auto* signalTab = new QWidget(tabs);
    auto* signalLayout = new QVBoxLayout(signalTab);
    signalLayout->addWidget(new QLabel(QStringLiteral("输入："), signalTab));
    signalInputEdit = readOnlyPane(signalTab, QStringLiteral("输入：变量表 + 当前编辑器程序代码"), "signalInputEdit");
    signalLayout->addWidget(signalInputEdit, 1);
    signalLayout->addWidget(new QLabel(QStringLiteral("输出："), signalTab));
    signalOutputEdit = readOnlyPane(signalTab, QString(), "signalOutputEdit");
    signalLayout->addWidget(signalOutputEdit, 1);
    auto* signalRow = new QHBoxLayout;
    auto* exportSignal = button(signalTab, QStringLiteral("生成信号段"), "exportSignalButton");
    saveSignalButton = button(signalTab, QStringLiteral("保存文件"), "saveSignalButton");
    signalRow->addWidget(exportSignal);
    signalRow->addWidget(saveSignalButton);
    signalRow->addStretch();
    signalLayout->addLayout(signalRow);
    tabs->addTab(signalTab, QStringLiteral("信号段"));
    connect(exportSignal, &QPushButton::clicked, this, &contract_dialog::onExportSignal);
    connect(saveSignalButton, &QPushButton::clicked, this, &contract_dialog::onSaveSignal);

    // 流程段
    auto* flowTab = new QWidget(tabs);
    auto* flowLayout = new QVBoxLayout(flowTab);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("源代码:"), flowTab));
    sourcePathEdit = new QLineEdit(flowTab);
    sourcePathEdit->setObjectName(QStringLiteral("sourcePathEdit"));
    sourcePathEdit->setPlaceholderText(QStringLiteral("选择源代码.txt（Mermaid 源码）..."));
    pathRow->addWidget(sourcePathEdit, 1);
    auto* browse = button(flowTab, QStringLiteral("浏览"), "browseButton");
    pathRow->addWidget(browse);
    flowLayout->addLayout(pathRow);
    connect(browse, &QPushButton::clicked, this, &contract_dialog::onChooseFlowFile);

    auto* stepRow = new QHBoxLayout;
    candidateButton = button(flowTab, QStringLiteral("① 导出候选证据"), "candidateButton");
    mergeButton = button(flowTab, QStringLiteral("② AI 归并状态机"), "mergeButton");
    validateButton = button(flowTab, QStringLiteral("③ 校验状态机"), "validateButton");
    saveFlowButton = button(flowTab, QStringLiteral("④ 保存流程段"), "saveFlowButton");
    for (QPushButton* step : {candidateButton, mergeButton, validateButton, saveFlowButton})
        stepRow->addWidget(step);
    stepRow->addStretch();
    flowLayout->addLayout(stepRow);
    connect(candidateButton, &QPushButton::clicked, this, &contract_dialog::onExportCandidate);
    connect(mergeButton, &QPushButton::clicked, this, &contract_dialog::onMergeStates);
    connect(validateButton, &QPushButton::clicked, this, &contract_dialog::onValidate);
    connect(saveFlowButton, &QPushButton::clicked, this, &contract_dialog::onSaveFlow);

    auto* splitter = new QSplitter(Qt::Horizontal, flowTab);
    splitter->setObjectName(QStringLiteral("flowSplitter"));
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("候选证据："), left));
    candidateEdit = readOnlyPane(left, QStringLiteral("候选证据（threads/flags/transitions）"), "candidateEdit");
    leftLayout->addWidget(candidateEdit, 1);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("对话（程序提问 → AI 回复原文）："), right));
    dialogueEdit = readOnlyPane(right, QStringLiteral("对话（程序提问 → AI 回复原文），实时显示"), "dialogueEdit");
    // Stretch 3 against 1 and 1 for the two panes below: of the height the panes share, the
    // dialogue gets about three fifths.
    rightLayout->addWidget(dialogueEdit, 3);
    rightLayout->addWidget(new QLabel(QStringLiteral("状态机："), right));
    stateMachineEdit = readOnlyPane(right, QStringLiteral("AI 归并后的状态机"), "stateMachineEdit");
    rightLayout->addWidget(stateMachineEdit, 1);
    rightLayout->addWidget(new QLabel(QStringLiteral("校验报告："), right));
    reportEdit = readOnlyPane(right, QStringLiteral("R1~R4 校验报告"), "reportEdit");
    rightLayout->addWidget(reportEdit, 1);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Index 0 is the left side and 1 the right, following the order of the addWidget calls. Equal
    // factors share out later changes in width evenly.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // QSplitter scales these figures to the width it really has, so they act as a ratio: the right
    // side starts with about 7/11 of the space, as far as minimum sizes allow.
    splitter->setSizes({400, 700});
    flowLayout->addWidget(splitter, 1);
    tabs->addTab(flowTab, QStringLiteral("流程段"));

    // 配方段
    auto* recipeTab = new QWidget(tabs);
    auto* recipeLayout = new QVBoxLayout(recipeTab);
    auto* exportRecipe = button(recipeTab, QStringLiteral("导出配方段 JSON"), "exportRecipeButton");
    recipeLayout->addWidget(exportRecipe);
    recipeEdit = readOnlyPane(recipeTab, QString(), "recipeEdit");
    recipeLayout->addWidget(recipeEdit);
    tabs->addTab(recipeTab, QStringLiteral("配方段"));
    connect(exportRecipe, &QPushButton::clicked, this, &contract_dialog::onExportRecipe);
    // These are the buttons setBusy switches as a group. The four step buttons are left out
    // because they also depend on flowStep. A new command button outside the steps has to be added
    // here, or it stays clickable while the assistant is being asked.
    commandButtons = {exportSignal, saveSignalButton, browse, exportRecipe};
}

void contract_dialog::refreshSignalInput()
{
    // Starting from empty lets the method run again without doubling the programs; with no scene
    // the text stays empty and onExportSignal refuses to generate.
    programText.clear();
    if (scene) {
        // The programs as the user sees them, also what an open edit dialog
        // has not written back yet.
        scene->commitPendingEdits();
        for (const std::shared_ptr<Node>& node : scene->getNodes()) {
            const QString code = node->content().programCode();
            // Nodes with blank code are skipped, but the code of the others is added untrimmed.
            // The line break added after each one keeps the last line of a program from running
            // into the first line of the next.
            if (!code.trimmed().isEmpty())
                programText += code + QLatin1Char('\n');
        }
    }
    // This text is for display only: the generator gets the variables and programText directly, so
    // changing the layout here does not alter the signal document.
    QString input = QStringLiteral("==== 变量表 ====\n");
    for (const VariableEntry* variable : TypedVariableManager::getInstance()->getAllVariables()) {
        input += variable->name;
        // A blank alias leaves out the brackets altogether. A variable named A with the alias "
        // pump " gives "A  (pump)" followed by its type code in square brackets.
        if (!variable->alias.trimmed().isEmpty())
            input += QStringLiteral("  (%1)").arg(variable->alias.trimmed());
        input += QStringLiteral("  [%1]\n").arg(variable->typeCode);
    }
    input += QStringLiteral("\n==== 当前编辑器程序代码 ====\n") + programText;
    signalInputEdit->setPlainText(input);
}

// Step 1 allows exporting candidates, 2 adds merging, 3 adds validating and saving. The step is
// stored even while busy, so that setBusy(false) can bring back the right buttons. Going back from
// 3 to 2, as a new candidate export does, turns validating and saving off until the next merge
// completes.
void contract_dialog::setFlowStepEnabled(int step)
{
    flowStep = step;
    candidateButton->setEnabled(!busy && step > 0);
    mergeButton->setEnabled(!busy && step > 1);
    validateButton->setEnabled(!busy && step > 2);
    saveFlowButton->setEnabled(!busy && step > 2);
}

void contract_dialog::setBusy(bool value)
{
    busy = value;
    for (QPushButton* command : commandButtons)
        command->setEnabled(!busy);
    // Passing the stored step again leaves it unchanged and only recomputes the four buttons with
    // the new busy value.
    setFlowStepEnabled(flowStep);
}

// Sends the messages and returns the answer's text. An empty result covers several cases: no chat
// manager, an aborted request, a destroyed dialog or an answer without text. Callers can't tell
// them apart and must simply stop, since in one of them `this` no longer exists.
QString contract_dialog::callAI(const QJsonArray& messages)
{
    if (!chatManager)
        return QString();
    QPointer<contract_dialog> alive(this);
    // Remembers the caller's state, because the merge and the validation are already busy when
    // they get here. Clearing the flag outright would enable the buttons between two questions of
    // the same run.
    const bool wasBusy = busy;
    setBusy(true);
    const ContractRequest::Outcome outcome = request.send(ContractRequest::settingsOf(chatManager), messages);
    // Until this test has passed, only locals may be used: outcome and alive outlive the dialog,
    // members do not. After an abort busy stays set, and onMergeStates and onValidate clear it if
    // the dialog still exists.
    if (outcome.aborted || !alive)
        return QString();
    setBusy(wasBusy);
    // An empty title means there is nothing to report. The box comes after busy is restored, and
    // the text is returned either way.
    if (!outcome.boxTitle.isEmpty())
        userDialogs.get().warning(this, outcome.boxTitle, outcome.boxText);
    return outcome.text;
}

void contract_dialog::onChooseFlowFile()
{
    const QString path = userDialogs.get().getOpenFileName(this, QStringLiteral("选择源代码.txt"),
                                                           QCoreApplication::applicationDirPath(),
                                                           QStringLiteral("文本文件 (*.txt);;所有文件 (*.*)"));
    // An empty path means the picker was cancelled; the path entered before is then kept.
    if (!path.isEmpty())
        sourcePathEdit->setText(path);
}

void contract_dialog::onExportSignal()
{
    if (programText.trimmed().isEmpty()) {
        userDialogs.get().warning(this, QStringLiteral("错误"), QStringLiteral("无程序可生成。"));
        return;
    }
    signal_contract_generator generator;
    const QJsonObject document = generator.generate(TypedVariableManager::getInstance()->getAllVariables(), programText);
    // The generated document is kept nowhere but in this pane. Saving and the signal check of Q3
    // read it from here, so generating again also changes what the next merge checks against.
    signalOutputEdit->setPlainText(indentedJson(document));
    statusLabel->setText(QStringLiteral("信号段：已生成（可点\"保存文件\"落盘）"));
}

// Returns true only after the bytes were written. Cancelling and failing both give false, but only
// a failure shows a box. `path` must not be null: it receives the chosen name, which callers put
// in their status line.
bool contract_dialog::saveText(const QString& title, const QString& proposed, const QByteArray& bytes, QString* path)
{
    *path = userDialogs.get().getSaveFileName(this, title, proposed, QStringLiteral("JSON (*.json)"));
    if (path->isEmpty())
        return false;
    QFile file(*path);
    // The write is tried only if opening worked, and a short count is treated as a failure too.
    // Text mode turns line feeds into the platform's line ends, while the count still refers to
    // the bytes passed in.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) || file.write(bytes) != bytes.size()) {
        userDialogs.get().warning(this, QStringLiteral("错误"), QStringLiteral("无法写入文件。"));
        return false;
    }
    file.close();
    return true;
}

void contract_dialog::onSaveSignal()
{
    if (signalOutputEdit->toPlainText().trimmed().isEmpty()) {
        userDialogs.get().warning(this, QStringLiteral("提示"), QStringLiteral("请先生成信号段。"));
        return;
    }
    QString path;
    if (saveText(QStringLiteral("保存信号段"), QStringLiteral("信号段.json"), signalOutputEdit->toPlainText().toUtf8(), &path))
        statusLabel->setText(QStringLiteral("信号段：已保存 ") + path);
}

// Reads the source file as UTF-8 and builds the evidence on which the later steps rest. Each check
// returns before evidence is assigned, so a missing, unreadable or blank file leaves the earlier
// evidence and the current step as they were.
void contract_dialog::onExportCandidate()
{
    const QString path = sourcePathEdit->text().trimmed();
    if (path.isEmpty()) {
        userDialogs.get().warning(this, QStringLiteral("提示"), QStringLiteral("请先选择源代码.txt。"));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        userDialogs.get().warning(this, QStringLiteral("错误"), QStringLiteral("无法读取源代码文件。"));
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    if (text.trimmed().isEmpty()) {
        userDialogs.get().warning(this, QStringLiteral("错误"), QStringLiteral("源代码文件为空。"));
        return;
    }
    machine_contract_generator generator;
    evidence = generator.buildCandidateEvidence(splitProgramLines(text));
    candidateEdit->setPlainText(indentedJson(evidence));
    statusLabel->setText(QStringLiteral("流程段：①候选已生成，可进行 AI 归并"));
    // Also takes a dialog that was already at step 3 back to 2, so a document merged from the
    // earlier evidence can no longer be validated or saved with the buttons.
    setFlowStepEnabled(2);
}

void contract_dialog::appendDialogue(const QString& text)
{
    dialogueEdit->appendPlainText(text);
}

// Checks what can be known beforehand, then asks the three questions in a row. Evidence, key and
// signals are tested before the dialogue pane is cleared, so a refused start keeps the previous
// conversation on view.
void contract_dialog::onMergeStates()
{
    if (evidence.isEmpty()) {
        userDialogs.get().warning(this, QStringLiteral("提示"), QStringLiteral("请先生成候选证据。"));
        return;
    }
    if (!ContractRequest::hasKey(chatManager)) {
        userDialogs.get().warning(this, QStringLiteral("提示"), QStringLiteral("未配置 API Key，无法调用 AI。"));
        return;
    }
    // The action-flow questions check every signal against the signal
    // segment: without one the whole dialogue would be spent for nothing.
    if (!ActionSignals::of(signalOutputEdit->toPlainText()).hasAny()) {
        userDialogs.get().warning(this, QStringLiteral("提示"),
                                  QStringLiteral("请先生成信号段：Q3 要按 signal_id 校验动作里引用的信号。"));
        return;
    }
    dialogueEdit->clear();
    // Built once from the evidence and shared by all three questions, so their checks work on the
    // same tables.
    const SegmentTables tables = SegmentTables::of(evidence);
    QPointer<contract_dialog> alive(this);
    // Busy for the whole run, which also disables the candidate button and so keeps the evidence
    // from being replaced between two questions.
    setBusy(true);
    // The order is fixed: Q1 fills acceptedStates, initialStateName, stateLines and mergeMessages
    // for Q2, and Q3 goes through the same accepted states. The && stops at the first failure,
    // which matters because that failure may mean the dialog is gone.
    const bool done = askStatePartition(tables) && askTransitions(tables) && askActionFlows(tables);
    if (!alive)
        return;
    setBusy(false);
    if (!done)
        return;
    stateMachineEdit->setPlainText(indentedJson(flowDocument));
    statusLabel->setText(QStringLiteral("流程段：②状态与初始状态已确认（Q1/Q2 完成），可继续逐问跳转/动作流程"));
    setFlowStepEnabled(3);
}

// Asks Q1 until an answer passes the check or the rounds run out. The whole conversation is sent
// each time, and the reason for a rejection becomes the next user message. If the second answer is
// accepted, mergeMessages holds five messages: system, evidence, answer, correction, answer. Q2
// continues from there.
bool contract_dialog::askStatePartition(const SegmentTables& tables)
{
    const QString prompt = state_partition::prompt();
    QString reason;
    for (int round = 1; round <= kMaxRounds; ++round) {
        if (round == 1) {
            // Round 1 assigns a new array instead of appending, so nothing from an earlier merge
            // gets into this conversation.
            mergeMessages = QJsonArray{chat_completion::message(QStringLiteral("system"), prompt),
                                       chat_completion::message(QStringLiteral("user"),
                                                                QStringLiteral("候选证据：\n") + indentedJson(evidence))};
        } else {
            mergeMessages.append(chat_completion::message(
                QStringLiteral("user"),
                QStringLiteral("上一次回答未通过校验：%1\n请只针对这个问题修正，重新输出完整的 JSON 对象，不要解释。").arg(reason)));
        }
        appendDialogue(QStringLiteral("\n\n════════ 第 %1 轮 ════════").arg(round));
        if (!reason.isEmpty())
            appendDialogue(QStringLiteral("── 上一轮未通过的原因 ──\n") + reason);
        if (round == 1)
            appendDialogue(QStringLiteral("═══ Q1 程序提问 ═══\n") + prompt +
                           QStringLiteral("\n（候选证据全文见左侧“候选证据”框，此处不重复）"));
        statusLabel->setText(QStringLiteral("流程段：②Q1 正在分析设备状态..."));
        const QString reply = callAI(mergeMessages);
        if (reply.isEmpty())
            return false;   // the dialog may be gone: touch nothing
        appendDialogue(QStringLiteral("\n── AI 回复原文 ──\n") + reply);
        // Recorded before the check, so that a rejected answer stands in the conversation ahead of
        // the correction that refers to it.
        mergeMessages.append(chat_completion::message(QStringLiteral("assistant"), reply));
        const state_partition::Verdict verdict = state_partition::check(reply, evidence, tables);
        if (!verdict.accepted) {
            reason = verdict.reason;
            continue;
        }
        // Replaces the document of any earlier merge; transitions, behaviours and action flows are
        // then inserted into this new one by Q2 and Q3.
        flowDocument = state_partition::skeleton(verdict.states, evidence);
        // The states are taken back from the document, not from the verdict, so Q2 and Q3 work
        // with the same records that the document contains.
        acceptedStates = flowDocument.value(QStringLiteral("states")).toArray();
        stateLines = state_partition::stateLines(acceptedStates);
        // The answer gives the initial state by name while the document needs its id. A name that
        // is not in the list ends the merge at once, without another round.
        const QString initialStateId = state_partition::stateIdNamed(acceptedStates, verdict.initialStateName);
        if (initialStateId.isEmpty()) {
            userDialogs.get().warning(this, QStringLiteral("初始状态无法填写"),
                                      QStringLiteral("Q1 指名的上电初始状态“%1”在状态列表里找不到，无法填写 initial_state_id。")
                                          .arg(verdict.initialStateName));
            return false;
        }
        flowDocument.insert(QStringLiteral("initial_state_id"), initialStateId);
        initialStateName = verdict.initialStateName;
        appendDialogue(QStringLiteral("\n═══ 初始状态（字段2）═══\ninitial_state_id = %1（%2，由 AI 读程序指出，程序校验存在性）")
                           .arg(initialStateId, verdict.initialStateName));
        return true;
    }
    userDialogs.get().warning(this, QStringLiteral("Q1 失败"),
                              QStringLiteral("Q1 经 3 轮仍未得到合法的状态划分，请检查候选证据后重试。"));
    return false;
}

// Continues the Q1 conversation with a pool of candidate transitions from which the assistant
// picks. The picks are kept inside `selection`, so reading an answer and completing the result
// must use the same object.
bool contract_dialog::askTransitions(const SegmentTables& tables)
{
    TransitionSelection selection(acceptedStates, initialStateName, evidence, tables);
    appendDialogue(QStringLiteral("\n═══ Q2 候选跳转池（%1 条）═══\n").arg(selection.candidates().size()) +
                   selection.poolLines().join(QLatin1Char('\n')));
    const QString question = selection.prompt(stateLines);
    mergeMessages.append(chat_completion::message(QStringLiteral("user"), question));
    appendDialogue(QStringLiteral("\n═══ Q2 程序提问 ═══\n") + question);
    statusLabel->setText(QStringLiteral("流程段：Q2 正在筛选候选跳转..."));
    // The loop has no condition of its own: it ends by an empty reply, an accepted answer or the
    // third rejection. An empty reason is the sign of acceptance.
    for (int round = 1;; ++round) {
        const QString reply = callAI(mergeMessages);
        if (reply.isEmpty())
            return false;
        mergeMessages.append(chat_completion::message(QStringLiteral("assistant"), reply));
        appendDialogue(QStringLiteral("\n\n════════ Q2 第 %1 轮 ════════").arg(round));
        appendDialogue(QStringLiteral("── AI 回复原文 ──\n") + reply);
        const QString reason = selection.readKeepAnswer(reply);
        if (reason.isEmpty())
            break;
        appendDialogue(QStringLiteral("── 本轮未通过的原因 ──\n") + reason);
        // Tested before the correction is appended, so no further question is prepared after the
        // last rejection.
        if (round == kMaxRounds) {
            userDialogs.get().warning(this, QStringLiteral("Q2 失败"),
                                      QStringLiteral("Q2 经 3 轮仍未得到合法的勾选结果，请检查候选证据。"));
            return false;
        }
        mergeMessages.append(
            chat_completion::message(QStringLiteral("user"), reason + QStringLiteral("\n请重新输出 {\"keep\":[...]}。")));
    }
    QStringList log;
    // Reached only after readKeepAnswer has accepted an answer. The call returns the final
    // transitions and fills the log lines shown below.
    const QJsonArray transitions = selection.complete(&log);
    for (const QString& line : log)
        appendDialogue(line);
    flowDocument.insert(QStringLiteral("transitions"), transitions);
    return true;
}

// Asks about one state at a time, each in a conversation of its own that starts with its own
// prompt, not with the messages of Q1 and Q2. Results gather in a local assembly and enter the
// document only when every state has passed, so a failure at the third of five states inserts no
// behaviours or flows.
bool contract_dialog::askActionFlows(const SegmentTables& tables)
{
    const ActionSignals signalTable = ActionSignals::of(signalOutputEdit->toPlainText());
    if (!signalTable.hasAny()) {
        userDialogs.get().warning(this, QStringLiteral("提示"),
                                  QStringLiteral("请先生成信号段：Q3 要按 signal_id 校验动作里引用的信号。"));
        return false;
    }
    action_flow::Assembly assembly;
    const int count = acceptedStates.size();
    for (int j = 0; j < count; ++j) {
        const QJsonObject state = acceptedStates.at(j).toObject();
        const QString name = state.value(QStringLiteral("name")).toString();
        const action_flow::StateBrief brief = action_flow::briefOf(state, tables, signalTable);
        // A state without actions costs no assistant call, but is still added, so that it has a
        // flow in the document. The assembly takes the 0-based j while the pane counts from 1: j =
        // 2 of five states shows as 3/5.
        if (!brief.hasActions) {
            assembly.addTrivial(j, state);
            appendDialogue(QStringLiteral("\n═══ Q3（%1/%2）状态“%3”：段里没有动作，程序直接产出 开始→结束 ═══").arg(j + 1).arg(count).arg(name));
            continue;
        }
        const QString prompt = action_flow::prompt(state, brief, signalTable);
        QJsonArray messages{chat_completion::message(QStringLiteral("system"), prompt),
                            chat_completion::message(QStringLiteral("user"),
                                                     QStringLiteral("按规则输出状态“%1”的动作流程 JSON。").arg(name))};
        // The name is filled in last, so a "%1" inside it is not taken for a placeholder, and the
        // prompt is joined with + for the same reason.
        appendDialogue(QStringLiteral("\n═══ Q3（%1/%2）状态“%3”程序提问 ═══\n").arg(j + 1).arg(count).arg(name) + prompt);
        statusLabel->setText(QStringLiteral("流程段：Q3 正在分析状态“%1”的动作流程...").arg(name));
        QString reply = callAI(messages);
        if (reply.isEmpty())
            return false;
        appendDialogue(QStringLiteral("\n── AI 回复原文 ──\n") + reply);
        // The first answer was fetched above, so each pass begins by judging a reply and fetches
        // the next one only after a rejection.
        for (int round = 1;; ++round) {
            bool ok = false;
            const QJsonDocument parsed = contract_json::parseAiJson(reply, &ok);
            action_flow::Checked checked;
            // A reply that can't be read as an object gets a reason of its own and so takes the
            // same path as a broken rule: shown, counted as a round and asked again.
            if (!ok || !parsed.isObject()) {
                checked.reasons.append(QStringLiteral("回复不是 JSON 对象"));
            } else {
                checked = action_flow::checkActionFlowAnswer(parsed.object(), state, signalTable, tables);
                if (!checked.debugLine.isEmpty())
                    appendDialogue(checked.debugLine);
            }
            if (checked.reasons.isEmpty()) {
                assembly.addAnswer(j, state, parsed.object());
                break;
            }
            // The separator puts a dash before every reason but the first, whose dash comes from
            // the text in front. Reasons A and B thus appear as "- A" and "- B" on two lines.
            const QString reasons = checked.reasons.join(QStringLiteral("\n- "));
            appendDialogue(QStringLiteral("\n── Q3 第 %1 轮未通过 ──\n- ").arg(round) + reasons);
            if (round == kMaxRounds) {
                userDialogs.get().warning(this, QStringLiteral("Q3 失败"),
                                          QStringLiteral("状态“%1”经 3 轮仍不合法，请检查候选证据。").arg(name));
                return false;
            }
            messages.append(chat_completion::message(
                QStringLiteral("user"), QStringLiteral("上一版流程有问题，请修正后重新输出同样的 JSON：\n- ") + reasons));
            reply = callAI(messages);
            if (reply.isEmpty())
                return false;
            // The counter only moves on at the next pass, hence round + 1: the reply fetched after
            // round 1 failed is labelled round 2.
            appendDialogue(QStringLiteral("\n── AI 回复原文（第 %1 轮）──\n").arg(round + 1) + reply);
        }
    }
    flowDocument.insert(QStringLiteral("behaviors"), assembly.behaviors());
    flowDocument.insert(QStringLiteral("action_flows"), assembly.flows());
    return true;
}

// Hands the merged document to flow_validation::run with two callbacks, one to ask the assistant
// and one to show a document in the pane. Either may be called when the dialog has gone, so each
// looks at `alive`, and the result is dropped in that case.
void contract_dialog::onValidate()
{
    if (evidence.isEmpty() || flowDocument.isEmpty()) {
        userDialogs.get().warning(this, QStringLiteral("提示"), QStringLiteral("请先生成候选并完成 AI 归并。"));
        return;
    }
    QPointer<contract_dialog> alive(this);
    bool closed = false;
    setBusy(true);
    const flow_validation::Result result = flow_validation::run(
        flowDocument, evidence,
        [this, &alive, &closed](const QJsonArray& messages) {
            // `alive` and `closed` belong to the stack frame of onValidate and are captured by
            // reference, so they can still be used after callAI when `this` can't.
            const QString answer = callAI(messages);
            closed = !alive;
            return answer;
        },
        [this, &alive](const QJsonObject& document) {
            if (alive)
                stateMachineEdit->setPlainText(indentedJson(document));
        });
    if (closed || !alive)
        return;
    setBusy(false);
    // The pane keeps the document as last shown, without the stamps.
    flowDocument = result.document;
    reportEdit->setPlainText(result.reportText);
    statusLabel->setText(result.status);
}

void contract_dialog::onSaveFlow()
{
    if (flowDocument.isEmpty()) {
        userDialogs.get().warning(this, QStringLiteral("提示"), QStringLiteral("请先完成 AI 归并并通过校验。"));
        return;
    }
    QString path;
    // Writes flowDocument itself, not the text of the pane. Step 3 enables validating and saving
    // together, so this is the merged document or, once onValidate has run, the one it returned.
    if (saveText(QStringLiteral("保存流程段"), QStringLiteral("流程段.json"),
                 QJsonDocument(flowDocument).toJson(QJsonDocument::Indented), &path))
        statusLabel->setText(QStringLiteral("流程段：已保存 ") + path);
}

void contract_dialog::onExportRecipe()
{
    userDialogs.get().information(this, QStringLiteral("提示"), QStringLiteral("配方段待开发。"));
    statusLabel->setText(QStringLiteral("配方段：待开发"));
}
