/*
 * Generates requirement texts on three levels through a chat-completion request, keeps the answers
 * as blocks in one string and exports that string as text. Level one is built from the scene's
 * nodes; levels two and three are built from the level-one blocks already in rawCache. Preset and
 * custom generation both go through callAIWithPrompt, and the answer reaches the panes by way of
 * rawCache and switchToLevel, so rawCache and currentLevel are the state the methods share. A
 * request waits in a nested event loop on the GUI thread, so the dialog can be closed or even
 * deleted in the middle of a method: hence the QPointer tests after a wait and the flags closing
 * and requestRunning. setupUI has to run before connectSignals and switchToLevel, which use the
 * widgets it creates.
 */
#include "assistant/export_dataset_dialog.h"

#include "assistant/ai_chat_manager.h"
#include "assistant/chat_completion_request.h"
#include "assistant/dataset_source_text.h"
#include "assistant/dialog_chat_call.h"
#include "assistant/requirement_cache.h"
#include "assistant/requirement_generation.h"
#include "assistant/requirement_prompts.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "graph/node_scene.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

// These five tables are indexed by the RequirementLevel value (0 to 2), so their order must follow
// the enum.
const char* const kLevelButtonTexts[3] = {"① 一级需求", "② 二级需求", "③ 三级需求"};
const char* const kLevelCheckedColours[3] = {"#1976D2", "#F57C00", "#7B1FA2"};
const char* const kPageHeaders[3] = {"📌 一级需求获取（输入）", "📌 二级需求获取（输入）", "📌 三级需求获取（输入）"};
const char* const kPresetTexts[3] = {"程序注解", "自然语言", "自然语言"};
const char* const kPageColours[3] = {"#1565C0", "#E65100", "#6A1B9A"};

// The texts of one second- or third-level generation.
struct FollowLevelTexts {
    // Yes/no question asked when the cache holds no level-one block; Yes starts a level-one
    // generation first.
    const char* question;
    const char* cancelStatus;
    const char* failureText;
    // Goes to the status line after the failureText box, replacing the status that
    // onGenerateLevel1 left there.
    const char* failureStatus;
    // Status for an empty answer to the follow-up request itself, when the level-one text was
    // there.
    const char* skippedStatus;
};
// Has no entry for level one, so the index is level - 1: Level_2 reads entry 0 and Level_3 entry
// 1.
const FollowLevelTexts kFollowLevels[2] = {
    {"二级需求需要基于【一级程序注解】才能生成。\n当前还没有生成过一级程序注解，是否先自动调用AI生成一级？\n\n"
     "  - 是：先生成一级（读取节点程序代码 → 生成第X步中文注解），再生成二级。\n  - 否：取消本次二级生成。",
     "⚠️ 二级需求已取消：请先在流程图切到一级并生成逐行注解后，再生成二级。",
     "自动生成一级程序注解失败或结果为空，无法继续生成二级。\n请检查AI配置或手动重试。",
     "⚠️ 二级需求生成失败：无法获取一级程序注解。", "⚠️ 二级需求生成已跳过或失败"},
    {"三级需求需要基于【一级程序注解】才能生成。\n当前还没有生成过一级程序注解，是否先自动调用AI生成一级？\n\n"
     "  - 是：先生成一级（读取节点程序代码 → 生成第X步中文注解），再生成三级。\n  - 否：取消本次三级生成。",
     "⚠️ 三级需求已取消：请先在流程图切到一级并生成逐行注解后，再生成三级。",
     "自动生成一级程序注解失败或结果为空，无法继续生成三级。\n请检查AI配置或手动重试。",
     "⚠️ 三级需求生成失败：无法获取一级程序注解。", "⚠️ 三级需求生成已跳过或失败"},
};

// The texts of one generation with a prompt typed by the user.
struct CustomLevelTexts {
    const char* title;
    const char* label;
    // Shown when the source is missing: the scene's nodes for level one, the level-one blocks for
    // the other two.
    const char* noContent;
    // Must keep its %1, which generateCustom fills with the length of the answer.
    const char* success;
    const char* skipped;
};
// Holds all three levels and is indexed by the level itself, unlike kFollowLevels.
const CustomLevelTexts kCustomLevels[3] = {
    {"自定义提示词（一级）", "请输入自定义提示词：\n\n点击OK后，使用该提示词 + 项目节点程序代码 来生成一级需求。",
     "项目中没有节点数据，无法生成。", "✅ 一级需求（自定义词）生成成功，共 %1 字符", "⚠️ 一级需求（自定义词）已跳过或失败"},
    {"自定义提示词（二级）", "请输入自定义提示词：\n\n点击OK后，使用该提示词 + 左侧已生成的一级程序注解 来生成二级需求。",
     "当前还没有生成过一级程序注解，无法生成二级自定义需求。", "✅ 二级需求（自定义词）生成成功，共 %1 字符",
     "⚠️ 二级需求（自定义词）已跳过或失败"},
    {"自定义提示词（三级）", "请输入自定义提示词：\n\n点击OK后，使用该提示词 + 左侧已生成的一级程序注解 来生成三级需求。",
     "当前还没有生成过一级程序注解，无法生成三级自定义需求。", "✅ 三级需求（自定义词）生成成功，共 %1 字符",
     "⚠️ 三级需求（自定义词）已跳过或失败"},
};

