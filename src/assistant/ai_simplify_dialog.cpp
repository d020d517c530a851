/*
 * Sends an exported program to the chat service and turns the replies into a shorter flowchart. A
 * run takes its input from codeEdit, passes it through callAI once (levels 1 and 2) or once for a
 * plan and once per step (level 0), and leaves the result in simplifiedCode, which the export
 * writes out. callAI blocks its caller while events still run, so the dialog can be closed or
 * deleted in the middle of a run. Code after a request therefore tests a QPointer to the dialog
 * before it touches a member. Switching levels swaps the editors' texts and simplifiedCode through
 * levelResults.
 */
#include "assistant/ai_simplify_dialog.h"

#include "assistant/ai_chat_manager.h"
#include "assistant/chat_completion_request.h"
#include "assistant/dialog_chat_call.h"
#include "assistant/requirement_generation.h"
#include "assistant/simplify_prompts.h"
#include "assistant/simplify_workflow.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

// Shared by the open and the save dialog; the double semicolon separates the two filters.
const QString kFileFilter = QStringLiteral("文本文件 (*.txt);;所有文件 (*.*)");
// Goes into both editors' style sheets through %1, inside the braces of a rule, so it may hold
// declarations only and no selector.
const QString kCodeFont = QStringLiteral("font-family: 'Consolas', 'Microsoft YaHei', monospace; font-size: 12px;");

// The texts and colours that change with the level. The strings are UTF-8 literals and must pass
// through U() before Qt shows them; the colours are pasted into style sheets as they stand.
struct LevelLook {
    const char* title;
    const char* titleText;
    const char* titleBackground;
    const char* titleBorder;
    const char* button;
    const char* buttonNormal;
    const char* buttonHover;
    const char* buttonPressed;
    const char* description;
};
// The index is the level number that currentLevel() returns, so the order must stay the same as
// that of the level buttons: 0 初级, 1 中级, 2 高级.
const LevelLook kLevels[3] = {
    {"📄 程序代码（初级精简）", "#1565C0", "#E3F2FD", "#90CAF9", "🚀 开始初级精简", "#1976D2", "#1565C0", "#0D47A1",
     "初级：把线程内的单循环合并成功能节点。"},
    {"📄 程序代码（中级精简）", "#E65100", "#FFF3E0", "#FFCC80", "🚀 开始中级精简", "#F57C00", "#EF6C00", "#E65100",
     "中级：把跨节点的循环连接合并成功能节点。"},
    {"📄 程序代码（高级精简）", "#4A148C", "#F3E5F5", "#CE93D8", "🚀 开始高级精简", "#7B1FA2", "#8E24AA", "#6A1B9A",
     "高级：处理分支，整合成功能级大图。"},
};

// Decodes as UTF-8 because the literals hold Chinese text and emoji, which a Latin-1 conversion
// would garble.
QString U(const char* text) { return QString::fromUtf8(text); }

// Spares the callers below the conversion of the role, which is plain ASCII such as "system",
// "user" or "assistant".
QJsonObject message(const char* role, const QString& content)
{
    return chat_completion::message(QString::fromLatin1(role), content);
}

} // namespace

// The manager is kept as a bare pointer and is not deleted here, so it must outlive the dialog. It
// may be null: the back end box then changes nothing and callAI returns an empty string.
AiSimplifyDialog::AiSimplifyDialog(std::shared_ptr<Scene> sceneValue, AIChatManager* managerValue, QWidget* parent)
    : QDialog(parent), scene(std::move(sceneValue)), manager(managerValue)
{
    setWindowTitle(QStringLiteral("AI 精简程序代码"));
    window_size::resizeWithinScreen(this, {1300, 1000});
    buildUi();
}

// Deletion can happen while callAI is still waiting further down the stack. Aborting ends that
// wait, and callAI then finds its QPointer null and returns without touching the dead dialog.
AiSimplifyDialog::~AiSimplifyDialog()
{
    if (runningCall)
        runningCall->abort();
}

void AiSimplifyDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogsValue)
{
    userDialogs.set(std::move(dialogsValue));
}

// Builds the window from top to bottom and connects the signals last. The widgets are created
// without a parent and get one when their layout or splitter takes them in.
void AiSimplifyDialog::buildUi()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* topBar = new QWidget;
    // The style sheet below selects the bar by this object name, so the two must change together.
    topBar->setObjectName(QStringLiteral("topBar"));
    // The #topBar rule draws the bar's background and lower border on the bar alone, while the
    // type rules after it reach the fields and buttons placed inside it.
    topBar->setStyleSheet(QStringLiteral(
        "#topBar { background: #FAFAFA; border-bottom: 1px solid #E0E0E0; }"
        "QLineEdit, QComboBox { border: 1px solid #BDBDBD; border-radius: 4px; background: white; }"
        "QComboBox { min-width: 120px; }"
        "QPushButton { background: white; border: 1px solid #BDBDBD; border-radius: 4px; padding: 5px 12px; }"
        "QPushButton:hover { background: #E3F2FD; border-color: #1976D2; }"));
    auto* top = new QHBoxLayout(topBar);
    top->setContentsMargins(12, 8, 12, 8);
    top->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("AI 精简程序代码"));
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #1976D2;"));
    top->addWidget(title);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("文件:")));
    fileEdit = new QLineEdit;
    fileEdit->setObjectName(QStringLiteral("fileEdit"));
    fileEdit->setReadOnly(true);
    fileEdit->setFixedWidth(200);
    fileEdit->setPlaceholderText(QStringLiteral("选择导出的程序代码 txt 文件…"));
    top->addWidget(fileEdit);
    chooseFileButton = new QPushButton(QStringLiteral("📂 选择文件"));
    top->addWidget(chooseFileButton);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("后端:")));
    backendCombo = new QComboBox;
    // Each entry carries its enum value as item data, so the order shown here is free to differ
    // from the order of the enum.
    const QList<QPair<QString, AIChatManager::AIBackend>> backends{
        {QStringLiteral("DeepSeek API"), AIChatManager::DeepSeek},
        {QStringLiteral("OpenAI API"), AIChatManager::OpenAI},
        {QStringLiteral("Claude API"), AIChatManager::Claude},
        {QStringLiteral("模拟模式 (Mock)"), AIChatManager::Mock},
        {QStringLiteral("本地模型 (Local)"), AIChatManager::Local}};
    for (const auto& [text, value] : backends)
        backendCombo->addItem(text, static_cast<int>(value));
    // The manager's present back end is selected before the signal is connected, so opening the
    // dialog does not write that value back. A back end missing from the list gives -1 and leaves
    // the first entry selected.
    if (manager) {
        const int index = backendCombo->findData(static_cast<int>(manager->getBackend()));
        if (index >= 0)
            backendCombo->setCurrentIndex(index);
    }
    // A choice takes effect in the manager at once, without an OK button, and callAI reads it from
    // there on the next request. Index -1 means no selection and is ignored.
    connect(backendCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (manager && index >= 0)
            manager->setBackend(static_cast<AIChatManager::AIBackend>(backendCombo->itemData(index).toInt()));
    });
    top->addWidget(backendCombo);
    top->addStretch();
    root->addWidget(topBar);

    auto* levelBar = new QWidget;
    levelBar->setObjectName(QStringLiteral("levelBar"));
    levelBar->setStyleSheet(QStringLiteral("#levelBar { background: white; border-bottom: 1px solid #EEEEEE; }"));
    auto* levels = new QHBoxLayout(levelBar);
    levels->setContentsMargins(18, 10, 18, 8);
    levels->setSpacing(6);
    levels->addStretch();
    // The group is no widget and sits in no layout, so the dialog has to own it. Being exclusive,
    // it unchecks the old level when another is clicked, which currentLevel() relies on.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const char* const texts[3] = {"① 初级", "② 中级", "③ 高级"};
    // Fill and border of the checked button, one pair per level; they replace %1 and %2 in the
    // style sheet below.
    const char* const colours[3][2] = {{"#1976D2", "#0D47A1"}, {"#F57C00", "#BF360C"}, {"#7B1FA2", "#4A148C"}};
    // Addresses of the member pointers, so that the loop can fill level1Button to level3Button by
    // index.
    QPushButton** buttons[3] = {&level1Button, &level2Button, &level3Button};
    for (int i = 0; i < 3; ++i) {
        // The arrow goes in front of the second and third button only, which leaves none at either
        // end.
        if (i > 0)
            levels->addWidget(new QLabel(QStringLiteral("   ▶   ")));
        auto* button = new QPushButton(U(texts[i]));
        button->setCheckable(true);
        button->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; font-size: 13px; padding: 7px 22px;"
                                             " border-radius: 16px; border: 2px solid #BDBDBD; background: white; color: #616161; }"
                                             "QPushButton:hover { border-color: #1976D2; color: #1976D2; }"
                                             "QPushButton:checked { color: white; background: %1; border-color: %2; }")
                                  .arg(U(colours[i][0]), U(colours[i][1])));
        group->addButton(button, i);
        levels->addWidget(button);
        *buttons[i] = button;
    }
    // The start level must agree in three places: this button, activeLevel, which starts at 0, and
    // the updateLevelUi(0) call further down.
    level1Button->setChecked(true);
    levels->addStretch();
    root->addWidget(levelBar);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setHandleWidth(3);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: #BDBDBD; } QSplitter::handle:hover { background: #1976D2; }"));
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(8, 8, 4, 8);
    leftLayout->setSpacing(6);
    // Has no text yet; updateLevelUi gives it the title and colours of the level.
    codeTitleLabel = new QLabel;
    leftLayout->addWidget(codeTitleLabel);
    codeEdit = new QPlainTextEdit;
    codeEdit->setObjectName(QStringLiteral("codeEdit"));
    codeEdit->setReadOnly(true);
    codeEdit->setPlaceholderText(QStringLiteral("点击顶部「选择文件」读入导出的程序代码…"));
    codeEdit->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #BBDEFB; border-radius: 8px; padding: 10px;"
                                           " background: #FBFDFF; %1 }")
                                .arg(kCodeFont));
    leftLayout->addWidget(codeEdit, 1);
    splitter->addWidget(left);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 8, 8, 8);
    rightLayout->setSpacing(6);
    auto* aiHeader = new QHBoxLayout;
    auto* aiTitle = new QLabel(QStringLiteral("AI 判断说明"));
    aiTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13px; color: #2E7D32; background: #E8F5E9;"
                                          " border: 1px solid #A5D6A7; border-radius: 6px; padding: 6px 10px;"));
    aiHeader->addWidget(aiTitle, 1);
    auto* copyButton = new QToolButton;
    copyButton->setText(QStringLiteral("复制"));
    copyButton->setToolTip(QStringLiteral("复制 AI 生成结果"));
    aiHeader->addWidget(copyButton);
    rightLayout->addLayout(aiHeader);
    aiEdit = new QPlainTextEdit;
    aiEdit->setObjectName(QStringLiteral("aiEdit"));
    aiEdit->setReadOnly(true);
    aiEdit->setPlaceholderText(QStringLiteral("AI 的判断过程会显示在这里…"));
    aiEdit->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #C8E6C9; border-radius: 8px; padding: 10px;"
                                         " background: #F9FBF9; %1 }")
                              .arg(kCodeFont));
    rightLayout->addWidget(aiEdit, 1);
    auto* askRow = new QHBoxLayout;
    followUpEdit = new QLineEdit;
    followUpEdit->setObjectName(QStringLiteral("followUpEdit"));
    followUpEdit->setPlaceholderText(QStringLiteral("追问 AI，例如：为什么没删除孤立节点？"));
    askRow->addWidget(followUpEdit, 1);
    followUpButton = new QPushButton(QStringLiteral("追问"));
    followUpButton->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; font-size: 12px; background: #1976D2;"
                                                 " border: none; border-radius: 4px; padding: 6px 14px; }"
                                                 "QPushButton:hover { background: #1565C0; }"));
    askRow->addWidget(followUpButton);
    rightLayout->addLayout(askRow);
    splitter->addWidget(right);
    // Equal stretch factors let both halves grow alike when the window is resized.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    root->addWidget(splitter, 1);

    auto* bottomBar = new QWidget;
    bottomBar->setObjectName(QStringLiteral("bottomBar"));
    bottomBar->setStyleSheet(QStringLiteral("#bottomBar { background: #FAFAFA; border-top: 1px solid #E0E0E0; }"));
    auto* bottom = new QHBoxLayout(bottomBar);
    bottom->setContentsMargins(12, 10, 12, 10);
    bottom->setSpacing(8);
    statusLabel = new QLabel(QStringLiteral("提示：选择文件 → 开始精简 → 导出"));
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setStyleSheet(QStringLiteral("color: #666; font-size: 12px;"));
    bottom->addWidget(statusLabel);
    bottom->addStretch();
    // Its caption and colours depend on the level and come from updateLevelUi.
    startButton = new QPushButton;
    bottom->addWidget(startButton);
    exportButton = new QPushButton(QStringLiteral("💾 导出精简结果"));
    exportButton->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; font-size: 13px; background: #43A047;"
                                               " border: none; border-radius: 5px; padding: 10px 20px; }"
                                               "QPushButton:hover { background: #388E3C; } QPushButton:pressed { background: #2E7D32; }"));
    bottom->addWidget(exportButton);
    root->addWidget(bottomBar);

    // Must follow the creation of codeTitleLabel and startButton, since it writes to both.
    updateLevelUi(0);

    connect(chooseFileButton, &QPushButton::clicked, this, &AiSimplifyDialog::onChooseFile);
    connect(startButton, &QPushButton::clicked, this, &AiSimplifyDialog::onStartSimplify);
    connect(exportButton, &QPushButton::clicked, this, &AiSimplifyDialog::onExportResult);
    connect(followUpButton, &QPushButton::clicked, this, &AiSimplifyDialog::onAskFollowUp);
    // clicked comes once per user click. toggled would come twice for each switch, for the button
    // going off and for the one going on, and would save and restore twice.
    for (QPushButton* button : {level1Button, level2Button, level3Button})
        connect(button, &QPushButton::clicked, this, &AiSimplifyDialog::onLevelChanged);
    connect(copyButton, &QToolButton::clicked, this, [this] {
        QApplication::clipboard()->setText(aiEdit->toPlainText());
        statusLabel->setText(QStringLiteral("已复制 AI 生成结果"));
    });
}

