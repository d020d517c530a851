/*
 * Turns program lines into the fields of one page per instruction type, and those fields back into
 * lines. The type selector decides which page is current; pages are built on first use and can be
 * released and rebuilt with their fields kept. Generating takes the page's record to the line
 * writer, while reading a line goes through applyRecord onto a page. Insertion commands make their
 * checks first, then signal instructionAboutToInsert, change the document and signal
 * instructionInserted. Single-shot timers put off parsing, refreshing and formatting, and section
 * questions are answered from the current document text.
 */
#include "instruction_editor/instruction_editor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <spdlog/spdlog.h>

#include <array>
#include <optional>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/action_dialog.h"
#include "language/frame_references.h"
#include "instruction_editor/editor_text.h"
#include "instruction_editor/generated_line_dialog.h"
#include "language/insert_lines.h"
#include "language/insert_placement.h"
#include "language/instruction_line_frame.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_line_writer.h"
#include "instruction_editor/device_lookup.h"
#include "instruction_editor/fitted_list_combo_box.h"
#include "instruction_editor/flow_pages.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/axis_pages.h"
#include "language/composed_line.h"
#include "instruction_editor/insertion_hooks.h"
#include "instruction_editor/data_pages.h"
#include "instruction_editor/logic_pages.h"
#include "instruction_editor/operand_pickers.h"
#include "instruction_editor/motion_page.h"
#include "language/motion_rules.h"
#include "instruction_editor/motion_pickers.h"
#include "instruction_editor/multi_axis_dialog.h"
#include "instruction_editor/node_items.h"
#include "language/page_rules.h"
#include "instruction_editor/record_page.h"
#include "instruction_editor/register_pickers.h"
#include "instruction_editor/signal_pages.h"
#include "instruction_editor/state_dialog.h"
#include "instruction_editor/section_header_dialog.h"
#include "language/section_lines.h"
#include "language/section_structure.h"
#include "instruction_editor/editor_message_dialog.h"
#include "instruction_editor/page_pickers.h"
#include "instruction_editor/timing_pages.h"
#include "language/program_text_lines.h"

// One cache entry serves all editors of the process, so editors of different nodes push each
// other's count out. A count of -1 means nothing is cached; the time is in milliseconds and limits
// how long updateInstructionCount may reuse the entry.
qint64 InstructionEditor::s_cachedByteNodeId = -1;
quint32 InstructionEditor::s_cachedByteHash = 0;
int InstructionEditor::s_cachedByteCount = -1;
qint64 InstructionEditor::s_cachedByteTsMs = 0;