// Decodes the tables' char literals, which hold Chinese text and emoji and so have to be compiled
// as UTF-8.
QString U(const char* text) { return QString::fromUtf8(text); }

// Builds the style sheet of a coloured bottom button. The disabled rule gives the generate button
// its grey look while callAIWithPrompt has it switched off.
QString bottomButtonStyle(const QString& normal, const QString& hover, const QString& pressed, const char* padding)
{
    // The four values go in with a single arg call, so the places are matched by number and not by
    // position: a padding of "10px 22px" lands in %4 although that stands before %2 and %3.
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 5px; padding: %4;"
                          " font-weight: bold; font-size: 13px; }"
                          "QPushButton:hover { background: %2; } QPushButton:pressed { background: %3; }"
                          "QPushButton:disabled { background: #BDBDBD; }")
        .arg(normal, hover, pressed, QLatin1String(padding));
}

} // namespace

// Builds the window, then fills it. The dialog is non-modal, so the scene can change while it is
// open; the nodes are therefore read anew at each generation and not here.
ExportDatasetDialog::ExportDatasetDialog(std::shared_ptr<Scene> sceneValue, AIChatManager* manager, QWidget* parent)
    : QDialog(parent), scene(std::move(sceneValue)), chatManager(manager)
{
    setWindowTitle(QStringLiteral("需求获取 - 数据集导出"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    window_size::setMinimumWithinScreen(this, {1100, 800});
    setSizeGripEnabled(true);
    window_size::resizeWithinScreen(this, {1300, 880});
    setModal(false);
    setWindowModality(Qt::NonModal);

    setupUI();
    connectSignals();

    if (chatManager) {
        backendCombo->setCurrentIndex(0);
        // Set directly because setCurrentIndex(0) emits no signal here: the index has been 0 since
        // setupUI, so onBackendChanged would not run.
        chatManager->setBackend(AIChatManager::DeepSeek);
    }

    // The text in the input boxes is for display only. Generation takes its content from the scene
    // or the cache and its prompt from the level's preset key or the custom prompt box.
    inputBoxes[0]->setPlainText(QStringLiteral("请帮我把该项目文件中的所有节点的所有行的程序代码生成为程序注解"));
    inputBoxes[0]->setPlaceholderText(QStringLiteral(
        "（一级AI生成将忽略此处文本，强制使用项目中所有节点的控制程序代码作为输入。）\n此框仅用于展示说明，您可以随意编辑或清空，不影响最终生成结果。"));
    const QString followText =
        QStringLiteral("请基于左侧已经生成的一级程序注解（第1步/第2步/…），用自然语言连贯地描述整个项目的动作流程。");
    inputBoxes[1]->setPlainText(followText);
    inputBoxes[1]->setPlaceholderText(QStringLiteral(
        "（二级AI生成将忽略此处文本，强制读取左侧【一级需求】块的逐行程序注解。）\n若左侧还没有一级注解，点击「AI生成二级需求」时会自动询问并先调用一级生成。"));
    inputBoxes[2]->setPlainText(followText);
    inputBoxes[2]->setPlaceholderText(QStringLiteral(
        "（三级AI生成将忽略此处文本，强制读取左侧【一级需求】块的逐行程序注解。）\n若左侧还没有一级注解，点击「AI生成三级需求」时会自动询问并先调用一级生成。"));

    // Gives the left title, the result pane and the generate button their first texts, which
    // setupUI leaves unset.
    switchToLevel(Level_1);
    setStatus(QStringLiteral("提示：先在顶部流程图选级别 → 右侧设置提示词 → 底部点「AI生成当前级别需求」→ 左侧只显示对应级别的结果。"));
}

ExportDatasetDialog::~ExportDatasetDialog()
{
    // A request may still be waiting further down the stack when the dialog is deleted. The abort
    // ends that wait, and callAIWithPrompt then finds its QPointer null and returns without
    // touching a member.
    if (runningCall)
        runningCall->abort();
}

// Replaces the object behind dialogs(), through which the message, file and input boxes are shown.
// It is asked for at each box, so the change holds from the next one on. The progress box does not
// go through it.
void ExportDatasetDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogsValue)
{
    userDialogs.set(std::move(dialogsValue));
}

void ExportDatasetDialog::setStatus(const QString& text)
{
    statusLabel->setText(text);
}

// ---- window ---------------------------------------------------------------------

void ExportDatasetDialog::setupUI()
{
    // Most widgets below are created without a parent. The layouts, the splitter and the stack
    // they are added to take them over, so they end up below the dialog and are deleted with it.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* topBar = new QWidget;
    topBar->setObjectName(QStringLiteral("topBar"));
    // The selector names the bar's object name, so the border and background do not spread to the
    // labels and buttons inside it.
    topBar->setStyleSheet(QStringLiteral("#topBar { background: #FAFAFA; border-bottom: 1px solid #E0E0E0; }"));
    auto* top = new QHBoxLayout(topBar);
    top->setContentsMargins(12, 8, 12, 8);
    top->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("📋 需求获取 / 数据集导出"));
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #1976D2;"));
    top->addWidget(title);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("AI后端:")));
    backendCombo = new QComboBox;
    backendCombo->addItem(QStringLiteral("DeepSeek API"));
    backendCombo->setCurrentIndex(0);
    top->addWidget(backendCombo);
    top->addStretch();
    clearButton = new QToolButton;
    clearButton->setText(QStringLiteral("🗑️ 全部清空"));
    clearButton->setToolTip(QStringLiteral("清空左侧全部生成结果和右侧三个输入框"));
    top->addWidget(clearButton);
    root->addWidget(topBar);

    auto* levelBar = new QWidget;
    levelBar->setObjectName(QStringLiteral("levelBar"));
    levelBar->setStyleSheet(QStringLiteral("#levelBar { background: white; border-bottom: 1px solid #EEEEEE; }"));
    auto* levels = new QHBoxLayout(levelBar);
    levels->setContentsMargins(18, 10, 18, 8);
    levels->setSpacing(6);
    levels->addStretch();
    levelGroup = new QButtonGroup(this);
    // Being exclusive, the group unchecks the old level when a new one is checked and does not let
    // the checked one be switched off by a second click.
    levelGroup->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            auto* arrow = new QLabel(QStringLiteral("       ▶       "));
            arrow->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: 16px; font-weight: bold;"));
            levels->addWidget(arrow);
        }
        levelButtons[i] = new QPushButton(U(kLevelButtonTexts[i]));
        levelButtons[i]->setCheckable(true);
        levelButtons[i]->setStyleSheet(
            QStringLiteral("QPushButton { background: white; border: 2px solid #BDBDBD; border-radius: 16px;"
                           " font-weight: bold; font-size: 13px; padding: 7px 22px; }"
                           "QPushButton:checked { background: %1; border-color: %1; color: white; }")
                .arg(U(kLevelCheckedColours[i])));
        levelGroup->addButton(levelButtons[i], i);
        levels->addWidget(levelButtons[i]);
    }
    levelButtons[0]->setChecked(true);
    levels->addStretch();
    root->addWidget(levelBar);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setHandleWidth(3);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: #BDBDBD; } QSplitter::handle:hover { background: #1976D2; }"));
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(8, 8, 4, 8);
    leftLayout->setSpacing(6);
    leftTitleLabel = new QLabel;
    leftTitleLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: #2E7D32; background: #E8F5E9;"
                                                 " border: 1px solid #A5D6A7; border-radius: 6px; padding: 6px 10px;"));
    leftLayout->addWidget(leftTitleLabel);
    resultView = new QTextEdit;
    resultView->setObjectName(QStringLiteral("resultView"));
    resultView->setReadOnly(false);
    resultView->setPlaceholderText(QStringLiteral(
        "点击上方流程图「一级需求 / 二级需求 / 三级需求」切换查看对应级别的AI生成结果。\n\n先在右侧设置对应级别的提示词，然后点击底部「AI生成当前级别需求」按钮。"));
    leftLayout->addWidget(resultView, 1);
    splitter->addWidget(left);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 8, 8, 8);
    rightLayout->setSpacing(0);
    inputPages = new QStackedWidget;
    // Pages are added in level order, so a page's index in the stack equals its level;
    // switchToLevel relies on that.
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->setSpacing(6);
        auto* header = new QLabel(U(kPageHeaders[i]));
        header->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13px; color: %1;").arg(U(kPageColours[i])));
        pageLayout->addWidget(header);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(2, 0, 2, 0);
        row->setSpacing(6);
        row->addWidget(new QLabel(QStringLiteral("提示词选择：")));
        presetButtons[i] = new QPushButton(U(kPresetTexts[i]));
        presetButtons[i]->setCheckable(true);
        presetButtons[i]->setChecked(true);
        row->addWidget(presetButtons[i]);
        customButtons[i] = new QToolButton;
        customButtons[i]->setText(QStringLiteral("自定义提示词"));
        // Object names count from one: index 0 becomes "customPrompt1".
        customButtons[i]->setObjectName(QStringLiteral("customPrompt%1").arg(i + 1));
        row->addWidget(customButtons[i]);
        row->addStretch();
        pageLayout->addLayout(row);
        inputBoxes[i] = new QTextEdit;
        inputBoxes[i]->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid %1; border-radius: 6px; }").arg(U(kPageColours[i])));
        pageLayout->addWidget(inputBoxes[i], 1);
        inputPages->addWidget(page);
    }
    rightLayout->addWidget(inputPages);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 6);
    splitter->setStretchFactor(1, 4);
    root->addWidget(splitter, 1);

    auto* bottomBar = new QWidget;
    bottomBar->setObjectName(QStringLiteral("bottomBar"));
    bottomBar->setStyleSheet(QStringLiteral("#bottomBar { background: #FAFAFA; border-top: 1px solid #E0E0E0; }"));
    auto* bottom = new QVBoxLayout(bottomBar);
    bottom->setContentsMargins(12, 10, 12, 10);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setStyleSheet(QStringLiteral("color: #666; font-size: 12px;"));
    // The hint takes the room the buttons leave and wraps there: on a
    // narrow window it would otherwise be cut and drawn under the buttons.
    statusLabel->setWordWrap(true);
    buttons->addWidget(statusLabel, 1);
    generateButton = new QPushButton;
    generateButton->setFlat(true);
    generateButton->setToolTip(QStringLiteral(
        "根据当前流程图选中的级别和右侧提示词设置，调用AI生成 → 结果写入左侧缓存并自动切换到对应视图"));
    buttons->addWidget(generateButton);
    exportButton = new QPushButton(QStringLiteral("💾 导出到TXT文件"));
    exportButton->setFlat(true);
    exportButton->setToolTip(QStringLiteral("把全部生成结果写入一个文本文件"));
    exportButton->setStyleSheet(bottomButtonStyle(QStringLiteral("#43A047"), QStringLiteral("#388E3C"),
                                                  QStringLiteral("#2E7D32"), "10px 22px"));
    buttons->addWidget(exportButton);
    closeButton = new QPushButton(QStringLiteral("关闭"));
    closeButton->setFlat(true);
    closeButton->setStyleSheet(bottomButtonStyle(QStringLiteral("#757575"), QStringLiteral("#616161"),
                                                 QStringLiteral("#424242"), "10px 20px"));
    buttons->addWidget(closeButton);
    bottom->addLayout(buttons);
    root->addWidget(bottomBar);

    currentLevel = Level_1;
    rawCache.clear();
}