// At most one button is checked, so the order of the tests does not matter. Level 0 needs no test
// of its own and is also the answer if none is checked.
int AiSimplifyDialog::currentLevel() const
{
    if (level3Button->isChecked())
        return 2;
    if (level2Button->isChecked())
        return 1;
    return 0;
}

void AiSimplifyDialog::setControlsEnabled(bool enabled)
{
    // The element type is spelled out because the list mixes buttons, a combo box and a line edit,
    // from which the compiler could not deduce a common pointer type.
    for (QWidget* widget : std::initializer_list<QWidget*>{chooseFileButton, level1Button, level2Button, level3Button,
                                                           backendCombo, startButton, exportButton, followUpEdit,
                                                           followUpButton})
        widget->setEnabled(enabled);
}

// ---- levels ---------------------------------------------------------------------

void AiSimplifyDialog::onLevelChanged()
{
    // The clicked button is already checked here, so this is the new level, while activeLevel
    // still names the one being left. Going from 0 to 2 saves the editors under 0, sets
    // activeLevel to 2 and then loads 2. Moving the save below the assignment would store the old
    // texts under the new level.
    const int level = currentLevel();
    saveLevelResult();
    activeLevel = level;
    restoreLevelResult(level);
    updateLevelUi(level);
    statusLabel->setText(U(kLevels[level].description));
}