namespace {

// The function-local static is built at its first use, so a counter can be installed before this
// unit's other statics are set up.
InstructionEditor::ByteCounter& byteCounter()
{
    static InstructionEditor::ByteCounter counter;
    return counter;
}

const char* const kTypeComboStyle =
    "QComboBox {   border: 1px solid #ccc;   border-radius: 3px;   padding: 4px 8px;   font-size: 13px;   height: 28px;   "
    "min-width: 180px;}QComboBox:focus {   border-color: #3498db;}QComboBox::drop-down {   border: none;   width: 20px;}"
    "QComboBox QAbstractItemView {   selection-background-color: #3498db;   selection-color: white;   font-size: 13px;   "
    "min-height: 80px;   max-height: 200px;}";
const char* const kCounterStyle =
    "QLabel { font-size: 12px; color: #666; background-color: #f5f5f5; padding: 4px 8px; border-radius: 3px; }";

// The page stack is as wide as the page it shows: a hidden page's width is
// ignored, so that one wide page (the clock page) does not widen every other
// one where the editor scrolls sideways in a narrow column. Every page's
// height counts, so the stack keeps the height of the tallest page built: a
// switch then resizes neither the stack nor the editor around it (where the
// pages fit the column's width), and only the page shown is laid out and
// painted anew.
void countPageWidth(QWidget* page, bool counted)
{
    page->setSizePolicy(counted ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void showPage(QStackedWidget* stack, int index)
{
    QWidget* shown = stack->currentWidget();
    QWidget* next = stack->widget(index);
    if (next == shown)
        return;
    // Both widths change before the switch: showing the page lays out the
    // stack and the editor at once, and that one pass already has the width
    // of the page shown.
    countPageWidth(next, true);
    if (shown)
        countPageWidth(shown, false);
    stack->setCurrentIndex(index);
}

// Puts `replacement` in the stack's slot `index` in place of what is there,
// and shows it when that was the one shown.
void replacePage(QStackedWidget* stack, int index, QWidget* replacement)
{
    QWidget* replaced = stack->widget(index);
    QWidget* shown = stack->currentWidget();
    // The replacement takes the slot and pushes the old widget to index + 1, so every other slot
    // has its type number again once the old one is out. The current widget is settled before the
    // removal, because removing the one shown would let the stack choose a neighbour.
    stack->insertWidget(index, replacement);
    stack->setCurrentWidget(shown == replaced ? replacement : shown);
    // removeWidget does not delete: the widget stays alive as a child of the stack, and
    // releasePage deletes its page itself.
    stack->removeWidget(replaced);
}

// The inputs of a page's basic row, in a fixed order (null where the page
// has none).
std::array<QWidget*, 4> basicInputsOf(const RecordPage* page)
{
    return {page->headEdit(), page->sequenceSpin(), page->threadSpin(), page->frameSpin()};
}

// The name of the input of `page` that holds `widget`, the same on every
// page of its type: "#n" for the n-th input of the basic row, else the
// field's record key; empty where no input holds it.
QString inputNameOf(const RecordPage* page, const QWidget* widget)
{
    if (!widget || !page->isAncestorOf(widget))
        return QString();
    const std::array<QWidget*, 4> basic = basicInputsOf(page);
    for (std::size_t i = 0; i < basic.size(); ++i)
        if (basic[i] && (basic[i] == widget || basic[i]->isAncestorOf(widget)))
            return QStringLiteral("#%1").arg(i);
    // Climbs from the widget toward the page, since the focus may sit in an inner part of a field,
    // such as the line edit of a combo box. An object name alone is no proof, as Qt names some
    // inner widgets itself; the page must know the widget under that key.
    for (const QWidget* w = widget; w && w != page; w = w->parentWidget())
        if (!w->objectName().isEmpty() && page->fieldWidget(w->objectName()) == w)
            return w->objectName();
    return QString();
}

// The reverse of inputNameOf, meant for another page object of the same type: "#2" gives the
// thread box, any other name goes to fieldWidget as a record key. An empty name or an index beyond
// the basic row gives null.
QWidget* inputNamed(const RecordPage* page, const QString& name)
{
    if (name.startsWith(QLatin1Char('#'))) {
        const std::array<QWidget*, 4> basic = basicInputsOf(page);
        const int i = name.mid(1).toInt();
        return i >= 0 && i < int(basic.size()) ? basic[std::size_t(i)] : nullptr;
    }
    return name.isEmpty() ? nullptr : page->fieldWidget(name);
}

// The node head `head` becomes in an editor whose heads start with
// `prefix`, when the heads are reset; nothing where it stays.
std::optional<QString> headWithPrefix(const QString& head, const QString& prefix)
{
    // With prefix C, an empty head becomes "C", "12" becomes "C12", "L12" becomes "C12" and "abc"
    // becomes "Cabc", while "C12" gives nothing because it already fits. The result is worked out
    // from the trimmed head.
    const QString other = prefix == QLatin1String("L") ? QStringLiteral("C") : QStringLiteral("L");
    const QString t = head.trimmed();
    if (t.isEmpty())
        return prefix;
    bool isNumber = false;
    t.toInt(&isNumber);
    if (isNumber)
        return prefix + t;
    if (t.startsWith(other))
        return prefix + t.mid(1);
    if (t.startsWith(prefix))
        return std::nullopt;
    return prefix + t;
}

}  // namespace

// What the pages read of their editor.
class EditorPageContext : public PageContext {
public:
    // The hooks and both lookup pointers are held by reference, not copied, so what is set on the
    // editor after its constructor reaches pages that already have this context. For the same
    // reason the context must not outlive the editor.
    explicit EditorPageContext(InstructionEditor& editor, const NodeHooks& hooks, const VariableLookup* const& variables,
                               const DeviceLookup* const& devices, std::function<std::shared_ptr<UserDialogs>()> dialogs)
        : m_editor(editor), m_hooks(hooks), m_variables(variables), m_devices(devices), m_dialogs(std::move(dialogs))
    {
    }
    QString headPrefix() const override { return m_editor.getHeadPrefix(); }
    const NodeHooks& node() const override { return m_hooks; }
    // The choice is made at each call: a lookup set on the editor wins, and the default one is
    // asked for afresh rather than stored.
    const DeviceLookup* devices() const override { return m_devices ? m_devices : defaultDeviceLookup(); }
    const VariableLookup* variables() const override { return m_variables ? m_variables : defaultVariableLookup(); }
    UserDialogs& dialogs() const override { return *m_dialogs(); }
    std::shared_ptr<UserDialogs> sharedDialogs() const override { return m_dialogs(); }
    QWidget* dialogParent() const override { return &m_editor; }
    QSet<QLineEdit*>& registerCheckInProgress() const override { return m_editor.registerCheckInProgress; }
    EthercatRegisters& ethercatRegisters() const override { return m_editor.ethercatRegisters; }

private:
    InstructionEditor& m_editor;
    const NodeHooks& m_hooks;
    const VariableLookup* const& m_variables;
    const DeviceLookup* const& m_devices;
    std::function<std::shared_ptr<UserDialogs>()> m_dialogs;
};

// Takes effect for all editors at once, as the counter and the cached count are both shared. No
// label is redrawn here; the next updateInstructionCount asks the new counter.
void InstructionEditor::setByteCounter(ByteCounter counter)
{
    byteCounter() = std::move(counter);
    // Counts of another counter say nothing about this one's.
    s_cachedByteCount = -1;
}

InstructionEditor::InstructionEditor(QWidget* parent) : QWidget(parent)
{
    // All three timers are single-shot, and start() on a running one begins its interval anew, so
    // a burst of changes leads to one run after the last of them.
    parseTimer = new QTimer(this);
    parseTimer->setSingleShot(true);
    parseTimer->setInterval(100);
    connect(parseTimer, &QTimer::timeout, this, &InstructionEditor::parseInstructionAtCursor);
    refreshTimer = new QTimer(this);
    refreshTimer->setSingleShot(true);
    refreshTimer->setInterval(500);
    connect(refreshTimer, &QTimer::timeout, this, &InstructionEditor::refreshCurrentInstruction);
    formatTimer = new QTimer(this);
    formatTimer->setSingleShot(true);
    formatTimer->setInterval(150);
    connect(formatTimer, &QTimer::timeout, this, &InstructionEditor::flushPendingFormat);
    pageContext = std::make_unique<EditorPageContext>(*this, nodeHooks, variableLookup, deviceLookup,
                                                      [this] { return userDialogs.shared(); });

    // The timers and the page context have to exist by now, because setupUI already builds the
    // first page: createPage hands it the context, and an edit on it starts refreshTimer. Signals
    // of the selector and the buttons are connected afterwards, so building the window triggers no
    // command.
    setupUI();
    connectSignals();
    refreshMotionAxisRangeLimit();
}

InstructionEditor::~InstructionEditor()
{
    // A field that loses the focus while the editor goes would run its
    // register check against pages and a context already torn down.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->blockSignals(true);
}

void InstructionEditor::setupUI()
{
    auto* layout = new QVBoxLayout(this);

    auto* toolRow = new QHBoxLayout;
    toolRow->setSpacing(6);
    auto toolButton = [&](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setMinimumSize(68, 44);
        toolRow->addWidget(b);
        return b;
    };
    insertSectionHeaderButton = toolButton(QStringLiteral("插入\n段头"), QStringLiteral("插入时序逻辑或组合逻辑的程序段头标记"));
    insertActionButton = toolButton(QStringLiteral("插入\n动作"), QStringLiteral("从节点动作列表中选择动作并插入到程序代码中"));
    insertStateButton = toolButton(QStringLiteral("插入\n状态"), QStringLiteral("从节点状态列表中选择状态并插入到程序代码中"));
    insertModuleButton = toolButton(QStringLiteral("插入\n指令"), QStringLiteral("从指令库选择模块，填入参数后插入到程序代码中"));
    insertCompositeBlockButton =
        toolButton(QStringLiteral("插入\n转移"), QStringLiteral("插入复合状态或复合转移块（state NAME { ... }）"));
    // updateToolRowForNodeType shows this button for a state diagram, where it takes the place of
    // the action button.
    insertCompositeBlockButton->hide();
    renumberButton = toolButton(QStringLiteral("整理\n序号"), QStringLiteral("重新整理程序中所有纯数字序号，并按线程连续重排帧号"));
    toolRow->addStretch();
    layout->addLayout(toolRow);

    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(10);
    auto* typeLabel = new QLabel(QStringLiteral("指令类型:"), this);
    typeLabel->setMinimumWidth(70);
    typeRow->addWidget(typeLabel);
    typeCombo = new FittedListComboBox(this);
    // Each item carries its type number as data, because an item's position need not equal the
    // type: a filter can offer fewer types in another order.
    for (InstructionType t : defaultInstructionTypeOrder())
        typeCombo->addItem(instructionTypeName(t), int(t));
    typeCombo->setMinimumWidth(150);
    typeCombo->setMaximumWidth(200);
    typeCombo->setMaximumHeight(32);
    typeCombo->setFocusPolicy(Qt::StrongFocus);
    typeCombo->installEventFilter(this);
    typeCombo->setStyleSheet(QString::fromUtf8(kTypeComboStyle));
    typeRow->addWidget(typeCombo);
    typeRow->addStretch();
    layout->addLayout(typeRow);

    // One slot per type; a slot gets its page the first time it is needed
    // (most editors only ever show a few types).
    pageStack = new QStackedWidget;
    // A slot's index in the stack equals the type's number, and so does the index into pages.
    // showPage, createPage and releasePage rely on both, so a slot may be refilled but not added
    // or removed alone.
    pages.fill(nullptr, kInstructionTypeCount);
    for (int t = 0; t < kInstructionTypeCount; ++t)
        pageStack->addWidget(new QWidget);
    layout->addWidget(pageStack);

    auto* commentRow = new QHBoxLayout;
    commentRow->addWidget(new QLabel(QStringLiteral("用户注解:"), this));
    userCommentEdit = new QLineEdit(this);
    userCommentEdit->setPlaceholderText(QStringLiteral("输入用户注解（可选）"));
    userCommentEdit->setStyleSheet(
        QStringLiteral("QLineEdit { padding: 4px 8px; border: 1px solid #ccc; border-radius: 3px; font-size: 13px; }"));
    commentRow->addWidget(userCommentEdit);
    layout->addLayout(commentRow);

    auto* actionRow = new QHBoxLayout;
    actionRow->addStretch();
    refreshParseButton = new QPushButton(QStringLiteral("刷新解析"), this);
    generateButton = new QPushButton(QStringLiteral("生成指令"), this);
    insertButton = new QPushButton(QStringLiteral("插入指令"), this);
    updateButton = new QPushButton(QStringLiteral("更新当前指令"), this);
    for (QPushButton* b : {refreshParseButton, generateButton, insertButton, updateButton})
        actionRow->addWidget(b);
    layout->addLayout(actionRow);

    auto* counterRow = new QHBoxLayout;
    instructionCountLabel = new QLabel(QStringLiteral("当前指令数: 0"), this);
    byteCountLabel = new QLabel(QStringLiteral("当前字节数: 0"), this);
    byteCountLabel->setToolTip(QStringLiteral("当前节点所有指令编码为二进制后的总字节数"));
    instructionCountLabel->setStyleSheet(QString::fromUtf8(kCounterStyle));
    byteCountLabel->setStyleSheet(QString::fromUtf8(kCounterStyle));
    counterRow->addWidget(instructionCountLabel);
    counterRow->addWidget(byteCountLabel);
    manageVariablesButton = new QPushButton(QStringLiteral("⚙️ 管理变量"), this);
    manageVariablesButton->setToolTip(QStringLiteral("打开节点变量管理器，配置和管理变量"));
    manageVariablesButton->setStyleSheet(
        QStringLiteral("QPushButton { font-size: 12px; padding: 4px 8px; border-radius: 3px; }"));
    counterRow->addWidget(manageVariablesButton);
    counterRow->addStretch();
    layout->addLayout(counterRow);

    // The selector's signal is not connected yet, so setting the index shows no page by itself;
    // the call after it brings up the first one. The delay unit follows, passed through its own
    // setter so that the stored value is normalised and a built delay page takes it.
    typeCombo->setCurrentIndex(0);
    onInstructionTypeChanged(typeCombo->itemData(0).toInt());
    setDelayUnit(delayUnit);
    updateButton->setEnabled(false);
    updateInstructionCount();
}

void InstructionEditor::connectSignals()
{
    // The selector reports its position; the slot takes the type behind it.
    connect(typeCombo, &QComboBox::currentIndexChanged, this, &InstructionEditor::onInstructionTypeChanged);
    connect(generateButton, &QPushButton::clicked, this, &InstructionEditor::onGenerateInstruction);
    connect(insertButton, &QPushButton::clicked, this, &InstructionEditor::onInsertInstruction);
    connect(updateButton, &QPushButton::clicked, this, &InstructionEditor::onUpdateInstruction);
    connect(insertSectionHeaderButton, &QPushButton::clicked, this, &InstructionEditor::onInsertSectionHeader);
    connect(insertActionButton, &QPushButton::clicked, this, &InstructionEditor::onInsertAction);
    connect(insertStateButton, &QPushButton::clicked, this, &InstructionEditor::onInsertState);
    connect(insertModuleButton, &QPushButton::clicked, this, &InstructionEditor::onInsertModuleInstruction);
    connect(insertCompositeBlockButton, &QPushButton::clicked, this, &InstructionEditor::onInsertCompositeBlock);
    connect(renumberButton, &QPushButton::clicked, this, &InstructionEditor::onRenumberInstructions);
    connect(refreshParseButton, &QPushButton::clicked, this, &InstructionEditor::onRefreshParseClicked);
    connect(manageVariablesButton, &QPushButton::clicked, this, &InstructionEditor::onManageDelayRegisterVariables);
}

// ---- node attachment ---------------------------------------------------

void InstructionEditor::setNodeContentWidget(QWidget* widget)
{
    contentWidget = widget;
    // Without a content widget the hooks go too, so that nothing asks a detached node. Attaching a
    // widget leaves the hooks as they are; they arrive through setNodeHooks.
    if (!contentWidget)
        nodeHooks = NodeHooks();
    updateToolRowForNodeType();
}

// Pages already built are told at once, and a page built later gets the same nodeAttached call in
// createPage. The tool row and the control page's objects are derived from the hooks, so they are
// brought up to date last.
void InstructionEditor::setNodeHooks(NodeHooks hooks)
{
    nodeHooks = std::move(hooks);
    for (RecordPage* p : pages)
        if (p)
            p->nodeAttached();
    updateToolRowForNodeType();
    populateLogicControlObjectCombo();
}

void InstructionEditor::updateToolRowForNodeType()
{
    // Nothing to do before setupUI has made the buttons. After that exactly one of the two is made
    // visible: the composite block for a state diagram, the action for any other node type.
    if (!insertActionButton)
        return;
    insertActionButton->setText(QStringLiteral("插入\n动作"));
    insertActionButton->setToolTip(QStringLiteral("从节点动作列表中选择动作并插入到程序代码中"));
    const bool stateDiagram = getNodeType() == QLatin1String("STATE_DIAGRAM");
    insertActionButton->setVisible(!stateDiagram);
    insertCompositeBlockButton->setVisible(stateDiagram);
}

QString InstructionEditor::getNodeType() const
{
    // A missing hook and an empty type both count as a flowchart, so the state-diagram branches
    // run just for a node that names itself STATE_DIAGRAM.
    if (!nodeHooks.nodeType)
        return QStringLiteral("FLOWCHART");
    const QString type = nodeHooks.nodeType();
    return type.isEmpty() ? QStringLiteral("FLOWCHART") : type;
}

// Storing the provider changes no input by itself; refreshMotionAxisRangeLimit has to be called
// for a motion page already built to take the new count.
void InstructionEditor::setMotionAxisCountProvider(std::function<int()> provider)
{
    motionAxisCountProvider = std::move(provider);
}

int InstructionEditor::getAvailableMotionAxisCount() const
{
    // The provider wins over the registry's limit, and the floor of 1 holds for both: a provider
    // that reports 0 axes still leaves one axis to choose.
    return qMax(1, motionAxisCountProvider ? motionAxisCountProvider() : registryMotionAxisLimit());
}

void InstructionEditor::refreshMotionAxisRangeLimit()
{
    // A motion page not built yet reads the limits when it is.
    if (auto* motion = qobject_cast<MotionPage*>(pages.at(Motion)))
        motion->refreshAxisRange();
}

// Once set, the presenter receives the texts of showWarning and showCustomMessageBox in place of a
// message box. Warnings sent through dialogs() do not pass through it.
void InstructionEditor::setWarningPresenter(std::function<void(const QString&, const QString&)> presenter)
{
    warningPresenter = std::move(presenter);
}

void InstructionEditor::showWarning(const QString& title, const QString& text)
{
    if (warningPresenter) {
        warningPresenter(title, text);
        return;
    }
    QMessageBox::warning(this, title, text, QMessageBox::Ok);
}

// ---- text editor, format, filter ----------------------------------------

void InstructionEditor::setSectionHeaderFormat(const QString& format)
{
    sectionHeaderFormat = format;
    // Just the first letter of the format decides the prefix, and a format that starts with
    // neither L nor C keeps the old one. Pages are adapted when the prefix really changes, so
    // setting the same kind of format again leaves their heads and modes alone.
    const QString previous = headPrefix;
    if (format.startsWith(QLatin1Char('L')))
        headPrefix = QStringLiteral("L");
    else if (format.startsWith(QLatin1Char('C')))
        headPrefix = QStringLiteral("C");
    if (headPrefix != previous && pages.at(FrameLoop)) {
        RecordPage* frameLoop = pages.at(FrameLoop);
        applyFrameLoopModes(frameLoop);
        // A head the editor wrote (empty, the old prefix, or it with one
        // digit) follows the new prefix; one the user typed stays.
        static const QRegularExpression oneDigit(QStringLiteral("^\\d$"));
        QLineEdit* head = frameLoop->headEdit();
        const QString text = head ? head->text() : QString();
        // Going from L to C turns an empty head, "L" and "L7" into "C", while "L12" and "M1" stay
        // as typed.
        if (head && (text.isEmpty() || text == previous ||
                     (!previous.isEmpty() && text.startsWith(previous) &&
                      oneDigit.match(text.mid(previous.size())).hasMatch()))) {
            const QSignalBlocker blocker(head);
            head->setText(headPrefix);
        }
        // The first mode writes what the head (kept or rewritten) says.
        if (auto* page = qobject_cast<FrameLoopPage*>(frameLoop))
            page->followHead();
    }
    if (headPrefix != previous && pages.at(Pipe))
        applyPipeModes(pages.at(Pipe));
    if (headPrefix != previous) {
        // The combinational editor's trigger offers one more operation.
        if (auto* trigger = qobject_cast<TriggerPage*>(pages.at(Trigger))) {
            trigger->hideActuatorType();
            trigger->onObjectTypeChanged();
        }
        // 传感器 is a condition of a combinational section and an if of a
        // sequential one.
        for (int type : {Condition, If})
            if (auto* test = qobject_cast<SignalTestPage*>(pages.at(type)))
                test->applySensorEntryRule(headPrefix);
    }
}

// Prefix C means combinational, anything else sequential. The cast makes a null pointer or a page
// of another class a call without effect. The page is passed in because createPage calls this
// before the page is entered in pages.
void InstructionEditor::applyPipeModes(RecordPage* pipe) const
{
    if (auto* page = qobject_cast<PipePage*>(pipe))
        page->setCombinational(headPrefix == QLatin1String("C"));
}

void InstructionEditor::updateFrameLoopRelationRow(RecordPage* frameLoop) const
{
    if (auto* page = qobject_cast<FrameLoopPage*>(frameLoop))
        page->updateRelationRow();
}

void InstructionEditor::applyFrameLoopModes(RecordPage* frameLoop) const
{
    if (auto* page = qobject_cast<FrameLoopPage*>(frameLoop))
        page->setCombinational(headPrefix == QLatin1String("C"));
}

void InstructionEditor::setInstructionTypeFilter(const QList<InstructionType>& types)
{
    typeFilter = types;
    // Clearing and refilling would each report a new current item and switch pages on the way, so
    // the selector is silent and the switch is made once, by hand, at the end. An empty list
    // leaves an empty selector, and the page shown stays.
    const QSignalBlocker blocker(typeCombo);
    typeCombo->clear();
    for (InstructionType t : types)
        typeCombo->addItem(instructionTypeName(t), int(t));
    if (typeCombo->count() > 0) {
        typeCombo->setCurrentIndex(0);
        onInstructionTypeChanged(typeCombo->itemData(0).toInt());
    }
}

// There are two units, 1 ms and 10 ms, and any value other than 1 is taken as 10; 5 becomes 10. A
// delay page not built yet gets the unit in createPage.
void InstructionEditor::setDelayUnit(int unitMs)
{
    delayUnit = unitMs == 1 ? 1 : 10;
    if (pages.at(Delay))
        applyDelayRanges(pages.at(Delay));
}

void InstructionEditor::applyDelayRanges(RecordPage* delay) const
{
    if (auto* page = qobject_cast<DelayPage*>(delay))
        page->setDelayUnit(delayUnit);
}

// ---- writer and reader ---------------------------------------------------

int InstructionEditor::currentInstructionType() const
{
    // An item without data stands for its own position. An empty selector gives -1, for which
    // page() returns null and writePageLine an empty line.
    const QVariant data = typeCombo->currentData();
    return data.isValid() ? data.toInt() : typeCombo->currentIndex();
}

int InstructionEditor::countExistingCountInstructions(int threadNumber) const
{
    // A line such as X[2_5_计数_A1_10]--> counts for thread 2: the first number is compared with the
    // thread asked for, the second is not looked at. A line counts once at most.
    static const QRegularExpression countRegex(QStringLiteral("\\[(\\d+)_(\\d+)_计数_\\w+_.*\\]-->"));
    if (!textEditor)
        return 0;
    int count = 0;
    for (const QString& line : documentLines()) {
        const QRegularExpressionMatch m = countRegex.match(line);
        if (m.hasMatch() && parseIntOrZero(m.captured(1)) == threadNumber)
            ++count;
    }
    return count;
}

// Builds the page on first use, even when called from a const method, so a caller need not know
// whether the type was ever shown. Code that must not cause a build reads pages.at(type) or
// pages.value(type) and tests for null. A type out of range gives null.
RecordPage* InstructionEditor::page(int type) const
{
    if (type < 0 || type >= pages.size())
        return nullptr;
    if (!pages.at(type))
        const_cast<InstructionEditor*>(this)->createPage(type);
    return pages.at(type);
}

// Builds a type's page, connects it, gives it the editor's present settings and puts it in its
// slot. The settings come before restoreLatePage, so that kept fields are laid over them. Until
// the page is entered in pages its entry is null, so the helpers take the page as an argument; a
// call of page(type) from one of them would start a second build.
void InstructionEditor::createPage(int type)
{
    PageContext* context = pageContext.get();
    RecordPage* created = nullptr;
    switch (type) {
    case Wait: {
        auto* wait = new WaitPage(context);
        // The editor's filter refills and normalises the signal combo.
        wait->signalCombo->installEventFilter(this);
        wait->stateCombo->installEventFilter(this);
        created = wait;
        break;
    }
    case Trigger: {
        auto* trigger = new TriggerPage(context);
        for (QComboBox* c : {trigger->objectCombo, trigger->signalCombo, trigger->startObjectCombo, trigger->endObjectCombo,
                             trigger->rangeOperationCombo})
            c->installEventFilter(this);
        created = trigger;
        break;
    }
    case Condition:
    case If: {
        SignalTestPage* test = type == Condition ? static_cast<SignalTestPage*>(new ConditionPage(context))
                                                 : static_cast<SignalTestPage*>(new IfPage(context));
        test->signalCombo->installEventFilter(this);
        test->stateCombo->installEventFilter(this);
        created = test;
        break;
    }
    case Jump:
        created = new JumpPage(context);
        break;
    case Stop:
        created = new StopPage(context);
        break;
    case Hold: {
        auto* hold = new HoldPage(context);
        // The page is the connection's context object, so the connection ends when the page is
        // released and deleted, and the captured pointer is not used by a later click.
        connect(hold->selectButton, &QPushButton::clicked, hold,
                [context, hold] {
                    pickIntoText(*context, holdRegisterPicker(), hold->registerEdit, true,
                                 [hold] { emit hold->fieldEdited(); });
                });
        created = hold;
        break;
    }
    case Control:
        created = new ControlPage(context);
        break;
    case Interpolation:
        created = new InterpolationPage(context);
        break;
    case Encode:
        created = new EncodePage(context);
        break;
    case Fpga:
        created = new FpgaPage(context);
        break;
    case Logic:
    case CombLogic: {
        auto* logic = new LogicPage(type, context);
        // Each page's "自定义运算" opens that page's own window.
        connect(logic, &LogicPage::customOperationRequested, this,
                type == Logic ? &InstructionEditor::onLogicCustomOperationClicked
                              : &InstructionEditor::onCombLogicCustomOperationClicked);
        if (type == CombLogic) {
            connect(logic, &LogicPage::compareBasePickRequested, this,
                    &InstructionEditor::onSelectCombLogicCompareBasicVariable);
            connect(logic, &LogicPage::comparePickRequested, this, &InstructionEditor::onSelectCombLogicCompareVariable);
        }
        created = logic;
        break;
    }
    // Timing and data pages.
    case Delay:
        created = new DelayPage(context);
        break;
    case Count:
        created = new CountPage(context);
        break;
    case CombCount:
        created = new CombCountPage(context);
        break;
    case FrameLoop:
        created = new FrameLoopPage(context);
        break;
    case Pipe:
        created = new PipePage(context);
        break;
    case Clock:
        created = new ClockPage(context);
        break;
    case Motion: {
        auto* motion = new MotionPage(context, [this] { return getAvailableMotionAxisCount(); });
        // The EtherCAT axis box takes the axes known when the page is built;
        // fields a line or a released page brings are put in after.
        motion->refreshAxisRange();
        // The multi-axis mode inserts through its own dialog.
        connect(motion->modeCombo, &QComboBox::currentTextChanged, this,
                [this](const QString& mode) { insertButton->setEnabled(mode != QStringLiteral("多轴运动")); });
        connect(motion, &MotionPage::multiAxisRequested, this, &InstructionEditor::openMultiAxisDialog);
        connect(motion, &MotionPage::ratioManageRequested, this, &InstructionEditor::onManageMotionRegisterVariables);
        created = motion;
        break;
    }
    default:
        // A type without a page class of its own gets a plain record page, so page() returns null
        // just for a number out of range.
        created = new RecordPage(type);
        break;
    }
    created->nodeAttached();
    // Marks the fields as differing from the line and starts the 500 ms wait anew, so fast typing
    // refreshes the line once, after the last change.
    connect(created, &RecordPage::fieldEdited, this, [this] {
        fieldsEdited = true;
        refreshTimer->start();
    });
    // A new mode shows other rows: the line is refreshed once they have
    // been there for the timer's whole interval.
    connect(created, &RecordPage::modeEdited, this, [this] {
        fieldsEdited = true;
        // The refresh thus comes about one second after a mode change: 500 ms here and then the
        // 500 ms of refreshTimer. With the editor as context object the call is dropped if the
        // editor goes in between.
        QTimer::singleShot(500, this, [this] { refreshTimer->start(); });
    });
    // What the editor has already set on its pages reaches a late page too.
    if (type == Delay)
        applyDelayRanges(created);
    else if (type == FrameLoop && !headPrefix.isEmpty())
        applyFrameLoopModes(created);
    if (type == FrameLoop)
        updateFrameLoopRelationRow(created);
    else if (type == Pipe && !headPrefix.isEmpty())
        applyPipeModes(created);
    else if (type == Control)
        applyControlObjects(created);
    restoreLatePage(created);
    pages[type] = created;

    // A page built while another is shown starts with its width ignored, and showPage counts it
    // when its turn comes. This is set before the page enters the stack, so a hidden page does not
    // widen the editor for a moment.
    countPageWidth(created, type == pageStack->currentIndex());
    replacePage(pageStack, type, created);
}

// Read from the document at each call, with nothing cached. The section queries use an index into
// this list as a text block number, so the split must keep one entry for each block. Without an
// editor the list is empty.
QStringList InstructionEditor::documentLines() const
{
    if (!textEditor || !textEditor->document())
        return QStringList();
    return splitProgramLines(textEditor->document()->toPlainText());
}

int InstructionEditor::cursorBlockNumber() const
{
    return textEditor ? textEditor->textCursor().blockNumber() : -1;
}

QString InstructionEditor::generateCurrentInstruction()
{
    return writePageLine(std::nullopt);
}

// Writes the current page as a line: the page's record, then thread and frame from the label if
// one is given, then the head as processed against the program at the cursor. When the writer
// reports an error the user is warned here and the result is empty, so callers simply stop on an
// empty line.
QString InstructionEditor::writePageLine(const std::optional<LabelNumbers>& label)
{
    const int type = currentInstructionType();
    RecordPage* p = page(type);
    if (!p)
        return QString();
    InstructionRecord record = p->record();
    if (label) {
        record.thread = label->thread;
        record.frame = label->frame;
    }
    const QStringList lines = documentLines();
    // A null list tells the head processing that there is no text editor at all, which is not the
    // same as a program without lines.
    record.head = processNodeHead(record.head, textEditor ? &lines : nullptr, cursorBlockNumber(), headPrefix);

    WriteContext context;
    context.delayUnit = delayUnit;
    context.variables = variableLookup ? variableLookup : defaultVariableLookup();
    context.isThreadOwnedByCombinational = [this](int thread) { return isThreadOwnedByCombinational(thread); };
    const WriteResult result = writeInstructionLine(record, context);
    if (!result.errorText.isEmpty()) {
        showWarning(result.errorTitle, result.errorText);
        return QString();
    }
    return result.line;
}

// Reads a line into the page of its type. When the reader finds no match it returns false before
// any field or the selector is touched. The reader gets the types the selector lists, in that
// order, and is given state names when the node has an id.
bool InstructionEditor::parseInstructionString(const QString& line)
{
    ReadContext context;
    for (int i = 0; i < typeCombo->count(); ++i)
        context.offeredTypes.append(typeCombo->itemData(i).toInt());
    context.variables = variableLookup ? variableLookup : defaultVariableLookup();
    context.delayUnit = delayUnit;
    if (nodeHooks.nodeId) {
        context.nodeId = nodeHooks.nodeId();
        context.hasNode = !context.nodeId.isEmpty();
        if (context.hasNode && nodeHooks.stateNames)
            context.stateNames = nodeHooks.stateNames();
    }
    const ReadResult result = readInstructionLine(line, context);
    if (result.outcome != ReadResult::Matched)
        return false;
    applyRecord(result.record);
    // Reading can thus reach beyond the editor: a line with a jump target makes the node navigate
    // there. It comes after the fields are filled, so the editor already shows the line.
    if (!result.navigateTarget.isEmpty() && nodeHooks.navigateToJumpTarget)
        nodeHooks.navigateToJumpTarget(result.navigateTarget);
    return true;
}

void InstructionEditor::applyRecord(const InstructionRecord& record)
{
    // The switch comes first because it writes the type's defaults into the page and clears the
    // user comment; the fields of the record then go over the defaults.
    switchToType(record.type);
    // The selector is compared once more, so that the record is not written into a page the switch
    // failed to bring up.
    if (RecordPage* p = page(record.type); p && currentInstructionType() == record.type)
        p->apply(record);
}

namespace {

// Marks the selector item of a type the editor does not offer, made for a
// line of that type that was read.
constexpr int kReadOnlyItemRole = Qt::UserRole + 1;

bool isReadOnlyItem(const QComboBox* combo, int index)
{
    return combo->itemData(index, kReadOnlyItemRole).toBool();
}

}  // namespace

// Read-only items are passed over, so a type present just because a line of it was read still
// counts as not offered.
int InstructionEditor::offeredItemOfType(int type) const
{
    for (int i = 0; i < typeCombo->count(); ++i)
        if (!isReadOnlyItem(typeCombo, i) && typeCombo->itemData(i).isValid() && typeCombo->itemData(i).toInt() == type)
            return i;
    return -1;
}

void InstructionEditor::switchToType(int type)
{
    int index = offeredItemOfType(type);
    if (index < 0) {
        // A line of a type this editor does not offer is read into that
        // type's page all the same, so that writing it back keeps it: the
        // selector shows the type on an item the user cannot choose.
        dropReadOnlyItems(-1);
        const QSignalBlocker blocker(typeCombo);
        typeCombo->addItem(instructionTypeName(InstructionType(type)), type);
        index = typeCombo->count() - 1;
        typeCombo->setItemData(index, true, kReadOnlyItemRole);
        setItemOffered(typeCombo, index, false);
    }
    {
        const QSignalBlocker blocker(typeCombo);
        typeCombo->setCurrentIndex(index);
    }
    // The index is now the selector's current one, so the call takes it as a position. Item 2 is
    // meant even if type 2 sits on another item. The signal was blocked above, which makes this
    // the one switch.
    onInstructionTypeChanged(index);
}

// Removes the read-only items except the one at keep; -1 keeps none. The loop runs from the end
// because a removal moves later items down, which leaves the indexes still to be visited, and keep
// until it is reached, unchanged. Signals are blocked, as removing the current item would report a
// new one.
void InstructionEditor::dropReadOnlyItems(int keep)
{
    const QSignalBlocker blocker(typeCombo);
    for (int i = typeCombo->count() - 1; i >= 0; --i)
        if (i != keep && isReadOnlyItem(typeCombo, i))
            typeCombo->removeItem(i);
}

void InstructionEditor::onInstructionTypeChanged(int indexOrType)
{
    // The selector reports its position; code asks for a type, which is
    // looked up among the offered items, or else taken as a position. A
    // type the editor does not offer and no position of the selector
    // changes nothing.
    int index = -1;
    // The order of the tests settles a number that could mean either. With items for types 4, 0
    // and 7 and item 2 current, 2 is that position, while 0 is type 0 and leads to item 1, not to
    // item 0.
    if (indexOrType == typeCombo->currentIndex()) {
        index = indexOrType;
    } else if (const int byType = offeredItemOfType(indexOrType); byType >= 0) {
        spdlog::debug("代码调用，传入的是枚举值({}), 匹配到下拉框索引: {}", indexOrType, byType);
        index = byType;
    } else if (indexOrType >= 0 && indexOrType < typeCombo->count()) {
        index = indexOrType;
    }
    if (index < 0)
        return;
    const QVariant data = typeCombo->itemData(index);
    const int type = data.isValid() ? data.toInt() : index;
    // The comment belongs to the line shown before, so it goes with every accepted call, even when
    // the type stays the same. Whoever fills the comment for a line has to do it after the switch.
    userCommentEdit->clear();
    if (index != typeCombo->currentIndex()) {
        const QSignalBlocker blocker(typeCombo);
        typeCombo->setCurrentIndex(index);
    }
    // The item of a read line goes once another type is shown.
    dropReadOnlyItems(typeCombo->currentIndex());
    if (type < 0 || type >= pageStack->count())
        return;
    // Built before it is shown, so the stack goes straight to the real page and not to the empty
    // placeholder in its slot.
    page(type);
    showPage(pageStack, type);
    updateDefaultValues(type);
    if (type == Control)
        populateLogicControlObjectCombo();
    // The multi-axis motion mode inserts through its own dialog.
    if (type != Motion || pages.at(Motion)->fieldText(QStringLiteral("mode")) != QStringLiteral("多轴运动"))
        insertButton->setEnabled(true);
    // Unlocks the head on each switch. The first test depends on the order of the type numbers: a
    // type added below FrameLoop falls under it and must have a head field, as headEdit() is used
    // here without a test.
    if (type <= FrameLoop || type == Motion || type == Interpolation) {
        pages.at(type)->headEdit()->setEnabled(true);
        pages.at(type)->headEdit()->setReadOnly(false);
    }
}

void InstructionEditor::updateDefaultValues(int type)
{
    RecordPage* p = page(type);
    if (!p)
        return;
    // The head letter each type starts with; the control and FPGA pages keep theirs.
    static const QList<int> kCombinationalHeads = {CombCount, If, Hold, CombLogic, Clock};
    // In an editor with prefix C, a pipe page therefore starts with C, a wait page with L and a
    // hold page with C; with prefix L, the pipe page starts with L and the other two are
    // unchanged. A head that is not replaceable is left as it is.
    static const QList<int> kEditorLetterHeads = {Trigger, FrameLoop, Pipe};
    if (type != Control && type != Fpga && isReplaceableNodeHead(p->headEdit()->text(), headPrefix)) {
        QString head = QStringLiteral("L");
        if (kCombinationalHeads.contains(type) || (kEditorLetterHeads.contains(type) && headPrefix == QLatin1String("C")))
            head = QStringLiteral("C");
        const QSignalBlocker blocker(p->headEdit());
        p->headEdit()->setText(head);
    }
    if (type == Delay)
        refreshDelayUnitDisplay();
    const bool wasEdited = fieldsEdited;
    p->applySwitchDefaults();
    // Interpolation moves the motion page's axes too: their limit is read again.
    if (type == Interpolation)
        refreshMotionAxisRangeLimit();
    // Defaults are no edit of the line.
    fieldsEdited = wasEdited;
}

// Applies the pages' rules to an event on one of their filtered combos. A mouse press refills the
// list before it is used; leaving, which is a lost focus or Return or Enter, puts the typed text
// into its normal form. Pages are read without building them, since an unbuilt page has no combo
// that could be watched.
void InstructionEditor::applyPageFilterRules(QObject* watched, QEvent* event)
{
    if (pages.size() < kInstructionTypeCount)
        return;  // still building
    const QEvent::Type kind = event->type();
    bool leaving = kind == QEvent::FocusOut;
    if (kind == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        leaving = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    const bool pressed = kind == QEvent::MouseButtonPress;
    if (auto* wait = qobject_cast<WaitPage*>(pages.at(Wait)); wait && watched == wait->signalCombo) {
        if (pressed)
            wait->refillKeepingText();
        else if (leaving)
            wait->canonicalizeSignalDisplay();
        return;
    }
    if (auto* trigger = qobject_cast<TriggerPage*>(pages.at(Trigger))) {
        const QString t = trigger->objectTypeCombo->currentText();
        const bool listed = t == QStringLiteral("执行器") || t == QStringLiteral("对象");
        QComboBox* combo = watched == trigger->objectCombo ? trigger->objectCombo
                           : watched == trigger->signalCombo ? trigger->signalCombo
                                                             : nullptr;
        if (combo && pressed && listed) {
            const QString shown = combo->currentText();
            if (combo == trigger->objectCombo)
                trigger->updateObjectOptions();
            else
                trigger->updateSignalOptions();
            // Refilling may select another entry, so the text shown before is put back; a press
            // must not change what the line says.
            combo->setCurrentText(shown);
        } else if (combo == trigger->objectCombo && leaving) {
            trigger->canonicalizeObjectDisplay();
        }
        if (combo)
            return;
    }
    for (int type : {Condition, If}) {
        auto* test = qobject_cast<SignalTestPage*>(pages.at(type));
        if (!test || (watched != test->signalCombo && watched != test->stateCombo))
            continue;
        const bool objects = test->objectTypeCombo->currentText() == QStringLiteral("对象");
        if (watched == test->signalCombo && leaving) {
            test->canonicalizeSignalDisplay();
        } else if (type == Condition && kind == QEvent::Show && objects) {
            // Just the condition page refreshes when a combo comes into view, and just for 对象: the
            // signal combo is refilled with its text kept, while the state combo is brought up to
            // date through onObjectChanged. The type test above is what allows the static_cast.
            auto* condition = static_cast<ConditionPage*>(test);
            if (watched == condition->signalCombo) {
                const QString shown = condition->signalCombo->currentText();
                condition->updateSignalOptions();
                condition->signalCombo->setCurrentText(shown);
            } else {
                condition->onObjectChanged();
            }
        }
        return;
    }
}

void InstructionEditor::refreshIoAliases()
{
    for (int type : {Wait, Trigger, Condition, If})
        if (RecordPage* p = pages.at(type))
            p->refreshSignals();
}

void InstructionEditor::clearInstructionFields()
{
    {
        const QSignalBlocker blocker(typeCombo);
        typeCombo->setCurrentIndex(0);
    }
    // The selector's first position, which the switch takes as it stands.
    onInstructionTypeChanged(0);
    // The pages the reset reaches; the others keep their fields.
    static const int kClearedTypes[] = {Wait, Trigger, Delay, Condition, Count, Jump, Logic, Motion, FrameLoop};
    for (int type : kClearedTypes) {
        // A page released or never built is built to be cleared and
        // released again: it comes back cleared, and the reset leaves no
        // page built that was not.
        const bool built = pages.at(type) != nullptr;
        // For a released page this first restores the kept fields, then clears them, and
        // releasePage stores the cleared state again. The page shown is never released here.
        page(type)->clearFields();
        if (!built && type != pageStack->currentIndex())
            releasePage(type);
    }
}

// ---- section queries -------------------------------------------------------

bool InstructionEditor::isSectionHeader(const QString& line) const
{
    return SectionSyntax::isSectionHeader(line);
}

bool InstructionEditor::isSectionFooter(const QString& line) const
{
    return SectionSyntax::isSectionFooter(line);
}

bool InstructionEditor::extractSectionInfo(const QString& line, int& section, int& thread, QString& kind) const
{
    return SectionSyntax::extractSectionInfo(line, section, thread, kind);
}

QString InstructionEditor::findSectionHeaderAtCursor() const
{
    if (!textEditor)
        return QString();
    // This and the following queries build a section view from the current text at each call.
    // Their answers therefore cannot lag behind an edit, at the price of a pass over the whole
    // program each time.
    return SectionDocument(documentLines()).findSectionHeaderAt(cursorBlockNumber());
}

int InstructionEditor::getSectionThreadNumber() const
{
    if (!textEditor)
        return -1;
    return SectionDocument(documentLines()).sectionThreadNumberAt(cursorBlockNumber());
}

void InstructionEditor::autoFillSectionThreadNumber()
{
    // The number is -1 without an editor, and 0 or less leaves the page's thread as it is.
    const int thread = getSectionThreadNumber();
    if (thread <= 0)
        return;
    const int type = typeCombo->currentData().toInt();
    // The types whose thread box follows the section. A type may be listed here if its page has a
    // thread box, since threadSpin() is used below without a test.
    static const QList<int> kTypesWithThreadField = {Wait, Trigger, Delay, Condition, Count, Jump, If, Hold};
    if (!kTypesWithThreadField.contains(type))
        return;
    if (RecordPage* p = page(type))
        p->threadSpin()->setValue(thread);
}

int InstructionEditor::sectionIndexForBlock(QTextBlock block) const
{
    if (!block.isValid() || !textEditor || !textEditor->document())
        return 0;
    return SectionDocument(documentLines()).sectionIndexForBlock(block.blockNumber());
}

bool InstructionEditor::isInSegmentHeaderFooter(const QTextCursor& cursor) const
{
    if (!textEditor || cursor.blockNumber() < 0)
        return false;
    return SectionDocument(documentLines()).isInSection(cursor.blockNumber());
}

// The insertion commands read the result as 0 for outside a section, 1 for inside a sequential one
// and any other value for a combinational one.
int InstructionEditor::detectCurrentSegmentCategory(const QTextCursor& cursor) const
{
    if (!textEditor || cursor.blockNumber() < 0)
        return 0;
    return SectionDocument(documentLines()).categoryAt(cursor.blockNumber());
}

int InstructionEditor::detectInstructionCategory(const QString& line)
{
    return SectionSyntax::detectInstructionCategory(line);
}

// Without an editor there is nothing to contradict: the result is true and neither output is
// written.
bool InstructionEditor::checkDocumentSegmentConsistency(int* errorLine, QString* errorMessage) const
{
    if (!textEditor)
        return true;
    return SectionDocument(documentLines()).checkConsistency(errorLine, errorMessage);
}

bool InstructionEditor::isThreadOwnedByCombinational(int thread) const
{
    if (thread <= 0 || !textEditor)
        return false;
    return SectionDocument(documentLines()).isThreadOwnedByCombinational(thread);
}

bool InstructionEditor::isThreadNumberUsed(int thread) const
{
    if (thread <= 0 || !textEditor)
        return false;
    return SectionDocument(documentLines()).isThreadNumberUsed(thread);
}

QList<int> InstructionEditor::getUsedThreadNumbers() const
{
    if (!textEditor)
        return {};
    return SectionDocument(documentLines()).usedThreadNumbers();
}

int InstructionEditor::suggestNextThreadNumber() const
{
    if (!textEditor)
        return 1;
    return SectionDocument(documentLines()).suggestNextThreadNumber();
}

int InstructionEditor::getMaxSectionNumber(const QString& kind) const
{
    if (!textEditor || kind.isEmpty())
        return 0;
    return SectionDocument(documentLines()).maxSectionNumber(kind);
}

bool InstructionEditor::isSectionNumberExists(const QString& kind, int section) const
{
    if (!textEditor || kind.isEmpty() || section <= 0)
        return false;
    return SectionDocument(documentLines()).sectionNumberExists(kind, section);
}

// Brings the heads of built and released pages to the editor's prefix. With prefix C, a released
// page that kept the head L4 comes back with C4, because the stored record is changed without
// building the page. The flag makes restoreLatePage do the same for a page built for the first
// time later on. Types above Interpolation are left out in both places.
void InstructionEditor::resetNodeHeadsToDefault()
{
    nodeHeadsReset = true;
    for (int type = 0; type <= Interpolation; ++type) {
        if (auto kept = releasedPageFields.find(type); kept != releasedPageFields.end()) {
            if (const std::optional<QString> next = headWithPrefix(kept->head, headPrefix))
                kept->head = *next;
            continue;
        }
        QLineEdit* field = pages.at(type) ? pages.at(type)->headEdit() : nullptr;
        if (!field)
            continue;
        const std::optional<QString> next = headWithPrefix(field->text(), headPrefix);
        if (!next)
            continue;
        // An empty head is filled in as an edit of the page; a head that
        // changes its letter changes quietly.
        const QSignalBlocker blocker(field->text().trimmed().isEmpty() ? nullptr : field);
        field->setText(*next);
    }
}

void InstructionEditor::releasePages()
{
    for (int type = 0; type < pages.size(); ++type) {
        RecordPage* released = pages.at(type);
        if (!released)
            continue;
        // The focus has to be noted while the page still exists, and just the page shown can hold
        // it. The window's focusWidget is asked because it remembers the input even while the
        // window is inactive. The input is kept by name, as the widget itself is deleted with the
        // page.
        if (type == pageStack->currentIndex())
            releasedFocus = {type, inputNameOf(released, window()->focusWidget())};
        releasePage(type);
    }
}

// Stores the fields of a built page and deletes the page; the caller makes sure that it is built.
// The sequence number is added by hand, so it is kept along with whatever record() contains.
void InstructionEditor::releasePage(int type)
{
    RecordPage* released = pages.at(type);
    InstructionRecord fields = released->record();
    if (released->sequenceSpin())
        fields.setNumber(QStringLiteral("sequence"), released->sequenceSpin()->value());
    releasedPageFields.insert(type, fields);
    // The entry is cleared and a placeholder takes the slot before the page is deleted, so neither
    // pages nor the stack leads to a page that is going. Since the slot stays filled, the numbers
    // of the other slots do not move.
    pages[type] = nullptr;
    replacePage(pageStack, type, new QWidget);
    delete released;
}

void InstructionEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The page shown when the pages were released comes back, with its
    // fields, as the editor is shown again, and its input that had the
    // keyboard focus has it again.
    const int shown = pageStack->currentIndex();
    if (releasedPageFields.contains(shown))
        page(shown);
    if (releasedFocus.type == shown && pages.at(shown))
        if (QWidget* input = inputNamed(pages.at(shown), releasedFocus.input))
            input->setFocus();
    // Used once: when the editor is shown again later, the focus stays where the user has put it.
    releasedFocus = {};
}

// A page built after the node heads were reset, or built again after it
// was released, shows what it would show had it been there all along.
void InstructionEditor::restoreLatePage(RecordPage* created)
{
    // Brings kept fields back in two passes: first those that differ from the new page's, then
    // those that the first pass has disturbed. For example, if setting one field fills in a
    // second, the second gets its kept value in the next pass. Both copies carry the kept record's
    // head, thread and frame, as just their field lists are cleared.
    const int type = created->type();
    const auto kept = releasedPageFields.constFind(type);
    if (kept != releasedPageFields.cend()) {
        // Restoring is no edit of the line, and a page not shown changes no
        // button (the motion mode switches 插入指令).
        const bool insertEnabled = insertButton->isEnabled();
        // Only the fields that differ from the new page's are set again:
        // setting one may fill in others (a register shown by its name).
        InstructionRecord differing = *kept;
        differing.fields.clear();
        const InstructionRecord fresh = created->record();
        for (auto it = kept->fields.cbegin(); it != kept->fields.cend(); ++it)
            if (!fresh.has(it.key()) || fresh.value(it.key()) != it.value())
                differing.fields.insert(it.key(), it.value());
        // This silences the page's own signals, so no refresh is started. The inputs inside it
        // still report their changes, which lets a restored mode show its rows.
        const QSignalBlocker quiet(created);
        created->apply(differing);
        // A field that setting another one filled in (a register's name
        // over what its field held) gets back what it held.
        InstructionRecord refilled = *kept;
        refilled.fields.clear();
        const InstructionRecord restored = created->record();
        for (auto it = kept->fields.cbegin(); it != kept->fields.cend(); ++it)
            if (restored.has(it.key()) && restored.value(it.key()) != it.value())
                refilled.fields.insert(it.key(), it.value());
        if (!refilled.fields.isEmpty())
            created->apply(refilled);
        // The kept fields are dropped when both passes have read them, since the iterator is
        // invalid after this. From here on the page itself holds the values, and showEvent no
        // longer finds an entry to restore.
        releasedPageFields.erase(kept);
        if (currentInstructionType() != type)
            insertButton->setEnabled(insertEnabled);
        return;
    }
    // A page without kept fields needs a new head just when the heads have been reset, and within
    // the same range of types that resetNodeHeadsToDefault covers.
    if (!nodeHeadsReset || type > Interpolation || !created->headEdit())
        return;
    if (const std::optional<QString> next = headWithPrefix(created->headEdit()->text(), headPrefix)) {
        const QSignalBlocker quiet(created->headEdit());
        created->headEdit()->setText(*next);
    }
}

void InstructionEditor::ensureCurrentPanelFieldsEditable()
{
    const int type = currentInstructionType();
    // A type listed here must have a page with a head field, as headEdit() is used without a test.
    static const QList<int> kUnlockable = {Wait, Trigger, Delay, Condition, Count, Jump, Stop, If, Hold, Logic, FrameLoop, Motion};
    if (!kUnlockable.contains(type))
        return;
    if (RecordPage* p = page(type)) {
        p->headEdit()->setEnabled(true);
        p->headEdit()->setReadOnly(false);
    }
}

void InstructionEditor::showCustomMessageBox(const QString& title, const QString& text, bool warning)
{
    if (warningPresenter) {
        warningPresenter(title, text);
        return;
    }
    dialogs().exec(*editorNotice(title, text, warning, this));
}

// ---- counters -------------------------------------------------------------

void InstructionEditor::updateInstructionCount()
{
    if (!textEditor)
        return;
    const QString code = textEditor->document()->toPlainText();
    // Counts instruction lines, the labelled branch arrows, a bare arrow and the section marks;
    // blank lines and lines starting with // or % are left out. A header, two instructions, one //
    // line and a footer make 4. A line that meets several of the tests still counts once.
    int count = 0;
    for (const QString& raw : splitProgramLines(code)) {
        const QString t = raw.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1String("//")) || t.startsWith(QLatin1Char('%')))
            continue;
        const bool bracket = t.contains(QLatin1Char('['));
        if ((bracket && t.contains(QLatin1String("]-->"))) || (bracket && t.contains(QStringLiteral("_如果_"))) ||
            (t.contains(QLatin1String("-->|")) && (t.contains(QStringLiteral("|真|")) || t.contains(QStringLiteral("|假|")))) ||
            t == QLatin1String("-->") || isSectionHeader(t) || isSectionFooter(t))
            ++count;
    }
    if (instructionCountLabel)
        instructionCountLabel->setText(QStringLiteral("当前指令数: %1").arg(count));
    if (!byteCountLabel)
        return;