// Runs after setupUI, when the senders exist and have their initial state, so setting that state
// triggers none of these slots.
void ExportDatasetDialog::connectSignals()
{
    // A click on another level toggles two buttons, the new one on and the old one off. The slots
    // act on the "on" signal only, so the view is switched once.
    connect(levelButtons[0], &QPushButton::toggled, this, &ExportDatasetDialog::onFlowSelectLevel1);
    connect(levelButtons[1], &QPushButton::toggled, this, &ExportDatasetDialog::onFlowSelectLevel2);
    connect(levelButtons[2], &QPushButton::toggled, this, &ExportDatasetDialog::onFlowSelectLevel3);
    connect(generateButton, &QPushButton::clicked, this, &ExportDatasetDialog::onCurrentLevelGenerate);
    connect(exportButton, &QPushButton::clicked, this, &ExportDatasetDialog::onExportToFile);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(clearButton, &QToolButton::clicked, this, &ExportDatasetDialog::onClearAll);
    connect(backendCombo, &QComboBox::currentIndexChanged, this, &ExportDatasetDialog::onBackendChanged);
    connect(customButtons[0], &QToolButton::clicked, this, &ExportDatasetDialog::onCustomPromptL1);
    connect(customButtons[1], &QToolButton::clicked, this, &ExportDatasetDialog::onCustomPromptL2);
    connect(customButtons[2], &QToolButton::clicked, this, &ExportDatasetDialog::onCustomPromptL3);
}