void AiSimplifyDialog::saveLevelResult()
{
    // Inserting replaces an earlier entry for the same level, so a level keeps only its latest
    // state.
    levelResults.insert(activeLevel, LevelResult{codeEdit->toPlainText(), aiEdit->toPlainText(), simplifiedCode});
}

void AiSimplifyDialog::restoreLevelResult(int level)
{
    // A level that was visited before gets back its texts and its exportable result. sourceCode
    // needs no restoring, because onStartSimplify reads it from codeEdit again.
    const auto it = levelResults.constFind(level);
    if (it != levelResults.constEnd()) {
        simplifiedCode = it->resultText;
        codeEdit->setPlainText(it->codeText);
        aiEdit->setPlainText(it->aiText);
        return;
    }
    // A first visit starts with an empty workspace; nothing is carried over from the level just
    // left.
    sourceCode.clear();
    simplifiedCode.clear();
    fileEdit->clear();
    codeEdit->clear();
    aiEdit->clear();
}

void AiSimplifyDialog::updateLevelUi(int level)
{
    // Any value other than 0 and 1 uses the third entry, which keeps the index inside the array.
    const LevelLook& look = kLevels[level == 0 || level == 1 ? level : 2];
    codeTitleLabel->setText(U(look.title));
    codeTitleLabel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13px; padding: 8px 12px; color: %1;"
                                                 " background: %2; border: 1px solid %3; border-radius: 6px;")
                                      .arg(U(look.titleText), U(look.titleBackground), U(look.titleBorder)));
    startButton->setText(U(look.button));
    startButton->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; font-size: 13px; border: none;"
                                              " border-radius: 5px; padding: 10px 20px; background: %1; }"
                                              "QPushButton:hover { background: %2; } QPushButton:pressed { background: %3; }"
                                              "QPushButton:disabled { background: #BDBDBD; }")
                                   .arg(U(look.buttonNormal), U(look.buttonHover), U(look.buttonPressed)));
}