    int bytes = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A blank program is 0 bytes without asking the encoder. The entry is overwritten too, so the
    // count of the deleted text is not found again under its node.
    if (code.trimmed().isEmpty()) {
        s_cachedByteNodeId = -1;
        s_cachedByteHash = 0;
        s_cachedByteCount = 0;
        s_cachedByteTsMs = now;
    } else {
        QString text = code;
        // Stays -1 when there is no content widget or the node id is not a number. Such editors
        // share one cache key, so their texts alone tell them apart.
        qint64 nodeId = -1;
        QString nodeLabel = QStringLiteral("未知节点");
        bool ok = false;
        const qint64 id = nodeHooks.nodeId ? nodeHooks.nodeId().toLongLong(&ok) : 0;
        if (contentWidget && ok) {
            // A state diagram encodes the instruction lines it stands for.
            if (getNodeType() == QLatin1String("STATE_DIAGRAM") && nodeHooks.stateDiagramToInstructions)
                text = nodeHooks.stateDiagramToInstructions(code);
            nodeId = id;
            nodeLabel = QStringLiteral("#%1(%2)").arg(QString::number(id),
                                                      nodeHooks.nodeTitle ? nodeHooks.nodeTitle() : QString());
        }
        // The hash is taken after the state diagram has been converted, so it covers the text the
        // encoder gets. A change in anything that shapes the conversion is noticed even if the
        // typed code is the same.
        const quint32 hash = quint32(qHash(text, 0));
        // Node, text hash and age must all fit. A count taken at 5000 ms is reused up to 5999 ms
        // and taken anew at 6000 ms; a hit does not renew the time, so constant use cannot keep an
        // old count alive.
        if (nodeId == s_cachedByteNodeId && hash == s_cachedByteHash && s_cachedByteCount != -1 &&
            now - s_cachedByteTsMs <= 999) {
            bytes = s_cachedByteCount;
            spdlog::debug("[编码来源] InstructionEditor字节数统计 命中缓存 节点={}, 复用上次结果={}字节",
                          nodeLabel.toStdString(), bytes);
        } else {
            spdlog::debug("[编码来源] InstructionEditor字节数统计 节点={}, 代码长度={}", nodeLabel.toStdString(),
                          code.size());
            // Without an encoder installed the program occupies no counted bytes.
            bytes = byteCounter() ? byteCounter()(text, contentWidget) : 0;
            s_cachedByteCount = bytes;
            s_cachedByteNodeId = nodeId;
            s_cachedByteHash = hash;
            s_cachedByteTsMs = now;
        }
    }
    byteCountLabel->setText(QStringLiteral("当前字节数: %1").arg(bytes));
}