// Makes `level` the current one and redraws everything that depends on it from rawCache. It is
// also the refresh after a change of the cache, called with the level unchanged.
void ExportDatasetDialog::switchToLevel(RequirementLevel level)
{
    // Without the blockers, setChecked would emit toggled and call this method again through the
    // onFlowSelectLevel slots.
    const QSignalBlocker block0(levelButtons[0]);
    const QSignalBlocker block1(levelButtons[1]);
    const QSignalBlocker block2(levelButtons[2]);
    currentLevel = level;
    // From level one to level three, the uncheck of button 0 is ignored because an exclusive group
    // keeps one button checked; checking button 2 then releases it. The end state is right in
    // either direction.
    for (int i = 0; i < 3; ++i)
        levelButtons[i]->setChecked(i == level);
    inputPages->setCurrentIndex(level);
    const requirement_cache::LevelTexts& texts = requirement_cache::level(level);
    leftTitleLabel->setText(texts.pageTitle);
    // Only the blocks of this level are shown. If there are none, the level's hint text takes
    // their place in the view but never enters the cache.
    QString shown = extractBlocksFromRaw(rawCache, level);
    if (shown.trimmed().isEmpty())
        shown = texts.emptyText;
    resultView->setPlainText(shown);
    // Scrolls to the end, where the block appended last stands.
    resultView->moveCursor(QTextCursor::End);
    generateButton->setText(texts.generateText);
    generateButton->setStyleSheet(bottomButtonStyle(texts.buttonColour, texts.hoverColour, texts.pressedColour, "10px 20px"));
}