// ---- files ----------------------------------------------------------------------

void AiSimplifyDialog::onChooseFile()
{
    const QString path = dialogs().getOpenFileName(this, QStringLiteral("选择程序代码文件"),
                                                   QCoreApplication::applicationDirPath(), kFileFilter);
    // A cancelled dialog returns an empty path, and the loaded program stays as it was.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("无法读取文件:\n") + path);
        return;
    }
    sourceCode = QString::fromUtf8(file.readAll());
    fileEdit->setText(path);
    codeEdit->setPlainText(sourceCode);
    // Reads the comments from the open project, not from the chosen file, so that they are current
    // when a run starts.
    loadAnnotations();
}

void AiSimplifyDialog::onExportResult()
{
    // Only a finished run or a restored level fills simplifiedCode; a file that was merely loaded
    // cannot be exported.
    if (simplifiedCode.isEmpty()) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("没有可导出的精简结果。请先点「开始精简」。"));
        return;
    }
    const QString path =
        dialogs().getSaveFileName(this, QStringLiteral("导出精简结果"), QStringLiteral("程序代码_精简.txt"), kFileFilter);
    if (path.isEmpty())
        return;
    // Written whole or not at all: a failed write leaves an earlier file as it was.
    QSaveFile file(path);
    // Converted beforehand because write() counts bytes and not characters: "精简" is two characters
    // but six bytes in UTF-8.
    const QByteArray data = simplifiedCode.toUtf8();
    // The order matters: commit() is reached only after every byte was accepted. On an earlier
    // failure the QSaveFile is destroyed without a commit and drops its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        spdlog::error("AI精简: 无法写入文件 {}: {}", path.toStdString(), file.errorString().toStdString());
        dialogs().critical(this, QStringLiteral("错误"), QStringLiteral("无法写入文件:\n") + path);
        return;
    }
    statusLabel->setText(QStringLiteral("已导出精简结果到: ") + path);
    dialogs().information(this, QStringLiteral("成功"), QStringLiteral("精简结果已导出到:\n") + path);
}