// ---- insertion commands: sections, insert / update / generate ---------------
//
// Every command that changes the program text tells the node edit dialog
// before (instructionAboutToInsert: its undo step) and after
// (instructionInserted: the node takes the text), and makes its change of the
// document one edit block, so that one undo restores the text as it was.

namespace {

// One edit block of the document for a whole command; nested edit blocks of
// the same document (renumbering) join it.
class ProgramEdit {
public:
    // The block ends with the object's scope, on an early return too. It has a cursor of its own,
    // so a command is free to move or replace the editor's cursor meanwhile. The commands close
    // the scope before they emit instructionInserted, so listeners meet a finished edit.
    explicit ProgramEdit(QTextEdit* editor) : m_cursor(editor->document()) { m_cursor.beginEditBlock(); }
    ~ProgramEdit() { m_cursor.endEditBlock(); }

private:
    QTextCursor m_cursor;
};

// The scroll positions of the text editor across a command.
class ScrollPositions {
public:
    // A position is limited to the present range when it is restored: 400 becomes 250 if the
    // program now scrolls no further than 250. The pointers turn null if a scroll bar is deleted
    // in between, and -1 marks one that was missing from the start.
    explicit ScrollPositions(QTextEdit* editor)
        : m_vertical(editor->verticalScrollBar()), m_horizontal(editor->horizontalScrollBar()),
          m_v(m_vertical ? m_vertical->value() : -1), m_h(m_horizontal ? m_horizontal->value() : -1)
    {
    }
    void restore() const
    {
        if (m_vertical && m_v >= 0)
            m_vertical->setValue(qMin(m_v, m_vertical->maximum()));
        if (m_horizontal && m_h >= 0)
            m_horizontal->setValue(qMin(m_h, m_horizontal->maximum()));
    }

private:
    QPointer<QScrollBar> m_vertical;
    QPointer<QScrollBar> m_horizontal;
    int m_v;
    int m_h;
};

// The user comment follows the line after "-----"; a line break in it
// (a pasted text) would make the rest a program line of its own.
QString userCommentRefusal(const QString& comment)
{
    return structuralTextRefusal(QStringLiteral("用户注解"), comment, lineBreakPieces());
}

void showCursor(QTextEdit* editor, const QTextCursor& cursor, bool focus)
{
    editor->setTextCursor(cursor);
    if (focus)
        editor->setFocus();
    editor->ensureCursorVisible();
}

}  // namespace