// Adds one finished block to the cache and redraws the level now on screen, which need not be the
// block's own: a level-one text made on the way to level three leaves the level-three view in
// place.
void ExportDatasetDialog::appendResultToRawAndRefresh(const QString& block)
{
    rawCache = requirement_cache::appended(rawCache, block);
    switchToLevel(currentLevel);
}

QString ExportDatasetDialog::extractBlocksFromRaw(const QString& text, RequirementLevel level) const
{
    return requirement_cache::extractBlocks(text, level);
}

void ExportDatasetDialog::onFlowSelectLevel1(bool checked)
{
    if (checked)
        switchToLevel(Level_1);
}

void ExportDatasetDialog::onFlowSelectLevel2(bool checked)
{
    if (checked)
        switchToLevel(Level_2);
}

void ExportDatasetDialog::onFlowSelectLevel3(bool checked)
{
    if (checked)
        switchToLevel(Level_3);
}

// The list has a single entry, so the index does not matter.
void ExportDatasetDialog::onBackendChanged(int)
{
    if (chatManager)
        chatManager->setBackend(AIChatManager::DeepSeek);
}

void ExportDatasetDialog::onClearAll()
{
    const QMessageBox::StandardButton answer = dialogs().question(
        this, QStringLiteral("确认清空"),
        QStringLiteral("确定要清空全部内容吗？\n\n• 左侧全部AI生成结果（一/二/三级原始缓存）\n• 右侧一级输入说明\n• 右侧二级输入说明\n• 右侧三级输入说明"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    // The cache goes first, since the redraw below reads it and then finds only the level's hint
    // text. The input boxes end up empty and do not get their initial texts back.
    rawCache.clear();
    for (QTextEdit* box : inputBoxes)
        box->clear();
    switchToLevel(currentLevel);
    setStatus(QStringLiteral("已清空全部内容"));
}

void ExportDatasetDialog::onExportToFile()
{
    const QString path = dialogs().getSaveFileName(this, QStringLiteral("导出需求数据集"), QStringLiteral("需求.txt"),
                                                   QStringLiteral("文本文件 (*.txt);;所有文件 (*.*)"));
    if (path.isEmpty())
        return;
    // Exports the whole cache, with the blocks of all levels, whichever level is on screen.
    QString content = rawCache;
    // Ends the file with a line break without doubling one: "a" becomes "a\n", while "a\n" stays
    // as it is. An empty cache gives a file with one line break.
    if (!content.endsWith(QLatin1Char('\n')))
        content += QLatin1Char('\n');
    saveToFile(path, content);
}

bool ExportDatasetDialog::saveToFile(const QString& path, const QString& content)
{
    // Written whole or not at all: a failed write leaves an earlier file as it was.
    QSaveFile file(path);
    // Converted before the write, so that the size compared below is the number of bytes really
    // written.
    QByteArray data = content.toUtf8();
#ifdef Q_OS_WIN
    // The file is opened without text mode, so line ends are converted here: "a\nb\n" grows from 4
    // to 6 bytes. The content is expected to use bare "\n".
    data.replace("\n", "\r\n");
#endif
    // The tests run in order and stop at the first failure. QSaveFile writes to a temporary file,
    // and only commit puts it in the place of the target, so a short write never reaches commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        spdlog::error("导出数据集: 无法保存文件 {}: {}", path.toStdString(), file.errorString().toStdString());
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("无法保存文件!"));
        return false;
    }
    dialogs().information(this, QStringLiteral("成功"), QStringLiteral("数据集已导出到文件:\n") + path);
    setStatus(QStringLiteral("✅ 导出成功: ") + path);
    return true;
}

// ---- source texts -----------------------------------------------------------------

QString ExportDatasetDialog::generateNodeDataText()
{
    return dataset_text::nodeDataText(dataset_text::nodesOf(scene));
}

QString ExportDatasetDialog::buildKnowledgePrompt() const
{
    return dataset_text::knowledgePromptText(dataset_text::collectKnowledge(dataset_text::simulatorAxes()));
}