void AiSimplifyDialog::loadAnnotations()
{
    // Cleared first, so that without a project no comments from an earlier load reach the next
    // run.
    annotationText.clear();
    if (!scene) {
        statusLabel->setText(QStringLiteral("提示：当前没有打开项目"));
        return;
    }
    const QStringList lines = simplify::annotationLines(simplify::annotatedNodesOf(scene));
    // One comment per line; runFirstLevel later picks from this text the part that belongs to each
    // step.
    annotationText = lines.join(QLatin1Char('\n'));
    statusLabel->setText(lines.isEmpty() ? QStringLiteral("提示：未找到分级注释（可选，不影响精简）")
                                         : QStringLiteral("已自动加载 %1 条分级注释").arg(lines.size()));
}

// ---- requests -------------------------------------------------------------------

QString AiSimplifyDialog::callAI(const QJsonArray& messages)
{
    // runningCall and requestRunning describe a single request, so a second one is turned away
    // with an empty reply and no message.
    if (!manager || requestRunning)
        return QString();
    const QString key = manager->getApiKey().trimmed();
    if (key.isEmpty()) {
        dialogs().warning(this, QStringLiteral("提示"), QStringLiteral("未配置 API Key，无法调用 AI。"));
        return QString();
    }
    // Answers at once with a built-in reply; no network call is made and requestRunning stays
    // false.
    if (manager->getBackend() == AIChatManager::Mock)
        return simplify::mockReply();

    // Every back end is served alike, with the DeepSeek defaults.
    const QString model = requirement_generation::modelFor(manager->getModel(), true);
    const QUrl url = requirement_generation::urlFor(manager->getEndpoint(), true);
    const QByteArray body = chat_completion::body(model, messages, 0.2, 65536, QJsonDocument::Compact);

    QPointer<AiSimplifyDialog> self(this);
    DialogChatCall call;
    // Points to a local object. It lets closeEvent and the destructor end the wait while run() is
    // still on the stack.
    runningCall = &call;
    requestRunning = true;
    const DialogChatCall::Result result = call.run(url, key, body);
    // Must come before any use of a member. Once the dialog is gone, even resetting runningCall
    // would write to freed memory.
    if (!self)
        return QString(); // closed and deleted during the wait
    runningCall = nullptr;
    requestRunning = false;

    switch (result.outcome) {
    case DialogChatCall::Outcome::Answered:
        return simplify::parseAnswer(result.body);
    case DialogChatCall::Outcome::Aborted:
        // Only the dialog's close aborts; nobody is left to tell.
        return QString();
    case DialogChatCall::Outcome::Failed:
    case DialogChatCall::Outcome::TimedOut:
    case DialogChatCall::Outcome::Refused: {
        // A service may repeat the key in its error text, so the key is masked before the text is
        // shown. The body is preferred because it usually says more than the network error, which
        // serves only when the body is empty.
        const QString bodyText = chat_completion::redacted(QString::fromUtf8(result.body), key);
        const QString detail =
            bodyText.isEmpty() ? chat_completion::redacted(result.errorString, key) : bodyText;
        dialogs().warning(this, QStringLiteral("AI请求失败"), QStringLiteral("调用AI失败：\n%1").arg(detail));
        return QString();
    }
    }
    return QString();
}