void InstructionEditor::onGenerateInstruction()
{
    // Nothing is written to the document here. An empty result has already been explained to the
    // user by writePageLine where the writer refused, so no dialog follows.
    lastGeneratedLine = generateCurrentInstruction();
    if (lastGeneratedLine.isEmpty())
        return;
    GeneratedLineDialog dialog(lastGeneratedLine, this);
    dialogs().exec(dialog);
}

bool InstructionEditor::confirmFpgaRegisterConflicts(const QString& line)
{
    // Without a conflict the answer is yes and no question appears. The conflicts are listed with
    // the line numbers of the present program, before anything is inserted.
    const QStringList conflicts = fpgaRegisterConflicts(documentLines(), line);
    if (conflicts.isEmpty())
        return true;
    // The box keeps the existing lines as they are, so its yes-button says so.
    QMessageBox box(QMessageBox::Question, QStringLiteral("W 寄存器冲突"),
                    QStringLiteral("待插入的 FPGA 指令与以下已有指令的 W 寄存器冲突：\n%1\n").arg(conflicts.join(u'\n')),
                    QMessageBox::NoButton, this);
    QPushButton* insertAnyway = box.addButton(QStringLiteral("仍然插入"), QMessageBox::YesRole);
    QPushButton* goBack = box.addButton(QStringLiteral("不插入，去改寄存器ID"), QMessageBox::NoRole);
    box.setDefaultButton(goBack);
    dialogs().exec(box);
    // Just the explicit button inserts; closing the box in any other way counts as no.
    return box.clickedButton() == insertAnyway;
}