// ---- generation ---------------------------------------------------------------------

bool ExportDatasetDialog::hasNodes() const
{
    // The scene pointer may be null, which counts as a project without nodes.
    return scene && !scene->getNodes().isEmpty();
}

// Stands in for the network request with the Mock backend: it keeps events running for half a
// second, then returns a made-up answer. The result is empty if the progress box is cancelled or
// gone, or the window was closed.
QString ExportDatasetDialog::mockRequest(const QString& promptKey, const QString& content, QProgressDialog& progress)
{
    QPointer<QProgressDialog> watched(&progress);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        // The order matters: the progress box is a child of the dialog, so a null `watched` can
        // mean that the dialog is gone too, and then `closing` must not be read.
        if (!watched || watched->wasCanceled() || closing)
            return QString();
    }
    return requirement_generation::mockAnswer(promptKey, content);
}

// Carries out one request while the caller waits: checks the configuration, builds the prompts,
// shows the progress box, waits, then restores the buttons. Failures are reported here; the caller
// learns of them only through the empty result. As events run during the wait, the dialog may be
// deleted before this returns, so callers hold a QPointer to it and test that before touching a
// member.
QString ExportDatasetDialog::callAIWithPrompt(const QString& promptKey, const QString& content)
{
    // One request at a time, and none once the window was closed (a chain
    // of generations stops at the close).
    if (requestRunning || closing)
        return QString();
    // Without a manager the backend counts as Local, which is not supported and so ends in the
    // notice below.
    const AIChatManager::AIBackend backend = chatManager ? chatManager->getBackend() : AIChatManager::Local;
    const bool supported =
        backend == AIChatManager::OpenAI || backend == AIChatManager::DeepSeek || backend == AIChatManager::Mock;
    // The null test comes first and protects the getApiKey call. The Mock backend needs a key as
    // well, although it sends nothing.
    if (!chatManager || chatManager->getApiKey().isEmpty() || !supported) {
        dialogs().information(this, QStringLiteral("提示"),
                              QStringLiteral("AI未正确配置（无有效API Key或不支持的后端），将跳过AI生成。"));
        return QString();
    }
    // A local copy, so the key removed from error texts after the wait is the one that was sent,
    // even if the settings change meanwhile.
    const QString key = chatManager->getApiKey().trimmed();
    const QString model = requirement_generation::modelFor(chatManager->getModel(), backend == AIChatManager::DeepSeek);
    const QUrl url = requirement_generation::urlFor(chatManager->getEndpoint(), backend == AIChatManager::DeepSeek);

    // promptKey is either the preset key of a level or, from generateCustom, the prompt the user
    // typed.
    requirement_prompts::Prompts prompts = requirement_prompts::forKey(promptKey, content);
    const QString knowledge = buildKnowledgePrompt();
    // The knowledge text goes before the prompt's own system text, on separate lines. When it is
    // blank, the system text stays unchanged, without an empty first line.
    if (!knowledge.trimmed().isEmpty())
        prompts.system = knowledge + QLatin1Char('\n') + prompts.system;

    QPointer<ExportDatasetDialog> self(this);
    // The box is a child of the dialog and is deleted with it, so it is watched by a QPointer as
    // well.
    QPointer<QProgressDialog> progress = new QProgressDialog(this);
    progress->setWindowTitle(QStringLiteral("AI生成需求"));
    progress->setLabelText(QStringLiteral("正在调用AI大模型生成需求内容，请稍候...\n(可点击取消跳过)"));
    progress->setCancelButtonText(QStringLiteral("取消跳过"));
    // A range of 0 to 0 shows a busy bar, as the length of the wait is unknown.
    progress->setRange(0, 0);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    // With automatic closing and resetting off, the box stays until it is cancelled or closed
    // below.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->show();
    // Set before any events are processed, so a generation started from within them meets the test
    // at the top and returns empty.
    requestRunning = true;
    generateButton->setEnabled(false);
    for (QToolButton* button : customButtons)
        button->setEnabled(false);
    QCoreApplication::processEvents();

    QString answer;
    bool truncated = false;
    if (backend == AIChatManager::Mock) {
        if (progress)
            answer = mockRequest(promptKey, content, *progress);
    } else {
        // Lives on this stack frame and has no parent, so deleting the dialog during the wait does
        // not delete the call under its own run.
        DialogChatCall call;
        // Lets closeEvent and the destructor reach the wait. As a QPointer it also clears itself
        // when the call goes out of scope.
        runningCall = &call;
        // The call is the context object of the connection, so the lambda cannot run after the
        // call it refers to is destroyed.
        QMetaObject::Connection cancel = connect(progress, &QProgressDialog::canceled, &call, [&call] {
            spdlog::info("导出数据集: 用户取消AI生成");
            call.abort();
        });
        const DialogChatCall::Result result =
            call.run(url, key, requirement_generation::body(model, prompts.system, prompts.user));
        disconnect(cancel);
        if (!self)
            return QString(); // closed and deleted during the wait
        // Comes after the test of `self` because it writes to a member.
        runningCall = nullptr;
        switch (result.outcome) {
        case DialogChatCall::Outcome::Answered: {
            const requirement_generation::Answer parsed = requirement_generation::parseAnswer(result.body);
            answer = parsed.text;
            truncated = parsed.truncated;
            break;
        }
        case DialogChatCall::Outcome::Failed:
        case DialogChatCall::Outcome::Refused: {
            const QString bodyText = chat_completion::redacted(QString::fromUtf8(result.body), key);
            // Picks the most telling text: the server's reply if there is one, else the reason for
            // the refusal, else the network error number with Qt's message. Reply and Qt message
            // pass through redacted, since an error text may quote the key.
            const QString detail = !bodyText.trimmed().isEmpty()
                ? bodyText
                : result.outcome == DialogChatCall::Outcome::Refused
                    ? result.errorString
                    : QStringLiteral("HTTP错误码=%1\nQt错误信息=%2")
                          .arg(static_cast<int>(result.error))
                          .arg(chat_completion::redacted(result.errorString, key));
            if (!closing)
                dialogs().warning(this, QStringLiteral("AI请求失败"),
                                  QStringLiteral("调用AI失败：\n%1\n\n内容将留空，可手动编辑。").arg(detail));
            break;
        }
        // No box here: the answer stays empty and the caller sets its "skipped or failed" status.
        case DialogChatCall::Outcome::TimedOut:
        case DialogChatCall::Outcome::Aborted:
            break;
        }
    }
    // Tested again for both branches, as events also run during the mock wait and while the
    // warning box is open.
    if (!self)
        return QString();
    requestRunning = false;
    generateButton->setEnabled(true);
    for (QToolButton* button : customButtons)
        button->setEnabled(true);
    // Deleted explicitly, because as a child of the dialog each finished box would otherwise stay
    // in memory until the dialog goes. It is deleted later since its own events may still be
    // pending.
    if (progress) {
        progress->close();
        progress->deleteLater();
    }
    if (truncated) {
        // Queued so that it runs after the caller has set its success status; set directly, the
        // note would be overwritten at once. With `this` as context it is dropped if the dialog is
        // deleted first.
        QMetaObject::invokeMethod(
            this, [this] { setStatus(requirement_generation::truncationStatus()); }, Qt::QueuedConnection);
    }
    return answer;
}