void AiSimplifyDialog::onAskFollowUp()
{
    if (requestRunning)
        return;
    const QString question = followUpEdit->text().trimmed();
    if (question.isEmpty()) {
        statusLabel->setText(QStringLiteral("请先输入要追问的内容"));
        return;
    }
    // A copy, so that the system message added for an empty conversation goes into this request
    // only. The question itself joins the conversation after the reply is in.
    QJsonArray request = conversation;
    if (request.isEmpty())
        request.append(message("system", QStringLiteral("你是PLC节点式编程的资深工程师，正在协助用户精简程序代码。")));
    const QJsonObject userMessage = message("user", QStringLiteral("用户追问：\n") + question);
    request.append(userMessage);
    statusLabel->setText(QStringLiteral("正在向 AI 追问…"));

    QPointer<AiSimplifyDialog> self(this);
    setControlsEnabled(false);
    const QString answer = callAI(request);
    if (!self)
        return;
    setControlsEnabled(true);
    conversation.append(userMessage);
    conversation.append(message("assistant", answer));
    // Both texts go into one arg() call, which replaces them in a single pass. With two chained
    // calls a "%2" typed in the question would be taken for the place of the answer.
    aiEdit->setPlainText(aiEdit->toPlainText()
                         + QStringLiteral("\n\n══════════ 追问 ══════════\n问：%1\n答：%2\n").arg(question, answer));
    followUpEdit->clear();
    statusLabel->setText(QStringLiteral("追问完成"));
}

// ---- simplification runs ----------------------------------------------------------

void AiSimplifyDialog::onStartSimplify()
{
    if (requestRunning)
        return;
    // closeEvent sets this flag and the object may live on after a close, so without the reset a
    // reopened dialog would stop after its first request.
    stopRequested = false;
    conversation = QJsonArray();
    // Taken from the editor, which shows the simplified code after a run. Starting again therefore
    // simplifies the last result further.
    sourceCode = codeEdit->toPlainText();
    if (sourceCode.trimmed().isEmpty()) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("请先选择文件或粘贴程序代码。"));
        return;
    }
    const int level = currentLevel();
    QPointer<AiSimplifyDialog> self(this);
    setControlsEnabled(false);
    if (level == 0)
        runFirstLevel();
    else
        runSingleRequest(level);
    // The run may have ended because the dialog was deleted. If it was only closed, the controls
    // must come back on for the next time it is shown.
    if (self)
        setControlsEnabled(true);
}

// Levels 1 and 2 send the whole program in one request and differ only in the system prompt and
// the status text.
void AiSimplifyDialog::runSingleRequest(int level)
{
    statusLabel->setText(level == 1 ? QStringLiteral("正在进行中级精简…") : QStringLiteral("正在进行高级精简…"));
    QJsonArray messages;
    messages.append(message("system", level == 1 ? simplify_prompts::kIntermediatePrompt : simplify_prompts::kAdvancedPrompt));
    messages.append(message("user", QStringLiteral("下面是完整的程序代码（Mermaid 格式）：\n\n%1\n\n请输出判断说明 + 精简后的 Mermaid。")
                                        .arg(sourceCode)));
    QPointer<AiSimplifyDialog> self(this);
    // cleanReply works on the returned string alone, so it may run before the check that the
    // dialog still exists.
    const QString reply = simplify::cleanReply(callAI(messages));
    // A close aborts the request and yields an empty reply; returning here keeps that from
    // overwriting the editors.
    if (!self || stopRequested)
        return;
    aiEdit->setPlainText(reply);
    simplifiedCode = simplify::wholeMermaidPart(reply);
    codeEdit->setPlainText(simplifiedCode);
    statusLabel->setText(QStringLiteral("精简完成。"));
}