// All refusals and questions come before instructionAboutToInsert, so a cancelled insertion
// changes no text and starts no undo step. The line is written first because the section rule
// needs its category.
void InstructionEditor::onInsertInstruction()
{
    const QString line = generateCurrentInstruction();
    if (line.isEmpty() || !textEditor)
        return;
    const int cursorCategory = detectCurrentSegmentCategory(textEditor->textCursor());
    const QString refusal = sectionRuleRefusal(cursorCategory, detectInstructionCategory(line));
    if (!refusal.isEmpty()) {
        dialogs().warning(this, QStringLiteral("插入失败"), refusal);
        return;
    }
    const QString comment = userCommentEdit->text().trimmed();
    if (const QString refusal = userCommentRefusal(comment); !refusal.isEmpty()) {
        dialogs().warning(this, QStringLiteral("输入错误"), refusal);
        return;
    }
    if (!confirmFpgaRegisterConflicts(line))
        return;
    const bool blankProgram = textEditor->toPlainText().trimmed().isEmpty();
    // A line placed outside any section gets a new pair of header and footer around it, provided
    // that the editor has a header format. A program of blanks alone counts as outside, whatever
    // the query says.
    const bool opensSection = (cursorCategory == 0 || blankProgram) && !sectionHeaderFormat.isEmpty();
    NewSectionNumbers numbers;
    if (opensSection) {
        // The numbers are worked out from the text as it is before the edit: the highest section
        // of this kind and the next suggested thread. An error stops the command while the program
        // is still untouched.
        numbers = newSectionNumbers(headPrefix, getMaxSectionNumber(headPrefix), suggestNextThreadNumber());
        if (!numbers.error.isEmpty()) {
            dialogs().warning(this, QStringLiteral("插入失败"), numbers.error);
            return;
        }
    }

    emit instructionAboutToInsert();
    const ScrollPositions scroll(textEditor);
    {
        const ProgramEdit edit(textEditor);
        QTextCursor cursor = textEditor->textCursor();
        if (opensSection) {
            // A blank program may still hold empty lines with the cursor somewhere among them; the
            // new section goes to the very start.
            if (blankProgram)
                cursor.setPosition(0);
            placeSectionPair(cursor, sectionPair(headPrefix, numbers.section, numbers.thread, QString()));
        }
        textEditor->setTextCursor(cursor);
        placeLineAtCursor(*textEditor, comment.isEmpty() ? line : line + QStringLiteral("-----") + comment);
        showCursor(textEditor, textEditor->textCursor(), true);
        // The written line is parsed right now, so a parse still waiting is dropped rather than
        // run a second time. Parsing comes before renumbering, and the page is given the new
        // numbers afterwards, because renumbering may change those of the line just read.
        parseTimer->stop();
        parseInstructionAtCursor();
        renumberAllInstructionsImpl(false);
        showRenumberedLineNumbers();
        // Back onto the written line, which renumbering may have moved off.
        seatCursorOnInstructionLine(*textEditor);
        showCursor(textEditor, textEditor->textCursor(), true);
    }
    updateInstructionCount();
    emit instructionInserted();
    // The page is prepared for the next line: in a state diagram its frame number moves on after
    // each insertion.
    if (getNodeType() == QLatin1String("STATE_DIAGRAM"))
        advanceFrameIdForStateDiagram();
    userCommentEdit->clear();
    // Last, because setting the cursor and making it visible scroll the view.
    scroll.restore();
}

void InstructionEditor::onUpdateInstruction()
{
    if (!textEditor || !isEditingLine)
        return;
    const QString line = generateCurrentInstruction();
    if (line.isEmpty())
        return;
    const QString comment = userCommentEdit->text().trimmed();
    if (const QString refusal = userCommentRefusal(comment); !refusal.isEmpty()) {
        dialogs().warning(this, QStringLiteral("输入错误"), refusal);
        return;
    }
    emit instructionAboutToInsert();
    const ScrollPositions scroll(textEditor);
    QTextCursor cursor = textEditor->textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // A comment may stand on a line of its own below the instruction, starting with "-----". It is
    // replaced together with the instruction; otherwise the old comment would remain under a line
    // that already carries the new one.
    const QTextBlock next = cursor.block().next();
    if (next.isValid() && next.text().trimmed().startsWith(QLatin1String("-----"))) {
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    // Inserting over a selection replaces it as one undo step, so this command gets by without a
    // ProgramEdit.
    cursor.insertText(comment.isEmpty() ? line : line + QStringLiteral("-----") + comment);
    cursor.movePosition(QTextCursor::EndOfBlock);
    showCursor(textEditor, cursor, false);
    // The line now says what the fields say. The flag is cleared before the line is read again, so
    // the fields no longer count as edited when that happens.
    fieldsEdited = false;
    parseTimer->stop();
    parseInstructionAtCursor();
    updateInstructionCount();
    userCommentEdit->clear();
    scroll.restore();
}

void InstructionEditor::onInsertSectionHeader()
{
    if (!textEditor) {
        dialogs().warning(this, QStringLiteral("警告"), QStringLiteral("未设置目标文本编辑器"));
        return;
    }
    if (sectionHeaderFormat.isEmpty()) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("未设置程序段头格式"));
        return;
    }
    // Sections do not nest: anywhere but outside a section the command stops before the dialog
    // opens.
    const int category = detectCurrentSegmentCategory(textEditor->textCursor());
    if (category != 0) {
        dialogs().warning(this, QStringLiteral("插入失败"),
                          QStringLiteral("当前光标位于%1内部，不允许在段头和段尾之间再插入新的程序段。\n"
                                         "请将光标移出当前段（移到段外空白处或段尾之后）后再插入。")
                              .arg(category == 1 ? QStringLiteral("时序逻辑段") : QStringLiteral("组合逻辑段")));
        return;
    }
    SectionHeaderDialog::Program program;
    program.headPrefix = headPrefix;
    program.maxSection = getMaxSectionNumber(headPrefix);
    // A state diagram takes its suggestion from the lines around the cursor, other nodes from the
    // threads used in the whole program. It is a starting value for the dialog; the thread finally
    // written is the one the dialog returns.
    program.suggestedThread = getNodeType() == QLatin1String("STATE_DIAGRAM")
                                  ? stateDiagramThreadSuggestion(documentLines(), cursorBlockNumber())
                                  : suggestNextThreadNumber();
    program.sectionTaken = [this](int section) { return isSectionNumberExists(headPrefix, section); };
    program.threadTaken = [this](int thread) { return isThreadNumberUsed(thread); };
    program.usedThreads = [this]() { return getUsedThreadNumbers(); };
    SectionHeaderDialog dialog(program, this);
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;
    const SectionPair pair = sectionPair(headPrefix, dialog.section(), dialog.thread(), dialog.alias());

    emit instructionAboutToInsert();
    {
        const ProgramEdit edit(textEditor);
        QTextCursor cursor = textEditor->textCursor();
        placeSectionPair(cursor, pair);
        showCursor(textEditor, cursor, true);
    }
    emit instructionInserted();
}