void ExportDatasetDialog::onCurrentLevelGenerate()
{
    switch (currentLevel) {
    case Level_1:
        onGenerateLevel1();
        break;
    case Level_2:
        onGenerateLevel2();
        break;
    case Level_3:
        onGenerateLevel3();
        break;
    }
}

// Returns nothing, as it serves both the generate button and generateFromLevel1; the latter finds
// out whether it worked by looking into the cache again.
void ExportDatasetDialog::onGenerateLevel1()
{
    if (!hasNodes()) {
        dialogs().warning(this, QStringLiteral("提示"),
                          QStringLiteral("项目中没有节点数据，无法生成程序注解。\n请先创建节点并编写程序代码。"));
        setStatus(QStringLiteral("⚠️ 一级需求生成失败：项目节点为空"));
        return;
    }
    QPointer<ExportDatasetDialog> self(this);
    const requirement_cache::LevelTexts& texts = requirement_cache::level(Level_1);
    const QString answer = callAIWithPrompt(texts.promptKey, generateNodeDataText());
    if (!self)
        return;
    if (answer.isEmpty()) {
        setStatus(QStringLiteral("⚠️ 一级需求生成已跳过或失败"));
        return;
    }
    appendResultToRawAndRefresh(requirement_cache::block(texts.presetHeader, answer));
    // The number is QString::size(), which counts UTF-16 units: a Chinese character usually counts
    // as one, an emoji usually as two or more.
    setStatus(QStringLiteral("✅ 一级需求生成成功（%1），共 %2 字符（左侧已切换显示一级内容）")
                  .arg(texts.presetLabel)
                  .arg(answer.size()));
}

void ExportDatasetDialog::onGenerateLevel2()
{
    generateFromLevel1(Level_2);
}

void ExportDatasetDialog::onGenerateLevel3()
{
    generateFromLevel1(Level_3);
}