// Asks for a plan first, then simplifies the program step by step and joins the pieces. With a
// plan of three steps that makes four requests. simplifiedCode is replaced only at the end, so a
// run stopped by a close leaves the earlier result in place.
void AiSimplifyDialog::runFirstLevel()
{
    QPointer<AiSimplifyDialog> self(this);
    // Only the node part is sent in steps. The link part is held back and goes into assemble() at
    // the end.
    const simplify::SourceParts parts = simplify::splitSource(sourceCode);
    const simplify::ThreadBlocks blocks = simplify::threadBlocks(parts.nodePart);

    statusLabel->setText(QStringLiteral("正在扫读代码、生成分块计划…"));
    const QJsonObject planRequest = message(
        "user", QStringLiteral("下面是完整程序代码（Mermaid 格式）：\n\n") + simplify::planningDigest(blocks)
                    + simplify_prompts::kChunkPlanPrompt);
    const QString plan = callAI(QJsonArray{planRequest});
    if (!self || stopRequested)
        return;
    conversation.append(planRequest);
    conversation.append(message("assistant", plan));
    // Replaces the text of an earlier run; the steps below append to it.
    aiEdit->setPlainText(QStringLiteral("【分块计划】\n%1\n\n").arg(plan));
    const QList<QStringList> steps = simplify::readPlan(plan, blocks);
    // If no steps can be read from the plan, the whole node part is handled as one step, hence a
    // total of 1 and not 0.
    const int total = steps.isEmpty() ? 1 : steps.size();
    statusLabel->setText(QStringLiteral("正在进行初级精简…"));

    // Both collect across the steps: the rewiring entries and the code segment read from each
    // reply. assemble() needs them complete.
    QMap<QString, QString> rewire;
    QStringList segments;
    // One step: returns false when the dialog went away during its request.
    auto runStep = [&](const QString& code, const QString& annotations, int step) {
        statusLabel->setText(QStringLiteral("初级精简：第 %1/%2 步").arg(step).arg(total));
        const QJsonObject system = message(
            "system", simplify_prompts::kSimplifyIntroPrompt + QStringLiteral("\n\n") + simplify_prompts::kSimplifyKnowledgePrompt);
        // The code is filled in last, so a "%1" or "%2" inside it is not taken for a placeholder.
        // The two numbers before it contain no percent sign.
        QString user = QStringLiteral("这是第 %1/%2 步要精简的【源码】：\n\n%3\n\n").arg(step).arg(total).arg(code);
        if (!annotations.isEmpty())
            user += QStringLiteral("下面是该【源码】对应的【分级注释】：\n\n%1\n\n").arg(annotations);
        user += simplify_prompts::kSimplifyRulesPrompt;
        const QJsonObject userMessage = message("user", user);
        // Each step is sent without the plan or the earlier steps, so requests do not grow as the
        // run goes on. The conversation is kept only for later follow-up questions.
        const QString reply = simplify::cleanReply(callAI(QJsonArray{system, userMessage}));
        // The lambda works on the dialog's members, so the check must come before the first
        // append. False makes the caller leave the run without assembling.
        if (!self || stopRequested)
            return false;
        conversation.append(system);
        conversation.append(userMessage);
        conversation.append(message("assistant", reply));
        simplify::readRewireList(reply, rewire);
        aiEdit->setPlainText(aiEdit->toPlainText() + QStringLiteral("\n【第 %1/%2 步】\n%3\n").arg(step).arg(total).arg(reply));
        segments.append(simplify::stepSegment(reply));
        return true;
    };

    if (steps.isEmpty()) {
        if (!runStep(parts.nodePart, annotationText, 1))
            return;
    } else {
        for (int i = 0; i < steps.size(); ++i) {
            // Steps count from 0 in the list but from 1 for the user and the prompt: with three
            // steps, i = 0 is shown as 1/3.
            if (!runStep(simplify::chunkCode(steps[i], blocks), simplify::chunkAnnotations(annotationText, steps[i]), i + 1))
                return;
        }
    }
    simplifiedCode = simplify::assemble(segments, parts.linkPart, rewire);
    codeEdit->setPlainText(simplifiedCode);
    statusLabel->setText(QStringLiteral("精简完成，共 %1 步。").arg(total));
}

void AiSimplifyDialog::closeEvent(QCloseEvent* event)
{
    // A request still waiting ends now; the run sees the dialog gone and stops.
    stopRequested = true;
    // The pointer is null when no request is waiting. abort() only ends the wait; the run itself
    // returns later, when control goes back to callAI.
    if (runningCall)
        runningCall->abort();
    QDialog::closeEvent(event);
}