// ---- actions, states and composite blocks ----------------------------------

NodeItems* InstructionEditor::requireNodeItems()
{
    // Null means that the user has already been warned, either about the missing editor or about
    // the missing items, so callers return without a message of their own. A non-null result also
    // guarantees a text editor, which the callers then use without testing it.
    if (!textEditor) {
        dialogs().warning(this, QStringLiteral("警告"), QStringLiteral("未设置目标文本编辑器"));
        return nullptr;
    }
    NodeItems* items = nodeHooks.items ? nodeHooks.items() : nullptr;
    if (!items)
        dialogs().warning(this, QStringLiteral("警告"), QStringLiteral("未设置节点内容组件"));
    return items;
}

// Builds the page if needed, so a thread can be asked for before the type was ever shown. A page
// without a thread box counts as thread 1.
int InstructionEditor::pageThread(int type) const
{
    RecordPage* p = page(type);
    return p && p->threadSpin() ? p->threadSpin()->value() : 1;
}

// Checks the name, then the section rule, then the composed line; the first objection is shown and
// the later checks are skipped. It needs a text editor, which its callers have ensured through
// requireNodeItems. False means that nothing was inserted and the user was told why.
bool InstructionEditor::insertDeclarationLine(const QString& line, const QString& name, const QString& term)
{
    // A name read from a file may still carry what a typed one may not.
    QString refusal = nameRefusal(name, term);
    if (refusal.isEmpty())
        refusal = sectionRuleRefusal(detectCurrentSegmentCategory(textEditor->textCursor()), detectInstructionCategory(line));
    if (refusal.isEmpty()) {
        if (const QString finding = checkComposedLine(line, contentWidget); !finding.isEmpty())
            refusal = fillTemplate(QStringLiteral("指令未通过检查，未插入：\n%1\n%2"), {line, finding});
    }
    if (!refusal.isEmpty()) {
        dialogs().warning(this, QStringLiteral("插入失败"), refusal);
        return false;
    }
    emit instructionAboutToInsert();
    {
        const ProgramEdit edit(textEditor);
        QTextCursor cursor = textEditor->textCursor();
        placeDeclarationLine(cursor, line);
        textEditor->setTextCursor(cursor);
    }
    emit instructionInserted();
    if (getNodeType() == QLatin1String("STATE_DIAGRAM"))
        advanceFrameIdForStateDiagram();
    return true;
}

void InstructionEditor::onInsertAction()
{
    NodeItems* items = requireNodeItems();
    if (!items)
        return;
    const QString term = getNodeType() == QLatin1String("STATE_DIAGRAM") ? QStringLiteral("转移") : QStringLiteral("动作");
    ActionDialog dialog(*items, dialogs(), ActionDialog::Purpose::InsertAction, term, [this] { return documentLines(); },
                        this);
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.currentName();
    if (name.isEmpty())
        return;
    // An action takes the thread of the trigger page and the next frame of that thread: with
    // thread 2 and a highest frame of 7, the name is followed by [2_8_动作]-->.
    const int thread = pageThread(Trigger);
    insertDeclarationLine(actionLine(name, thread, calculateMaxFrameId(textEditor, thread) + 1), name, term);
}

void InstructionEditor::onInsertState()
{
    NodeItems* items = requireNodeItems();
    if (!items)
        return;
    if (items->statesInOrder().isEmpty())
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("当前节点还没有状态，您可以在本对话框直接新增。"));
    StateDialog dialog(*items, dialogs(), [this] { return documentLines(); }, this);
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.currentName();
    if (name.isEmpty())
        return;
    // A state takes the thread of the wait page, not that of the trigger page, so the two commands
    // can write to different threads.
    const int thread = pageThread(Wait);
    insertDeclarationLine(stateLine(name, thread, calculateMaxFrameId(textEditor, thread) + 1), name,
                          QStringLiteral("状态"));
}

void InstructionEditor::onInsertCompositeBlock()
{
    if (!textEditor) {
        dialogs().warning(this, QStringLiteral("警告"), QStringLiteral("未设置目标文本编辑器"));
        return;
    }
    if (getNodeType() != QLatin1String("STATE_DIAGRAM")) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("复合块仅适用于状态图节点"));
        return;
    }
    NodeItems* items = requireNodeItems();
    if (!items)
        return;
    if (items->actions().isEmpty())
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("当前节点还没有转移，您可以在本对话框直接新增。"));
    ActionDialog dialog(*items, dialogs(), ActionDialog::Purpose::ChooseTransition, QStringLiteral("转移"),
                        [this] { return documentLines(); }, this);
    if (dialogs().exec(dialog) != QDialog::Accepted || !dialog.hasCurrentRow())
        return;
    const QString name = dialog.currentName();
    if (name.isEmpty()) {
        dialogs().warning(this, QStringLiteral("提示"), QStringLiteral("转移名称不能为空"));
        return;
    }
    const QString refusal = nameRefusal(name, QStringLiteral("转移"));
    if (!refusal.isEmpty()) {
        dialogs().warning(this, QStringLiteral("插入失败"), refusal);
        return;
    }
    // Thread and frame are taken from the wait page as they stand, with no search for the highest
    // frame. The frame is moved on after the insertion, so a second block does not repeat the
    // number.
    RecordPage* wait = page(Wait);
    const int thread = wait && wait->threadSpin() ? wait->threadSpin()->value() : 1;
    const int frame = wait && wait->frameSpin() ? wait->frameSpin()->value() : 1;
    emit instructionAboutToInsert();
    {
        const ProgramEdit edit(textEditor);
        QTextCursor cursor = textEditor->textCursor();
        cursor.clearSelection();  // the block goes in at the cursor; a selected text stays
        // The text ends in a line break, which leaves the cursor on the line after the closing
        // brace. Three lines up from there lie the brace, the arrow to the end and the empty line,
        // so a change to the block's layout has to change that count as well.
        cursor.insertText(compositeBlock(name, thread, frame));
        // Onto the empty line inside the block.
        cursor.movePosition(QTextCursor::Up, QTextCursor::MoveAnchor, 3);
        cursor.movePosition(QTextCursor::EndOfBlock);
        textEditor->setTextCursor(cursor);
    }
    emit instructionInserted();
    advanceFrameIdForStateDiagram();
}

// Fills the wait page's state box with the names of the states whose description equals the chosen
// signal, brackets aside. A state S1 described as "[open]" is offered for the signal "open".
// Without a match one placeholder entry is put in, so the box is not left empty. The box is silent
// meanwhile, so this is no edit.
void InstructionEditor::updateStateNameOptions()
{
    auto* wait = qobject_cast<WaitPage*>(page(Wait));
    if (!wait || !wait->stateCombo)
        return;
    const QSignalBlocker quiet(wait->stateCombo);
    wait->stateCombo->clear();
    const QString signal = wait->signalCombo ? wait->signalCombo->currentText() : QString();
    const auto unbracketed = [](QString text) { return text.remove(u'[').remove(u']'); };
    QStringList names;
    if (contentWidget && nodeHooks.statesInOrder && signal != QStringLiteral("当前节点暂无状态")) {
        // The map sorts the names and keeps one entry for each: if a name occurs twice, the later
        // description holds.
        QMap<QString, QString> byName;
        for (const auto& [name, description] : nodeHooks.statesInOrder())
            byName.insert(name, description);
        for (auto it = byName.cbegin(); it != byName.cend(); ++it)
            if (unbracketed(it.value()) == signal)
                names << unbracketed(it.key());
    }
    if (names.isEmpty())
        names << QStringLiteral("无对应状态名");
    wait->stateCombo->addItems(names);
    wait->stateCombo->setCurrentIndex(0);
}

void InstructionEditor::updateStateDescription()
{
    auto* wait = qobject_cast<WaitPage*>(page(Wait));
    if (!wait || !wait->stateCombo)
        return;
    const QString signal = wait->signalCombo ? wait->signalCombo->currentText() : QString();
    // A signal without a stored description shows the general text. The box ends up with this
    // single entry, and unlike in updateStateNameOptions its change signals do go out.
    const QString description = stateDescriptions.value(signal, QStringLiteral("状态描述"));
    wait->stateCombo->clear();
    wait->stateCombo->addItem(description);
    wait->stateCombo->setCurrentText(description);
}

// ---- end of the insertion commands ------------------------------------------

void InstructionEditor::populateLogicControlObjectCombo()
{
    if (pages.at(Control))
        applyControlObjects(pages.at(Control));
}

void InstructionEditor::applyControlObjects(RecordPage* control) const
{
    if (auto* page = qobject_cast<ControlPage*>(control))
        page->populateObjects();
}

// ---- multi-axis motion ------------------------------------------------------

void InstructionEditor::openMultiAxisDialog()
{
    // The window does not block the editor and may call back when the editor is already gone, so
    // its callbacks hold a QPointer. In that case they report one axis and a failed insertion.
    QPointer<InstructionEditor> self(this);
    auto* dialog = new MultiAxisMotionDialog([self] { return self ? self->getAvailableMotionAxisCount() : 1; }, dialogs(),
                                             [self](const QString& parameters) {
                                                 return self && self->insertMultiAxisLine(parameters);
                                             });
    // Closing just hides the window; it is deleted when the editor is destroyed, through the
    // connection made below.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setTypingWarningOwner(this);
    // Each register row's "选择变量" opens the displacement picker.
    dialog->setRegisterPicker([self](QLineEdit* row) {
        if (self)
            self->onSelectMultiAxisRegisterVariable(row);
    });
    connect(this, &QObject::destroyed, dialog, &QObject::deleteLater);
    dialog->show();
}

QLineEdit* InstructionEditor::addSearchBarToListWidget(QVBoxLayout* layout, QListWidget* list, int insertAt)
{
    return addPickerSearchRow(layout, list, insertAt);
}

bool InstructionEditor::parseRegisterString(const QString& text, QString* type, int* index)
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::parseRegisterString(text, type, index);
}

bool InstructionEditor::selectVariableInListByTypeIndex(QListWidget* list, const QString& type, int index)
{
    return selectPickerRow(list, type, index);
}

template <typename Page>
void InstructionEditor::pressPickerButton(int type, const std::function<QPushButton*(Page&)>& button)
{
    // The slots below click the page's own button, so calling a slot does the same as pressing the
    // button on the page. A page not built yet is built for it. A missing button does nothing, and
    // neither does a disabled one, as click() ignores it.
    auto* built = qobject_cast<Page*>(page(type));
    if (QPushButton* b = built ? button(*built) : nullptr)
        b->click();
}

namespace {

QPushButton* logicPickButton(LogicPage& page, const char* key)
{
    // An unknown key gives null, which pressPickerButton treats as nothing to press.
    return page.pickButtons.value(QString::fromLatin1(key));
}

// The logic page's parameter pickers fill the comparison fields while the
// page compares.
QPushButton* logicParameterButton(LogicPage& page, const char* operationKey, const char* compareKey)
{
    // In the mode 逻辑比较 the slot for the first parameter presses the "base" button and the one for
    // the second presses "compare"; in other modes they press "param1" and "param2".
    const bool comparing = page.modeCombo && page.modeCombo->currentText() == QStringLiteral("逻辑比较");
    return logicPickButton(page, comparing ? compareKey : operationKey);
}

}  // namespace