// Generates level two or three from the level-one text, making that first if the user agrees. It
// must not be called with Level_1, for which the table index would be -1.
void ExportDatasetDialog::generateFromLevel1(RequirementLevel level)
{
    const FollowLevelTexts& follow = kFollowLevels[level - 1];
    const requirement_cache::LevelTexts& texts = requirement_cache::level(level);
    QPointer<ExportDatasetDialog> self(this);
    // The same level-one text that the left pane shows, so it reflects what the cache holds and
    // not only the latest answer.
    QString levelOne = extractBlocksFromRaw(rawCache, Level_1);
    if (levelOne.trimmed().isEmpty()) {
        const QMessageBox::StandardButton answer = dialogs().question(
            this, QStringLiteral("提示"), U(follow.question), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes) {
            setStatus(U(follow.cancelStatus));
            return;
        }
        onGenerateLevel1();
        // The nested generation may end because the window was closed or deleted. Without this
        // test the failure box below would appear for a window the user has already closed.
        if (!self || closing)
            return;
        levelOne = extractBlocksFromRaw(rawCache, Level_1);
        if (levelOne.trimmed().isEmpty()) {
            dialogs().warning(this, QStringLiteral("提示"), U(follow.failureText));
            setStatus(U(follow.failureStatus));
            return;
        }
    }
    // A second, separate request; the first has already reset requestRunning. If this one fails,
    // the new level-one block stays in the cache and the next attempt starts from it without
    // asking.
    const QString answer = callAIWithPrompt(texts.promptKey, levelOne);
    if (!self)
        return;
    if (answer.isEmpty()) {
        setStatus(U(follow.skippedStatus));
        return;
    }
    appendResultToRawAndRefresh(requirement_cache::block(texts.presetHeader, answer));
    if (level == Level_2)
        setStatus(QStringLiteral("✅ 二级需求生成成功（%1），基于一级逐行注解翻译，共 %2 字符（左侧已切换显示二级内容）")
                      .arg(texts.presetLabel)
                      .arg(answer.size()));
    else
        setStatus(QStringLiteral("✅ 三级需求生成成功（%1）").arg(texts.presetLabel));
}

void ExportDatasetDialog::onCustomPromptL1()
{
    generateCustom(Level_1);
}

void ExportDatasetDialog::onCustomPromptL2()
{
    generateCustom(Level_2);
}

void ExportDatasetDialog::onCustomPromptL3()
{
    generateCustom(Level_3);
}

// Asks for a prompt and runs it on the same source as the preset generation of that level. Unlike
// generateFromLevel1, it does not offer to create a missing level-one text but stops with a
// notice.
void ExportDatasetDialog::generateCustom(RequirementLevel level)
{
    const CustomLevelTexts& custom = kCustomLevels[level];
    QPointer<ExportDatasetDialog> self(this);
    QInputDialog input(this);
    input.setWindowTitle(U(custom.title));
    input.setLabelText(U(custom.label));
    // Gives a multi-line field, as prompts may run over several lines.
    input.setOption(QInputDialog::UsePlainTextEditForTextInput);
    input.setTextValue(QString());
    const int accepted = dialogs().exec(input);
    // `self` is tested first, since the dialog may have been deleted while the input box was open.
    if (!self || accepted != QDialog::Accepted)
        return;
    const QString prompt = input.textValue().trimmed();
    // A prompt of blanks only is treated like a cancel: no request and no status.
    if (prompt.isEmpty())
        return;

    QString content;
    if (level == Level_1) {
        if (!hasNodes()) {
            dialogs().warning(this, QStringLiteral("提示"), U(custom.noContent));
            return;
        }
        content = generateNodeDataText();
    } else {
        content = extractBlocksFromRaw(rawCache, Level_1);
        if (content.trimmed().isEmpty()) {
            dialogs().warning(this, QStringLiteral("提示"), U(custom.noContent));
            return;
        }
    }
    // The typed text takes the place of the preset key, so the request follows the same path as a
    // preset one.
    const QString answer = callAIWithPrompt(prompt, content);
    if (!self)
        return;
    if (answer.isEmpty()) {
        setStatus(U(custom.skipped));
        return;
    }
    // The level's custom header marks the block as the result of a typed prompt, where the preset
    // methods use presetHeader.
    appendResultToRawAndRefresh(requirement_cache::block(requirement_cache::level(level).customHeader, answer));
    setStatus(U(custom.success).arg(answer.size()));
}

void ExportDatasetDialog::showEvent(QShowEvent* event)
{
    // A closed dialog can be shown again; unless the flag is reset here, callAIWithPrompt would
    // return empty for good.
    closing = false;
    QDialog::showEvent(event);
}

void ExportDatasetDialog::closeEvent(QCloseEvent* event)
{
    // A request still waiting ends now; its caller sees the dialog gone.
    closing = true;
    // The aborted wait does not resume inside this call but once the handler has returned.
    // `closing` is already set by then, which keeps the waiting method from showing an error box
    // or starting the next request of a chain.
    if (runningCall)
        runningCall->abort();
    QDialog::closeEvent(event);
}