void InstructionEditor::onSelectDelayRegisterVariable()
{
    pressPickerButton<DelayPage>(Delay, [](DelayPage& p) { return p.regSelectButton; });
}

void InstructionEditor::onSelectDelayRegTimeVariable()
{
    pressPickerButton<DelayPage>(Delay, [](DelayPage& p) { return p.regTimeSelectButton; });
}

void InstructionEditor::onSelectCountRegisterVariable()
{
    pressPickerButton<CountPage>(Count, [](CountPage& p) { return p.regSelectButton; });
}

void InstructionEditor::onSelectCombCountRegisterVariable()
{
    pressPickerButton<CombCountPage>(CombCount, [](CombCountPage& p) { return p.regSelectButton; });
}

void InstructionEditor::onSelectHoldVariable()
{
    pressPickerButton<HoldPage>(Hold, [](HoldPage& p) { return p.selectButton; });
}

void InstructionEditor::onSelectPipeConvertVariable()
{
    pressPickerButton<PipePage>(Pipe, [](PipePage& p) { return p.dataRegisterButton; });
}

void InstructionEditor::onSelectPipeInputVariable()
{
    pressPickerButton<PipePage>(Pipe, [](PipePage& p) { return p.inSelectButton; });
}

void InstructionEditor::onSelectPipeOutputVariable()
{
    pressPickerButton<PipePage>(Pipe, [](PipePage& p) { return p.outSelectButton; });
}

void InstructionEditor::onSelectVarButtonClicked()
{
    pressPickerButton<InterpolationPage>(Interpolation, [](InterpolationPage& p) { return p.selectButton; });
}

void InstructionEditor::onSelectEncodeVarButtonClicked()
{
    // As a slot of the encoder ratio's button it fills that field; any other
    // call fills the axis ratio.
    QObject* from = sender();
    // The sender is compared by address and not used otherwise. A direct call has no sender and so
    // ends at the axis ratio.
    pressPickerButton<EncodePage>(Encode, [from](EncodePage& p) {
        return from && from == p.encoderRatioButton ? p.encoderRatioButton : p.axisRatioButton;
    });
}

void InstructionEditor::onSelectLogicAssignVariable()
{
    pressPickerButton<LogicPage>(Logic, [](LogicPage& p) { return logicPickButton(p, "assign"); });
}

void InstructionEditor::onSelectLogicParam1Variable()
{
    pressPickerButton<LogicPage>(Logic, [](LogicPage& p) { return logicParameterButton(p, "param1", "base"); });
}

void InstructionEditor::onSelectLogicParam2Variable()
{
    pressPickerButton<LogicPage>(Logic, [](LogicPage& p) { return logicParameterButton(p, "param2", "compare"); });
}

void InstructionEditor::onSelectCombLogicAssignVariable()
{
    pressPickerButton<LogicPage>(CombLogic, [](LogicPage& p) { return logicPickButton(p, "assign"); });
}

void InstructionEditor::onSelectCombLogicParam1Variable()
{
    // The combinational page has separate slots for its comparison fields, so this one presses
    // "param1" in whatever mode the page is.
    pressPickerButton<LogicPage>(CombLogic, [](LogicPage& p) { return logicPickButton(p, "param1"); });
}

void InstructionEditor::onSelectCombLogicParam2Variable()
{
    pressPickerButton<LogicPage>(CombLogic, [](LogicPage& p) { return logicPickButton(p, "param2"); });
}

void InstructionEditor::onSelectMotionRegisterVariable()
{
    pressPickerButton<MotionPage>(Motion, [](MotionPage& p) { return p.ratioRegister.pickButton; });
}

void InstructionEditor::onSelectMotionDisplacementRegisterVariable()
{
    pressPickerButton<MotionPage>(Motion, [](MotionPage& p) { return p.dispRegister.pickButton; });
}

void InstructionEditor::onSelectEthercatSpeedRegisterVariable()
{
    pressPickerButton<MotionPage>(Motion, [](MotionPage& p) { return p.ecSpeedRegister.pickButton; });
}

void InstructionEditor::onSelectEthercatPositionRegisterVariable()
{
    pressPickerButton<MotionPage>(Motion, [](MotionPage& p) { return p.ecPosRegister.pickButton; });
}

void InstructionEditor::onSelectMultiAxisRegisterVariable(QLineEdit* row)
{
    pickMultiAxisRegister(*pageContext, row);
}

void InstructionEditor::manageAndRefreshRegister(int type, const std::function<void(RecordPage*)>& refresh)
{
    // The manager may report back after the editor has gone or the page has been released, so both
    // are tested then. The page is read without building it, and a cancelled manager leaves the
    // display alone. The test of self also protects the refresh functions, which hold a reference
    // to the editor's hooks.
    QPointer<InstructionEditor> self(this);
    manageNodeVariables(*pageContext, true, [self, type, refresh](int result) {
        if (self && result == QDialog::Accepted && self->pages.value(type))
            refresh(self->pages.value(type));
    });
}

namespace {

template <typename Page>
std::function<void(RecordPage*)> refreshSelection(const NodeHooks& node)
{
    // The hooks are captured by reference, so the node id is the one valid when the manager
    // reports back, not the one at the time it was opened. The function may run just while the
    // editor exists. It reads type and index from the page and renews the displayed name for them.
    return [&node](RecordPage* built) {
        if (auto* page = qobject_cast<Page*>(built))
            refreshRegisterDisplay(page->regDisplayEdit, page->regTypeCombo->currentText(), page->regIndexSpin->value(),
                                   node.nodeId ? node.nodeId() : QString());
    };
}

// The row is named by a pointer to member rather than by its address, because the motion page can
// be released and built anew while the manager is open. The member is then taken from the page
// that exists at that moment.
std::function<void(RecordPage*)> refreshMotionRow(const NodeHooks& node, RegisterRow MotionPage::*row)
{
    return [&node, row](RecordPage* built) {
        if (auto* page = qobject_cast<MotionPage*>(built))
            refreshRegisterDisplay((page->*row).field, (page->*row).typeHolder->currentText(), (page->*row).indexHolder->value(),
                                   node.nodeId ? node.nodeId() : QString());
    };
}

}  // namespace

void InstructionEditor::onManageDelayRegTimeVariables()
{
    // The hour-minute row shows its registers' values, which the page reads
    // again when they are used; the manager needs no follow-up here.
    manageNodeVariables(*pageContext, false, [](int) {});
}

void InstructionEditor::onManageCountRegisterVariables()
{
    manageAndRefreshRegister(Count, refreshSelection<CountPage>(nodeHooks));
}

void InstructionEditor::onManageCombCountRegisterVariables()
{
    manageAndRefreshRegister(CombCount, refreshSelection<CombCountPage>(nodeHooks));
}

void InstructionEditor::onManageMotionRegisterVariables()
{
    manageAndRefreshRegister(Motion, refreshMotionRow(nodeHooks, &MotionPage::ratioRegister));
}

void InstructionEditor::onManageMotionDisplacementRegisterVariables()
{
    manageAndRefreshRegister(Motion, refreshMotionRow(nodeHooks, &MotionPage::dispRegister));
}

void InstructionEditor::onManageLogicVariables()
{
    manageNodeVariables(*pageContext, true, [](int) {});
}

void InstructionEditor::onManageCombLogicVariables()
{
    manageNodeVariables(*pageContext, false, [](int) {});
}

void InstructionEditor::onManageVariables()
{
    // The manager keeps the title it gives the node itself.
    QPointer<InstructionEditor> self(this);
    manageNodeVariables(
        *pageContext, true,
        [self](int) {
            if (!self)
                return;
            // The outcome of the manager is not looked at: after a cancel, too, the fields count
            // as edited and the line is refreshed 500 ms later.
            self->fieldsEdited = true;
            self->refreshTimer->start();
        },
        true);
}

void InstructionEditor::onSelectCombLogicCompareBasicVariable()
{
    auto* operation = qobject_cast<LogicPage*>(page(CombLogic));
    openCombLogicCompareVariablePicker(operation ? operation->baseEdit : nullptr, QStringLiteral("选择基础寄存器变量"));
}

void InstructionEditor::onSelectCombLogicCompareVariable()
{
    auto* operation = qobject_cast<LogicPage*>(page(CombLogic));
    openCombLogicCompareVariablePicker(operation ? operation->compareEdit : nullptr, QStringLiteral("选择比较寄存器变量"));
}

// The callers pass null when the page gives no logic page to fill; the user is told, and no picker
// opens.
void InstructionEditor::openCombLogicCompareVariablePicker(QLineEdit* target, const QString& title)
{
    if (!target) {
        dialogs().warning(this, QStringLiteral("警告"), QStringLiteral("目标寄存器输入框未初始化"));
        return;
    }
    openOperandPicker(*pageContext, target, combLogicComparePicker(title));
}

void InstructionEditor::onManageDelayRegisterVariables()
{
    // The manager may have renamed the delay page's register, whichever way
    // it was closed; a deleted one keeps the text it had. A page released
    // meanwhile shows the store's names when it is built again.
    QPointer<InstructionEditor> self(this);
    manageNodeVariables(*pageContext, false, [self](int) {
        // Reads the entry without building the page, as a page that is not there has no display to
        // correct.
        if (auto* delay = self ? qobject_cast<DelayPage*>(self->pages.value(Delay)) : nullptr)
            delay->showRegisterAfterManaging();
    });
}

// Called back by the multi-axis window with its finished parameter text, and returns whether a
// line could be written. The text goes into the motion page first, since the line is generated
// from the page and not from the text itself.
bool InstructionEditor::insertMultiAxisLine(const QString& parameters)
{
    auto* motion = qobject_cast<MotionPage*>(page(Motion));
    if (!motion)
        return false;
    motion->multiAxisEdit->setText(parameters);
    // Head, thread and frame come from the page and the section at the
    // cursor, like every other line the editor writes.
    const int previousType = currentInstructionType();
    // The writer takes the page of the selector's current type, so the motion page has to be
    // selected before the line is generated. The selector may have moved on while the window
    // stayed open.
    if (previousType != Motion)
        switchToType(Motion);
    const QString line = generateCurrentInstruction();
    // An empty line means that nothing could be written, and false tells the window so. Without a
    // text editor a written line has nowhere to go, and the result is still true.
    if (line.isEmpty() || !textEditor)
        return !line.isEmpty();
    QScrollBar* vertical = textEditor->verticalScrollBar();
    QScrollBar* horizontal = textEditor->horizontalScrollBar();
    const int v = vertical ? vertical->value() : -1;
    const int h = horizontal ? horizontal->value() : -1;
    emit instructionAboutToInsert();
    placeLineAtCursor(*textEditor, line);
    // The same order as in onInsertInstruction: drop the waiting parse, read the written line,
    // renumber, then show the new numbers on the page.
    parseTimer->stop();
    parseInstructionAtCursor();
    renumberAllInstructionsImpl(false);
    showRenumberedLineNumbers();
    // Back onto the written line (renumbering may have moved the cursor).
    seatCursorOnInstructionLine(*textEditor);
    emit instructionInserted();
    updateInstructionCount();
    // As in ScrollPositions, the old position is limited to the present range, and this comes last
    // because seating the cursor may have scrolled the view.
    if (vertical && v >= 0)
        vertical->setValue(qMin(v, vertical->maximum()));
    if (horizontal && h >= 0)
        horizontal->setValue(qMin(h, horizontal->maximum()));
    return true;
}
