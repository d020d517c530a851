/*
 * Shows the numeric encoding of a node's program in a list beside the program editor and keeps the
 * two in step. Edits pass through the binding's delayed refresh into updateNumericEncoding, which
 * builds a dump, refills the list and sets the status line. Work that comes up while the encoding
 * tab is hidden is remembered in m_dirty and done once the tab shows. Methods that use the
 * dialog's widgets mostly call bind() first and then check the pointers, since the dialog may not
 * be there. Selecting a row can move the editor's cursor, and a cursor move can select a row.
 */
#include "encoding_pane/node_encoding_pane.h"

#include "graph/node_node.h"
#include "node_content/node_content_widget.h"
#include "language/state_diagram_program.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

#include <exception>

namespace {

const char* onOff(bool on) { return on ? "启用" : "禁用"; }

// How one status looks: the text and its colours. The foreground colour also draws the bar at the
// left edge, through statusStyle.
struct StatusLook {
    NodeEncodingPane::Status status;
    const char* text;
    const char* colour;
    const char* background;
};

const StatusLook kStatusLooks[] = {
    {NodeEncodingPane::Status::Ready, "编码状态: 就绪", "#27ae60", "#e8f5e9"},
    {NodeEncodingPane::Status::Updating, "编码状态: 更新中...", "#f39c12", "#fef9e7"},
    {NodeEncodingPane::Status::Success, "编码状态: 成功", "#27ae60", "#e8f5e9"},
    {NodeEncodingPane::Status::Failure, "编码状态: 失败", "#e74c3c", "#fadbd8"},
    {NodeEncodingPane::Status::Error, "编码状态: 错误", "#c0392b", "#fadbd8"},
    {NodeEncodingPane::Status::EmptyProgram, "编码状态: 空程序", "#95a5a6", "#f8f9fa"},
    {NodeEncodingPane::Status::RealTimeOn, "编码状态: 实时更新已启用", "#27ae60", "#e8f5e9"},
    {NodeEncodingPane::Status::RealTimeOff, "编码状态: 实时更新已禁用", "#e67e22", "#fef5e7"},
    {NodeEncodingPane::Status::PendingWhileOff, "编码状态: 实时更新已禁用 (待更新)", "#e67e22", "#fef5e7"},
    {NodeEncodingPane::Status::WaitingForDisplay, "编码状态: 待显示", "#7f8c8d", "#ecf0f1"},
};

const StatusLook& lookOf(NodeEncodingPane::Status status)
{
    for (const StatusLook& look : kStatusLooks)
        if (look.status == status)
            return look;
    // A status without an entry looks like the first one, so Ready has to stay at the top of the
    // table.
    return kStatusLooks[0];
}

const char kRowLabelStyle[] = "QLabel {    font-weight: bold;    color: #555555;    font-size: 10pt; }";
const char kRealTimeBoxStyle[] =
    "QCheckBox {   color: #2c3e50;   font-weight: 600;   spacing: 6px;}QCheckBox::indicator {   width: 18px;   "
    "height: 18px;}QCheckBox::indicator:unchecked {   background-color: #ffffff;   border: 2px solid #bdc3c7;   "
    "border-radius: 4px;}QCheckBox::indicator:checked {   background-color: #27ae60;   border: 2px solid #27ae60;   "
    "border-radius: 4px;   image: none;}QCheckBox::indicator:unchecked:hover {   border: 2px solid "
    "#7f8c8d;}QCheckBox::indicator:checked:hover {   background-color: #229954;   border: 2px solid #229954;}";
const char kManualButtonStyle[] =
    "QPushButton {   background-color: #3498db;   color: white;   border: none;   padding: 6px 16px;   "
    "border-radius: 5px;   font-size: 10pt;   font-weight: 600;}QPushButton:hover {   background-color: "
    "#2980b9;}QPushButton:pressed {   background-color: #21618c;   padding-top: 7px;   padding-bottom: 5px;}";
const char kListLabelStyle[] =
    "QLabel {    font-weight: bold;    color: #555555;    font-size: 10pt;    margin-top: 8px; }";
const char kListStyle[] =
    "QListWidget {   background-color: #ffffff;   border: 2px solid #d0d0d0;   border-radius: 4px;   font-family: "
    "'Courier New', 'Consolas', monospace;   font-size: 10pt;   padding: 4px;}QListWidget::item {   padding: 4px "
    "8px;   border-bottom: 1px solid #ecf0f1;   color: #2c3e50;}QListWidget::item:selected {   background-color: "
    "#3498db;   color: white;   border-radius: 3px;}QListWidget::item:hover {   background-color: #e8f4f8;}";

// Locks the weak pointer, so the caller's shared pointer keeps the node alive while it is used.
// Null content and a node already gone both give null, which the builder accepts.
std::shared_ptr<Node> nodeOf(const QDMNodeContentWidget* content)
{
    return content ? content->getNode().lock() : nullptr;
}

// Rows that stand for no program line.
bool isNonTargetRow(const QString& text)
{
    return text.startsWith(QLatin1String("//")) || text.trimmed().isEmpty() || text.startsWith(QLatin1String("-----"));
}

} // namespace

QString NodeEncodingPane::statusText(Status status) { return QString::fromUtf8(lookOf(status).text); }

QString NodeEncodingPane::statusStyle(Status status)
{
    const StatusLook& look = lookOf(status);
    // The style names %1 twice, and one arg() call fills both places with the same colour.
    return QStringLiteral("QLabel { color: %1; font-weight: bold; font-size: 11pt; padding: 5px 8px; "
                          "background-color: %2; border-radius: 4px; border-left: 4px solid %1; }")
        .arg(QString::fromLatin1(look.colour), QString::fromLatin1(look.background));
}

// The binding receives two callbacks: the refresh to run after the delay, and the hook that
// connects the pane to the dialog's widgets. Both capture this, so the binding must not outlive
// the pane; as a member it does not.
NodeEncodingPane::NodeEncodingPane(QDMNodeContentWidget* content, NodeDialogLocator locator, QWidget* parent)
    : QWidget(parent),
      m_content(content),
      m_binding(
          this, std::move(locator), kRefreshDelayMs, [this]() { updateNumericEncoding(); },
          [this]() { connectToDialog(); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    m_status = new QLabel;
    layout->addWidget(m_status);
    auto* controls = new QHBoxLayout;
    auto* realTimeLabel = new QLabel(QStringLiteral("实时更新:"));
    realTimeLabel->setStyleSheet(QString::fromUtf8(kRowLabelStyle));
    controls->addWidget(realTimeLabel);
    m_realTimeBox = new QCheckBox(QStringLiteral("启用"));
    // Ticked before the signal is connected further down, so the initial state does not run
    // onRealTimeToggled while the pane is still being built.
    m_realTimeBox->setChecked(true);
    m_realTimeBox->setStyleSheet(QString::fromUtf8(kRealTimeBoxStyle));
    controls->addWidget(m_realTimeBox);
    m_manualButton = new QPushButton(QStringLiteral("手动更新"));
    // Inside a dialog a push button is an auto-default button, and Enter could press it by
    // accident.
    m_manualButton->setAutoDefault(false);
    m_manualButton->setFixedHeight(30);
    m_manualButton->setStyleSheet(QString::fromUtf8(kManualButtonStyle));
    controls->addWidget(m_manualButton);
    controls->addStretch();
    layout->addLayout(controls);
    auto* listLabel = new QLabel(QStringLiteral("数字编码:"));
    listLabel->setStyleSheet(QString::fromUtf8(kListLabelStyle));
    layout->addWidget(listLabel);
    m_list = new QListWidget;
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setStyleSheet(QString::fromUtf8(kListStyle));
    m_list->addItem(QStringLiteral("数字编码将在这里实时显示..."));
    layout->addWidget(m_list, 1);
    showStatus(Status::Ready);

    connect(m_realTimeBox, &QCheckBox::toggled, this, &NodeEncodingPane::onRealTimeToggled);
    connect(m_manualButton, &QPushButton::clicked, this, &NodeEncodingPane::onManualUpdate);
}

void NodeEncodingPane::connectToDialog()
{
    // The dialog's own cursor handler asks highlightCodeLine for the row of
    // the line under the cursor.
    connect(widgets().program, &QTextEdit::textChanged, this, &NodeEncodingPane::onProgramCodeChanged);
    // The tabs are optional. Watching them tells the pane when the whole right panel appears,
    // which a change of tab would not report.
    if (widgets().rightTabs)
        widgets().rightTabs->installEventFilter(this);
}

bool NodeEncodingPane::eventFilter(QObject* watched, QEvent* event)
{
    // The right panel was shown: catch up with the edits made while hidden.
    if (watched == widgets().rightTabs && event->type() == QEvent::Show && m_dirty && tabZeroCurrent())
        QTimer::singleShot(0, this, &NodeEncodingPane::updateNumericEncoding);
    // The event is passed on in every case; the filter just listens. The zero timer runs the
    // update after the show event has been handled, and it is dropped if the pane is destroyed
    // first.
    return QWidget::eventFilter(watched, event);
}

// What the dialog shows of the node, read without writing it back: the
// pane refreshes at every pause in the typing, and a write-back is an edit
// of the project, after which the window counts the whole image again.
std::optional<NodeContent> NodeEncodingPane::shownContent() const
{
    // The dialog may supply no reader at all. An empty result makes the builder read the node's
    // stored content instead.
    return widgets().shownContent ? widgets().shownContent() : std::nullopt;
}

bool NodeEncodingPane::tabZeroCurrent() const { return widgets().rightTabs && widgets().rightTabs->currentIndex() == 0; }

void NodeEncodingPane::showStatus(Status status)
{
    m_status->setText(statusText(status));
    m_status->setStyleSheet(statusStyle(status));
}

// An edit takes one of three ways: with real-time updates off it is marked as pending, with
// another tab in front it is skipped, and otherwise a refresh is scheduled. Nothing is encoded
// here, so typing does not wait for the encoder.
void NodeEncodingPane::onProgramCodeChanged()
{
    bind();
    if (!m_realTimeBox->isChecked()) {
        m_dirty = true;
        showStatus(Status::PendingWhileOff);
        return;
    }
    // No flag is needed for this case, because onShown refreshes anyway while the real-time box is
    // ticked.
    if (widgets().rightTabs && !tabZeroCurrent()) {
        spdlog::debug("当前不在数据编码Tab页，跳过更新");
        return;
    }
    // The new text is encoded when the delay ends, so the status says that an update is on its way
    // until updateNumericEncoding replaces it.
    m_binding.scheduleRefresh();
    showStatus(Status::Updating);
}

// The one place that fills the list from a full dump. It ignores the real-time box, so callers
// decide whether an update is wanted, while this method decides whether it can be seen.
void NodeEncodingPane::updateNumericEncoding()
{
    bind();
    if (!widgets().program || !m_list)
        return;
    // A hidden list is not worth encoding for. The flag makes eventFilter or onShown come back
    // here later, and the old rows stay until then.
    if (!widgets().rightTabs || !widgets().rightTabs->isVisible() || !tabZeroCurrent()) {
        m_dirty = true;
        return;
    }
    const std::shared_ptr<Node> node = nodeOf(m_content);
    const QMap<QString, bool> states = m_content ? m_content->getStateTriggered() : QMap<QString, bool>();
    const QMap<QString, bool> actions = m_content ? m_content->getActionTriggered() : QMap<QString, bool>();
    // The builder gets a pointer into this local, so it has to stay alive until build() returns.
    const std::optional<NodeContent> shown = shownContent();
    m_dump = m_builder.build(widgets().program->toPlainText(), node, states, actions, shown ? &*shown : nullptr);

    // Refilling must not move the program cursor through the row handler.
    m_list->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        m_list->addItems(m_dump.rows);
    }
    m_list->setUpdatesEnabled(true);
    switch (m_dump.outcome) {
    case EncodingDump::Outcome::Empty: showStatus(Status::EmptyProgram); break;
    case EncodingDump::Outcome::Success: showStatus(Status::Success); break;
    case EncodingDump::Outcome::Failure: showStatus(Status::Failure); break;
    case EncodingDump::Outcome::Error: showStatus(Status::Error); break;
    }
    // Cleared whatever the outcome was: a program that failed to encode is not tried again until
    // something new asks for it.
    m_dirty = false;
}

// Shows text that was encoded elsewhere, one row per line. The dump is emptied because the pairs
// of the last build do not belong to these rows.
void NodeEncodingPane::setEncodingData(const QString& text)
{
    if (!m_list)
        return;
    m_dump = EncodingDump{};
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        m_list->addItems(text.split(QLatin1Char('\n')));
    }
    showStatus(Status::Success);
}

bool NodeEncodingPane::isEncodingAreaVisible() const { return tabZeroCurrent(); }

bool NodeEncodingPane::isRealTimeUpdateEnabled() const { return m_realTimeBox->isChecked(); }

// Switching on restores the link between rows and lines and catches up with pending edits.
// Switching off drops a refresh that is still waiting, then the link.
void NodeEncodingPane::onRealTimeToggled(bool checked)
{
    if (checked) {
        enableCodeCorrespondence();
        // Set before the update, so that the result of the encoding is what remains in the status
        // line.
        showStatus(Status::RealTimeOn);
        // With the tab hidden the edits stay pending, and showing the panel or the tab picks them
        // up.
        if (m_dirty && widgets().rightTabs && widgets().rightTabs->isVisible() && tabZeroCurrent())
            updateNumericEncoding();
    } else {
        // An edit made just before waits for the box like any later one.
        m_binding.cancelRefresh();
        disableCodeCorrespondence();
        showStatus(Status::RealTimeOff);
    }
    spdlog::info("实时更新复选框状态变化: {}，对应关系状态: {}", onOff(checked), onOff(m_correspondence));
}

// Sets the box from code. Signals are blocked so that onRealTimeToggled does not run as well;
// status and link are set here directly, and no catch-up update is started.
void NodeEncodingPane::setRealTimeUpdateEnabled(bool enabled)
{
    {
        const QSignalBlocker quiet(m_realTimeBox);
        m_realTimeBox->setChecked(enabled);
    }
    showStatus(enabled ? Status::RealTimeOn : Status::RealTimeOff);
    if (enabled)
        enableCodeCorrespondence();
    else
        disableCodeCorrespondence();
    spdlog::info("实时更新状态已设置: {}，对应关系状态: {}", onOff(enabled), onOff(m_correspondence));
}

// Updates at once, even with real-time updates off. The link between rows and lines is switched on
// for the update if needed and then put back as it was. A hidden encoding tab still just marks the
// pane as dirty.
void NodeEncodingPane::onManualUpdate()
{
    const bool wasOff = !m_correspondence;
    if (wasOff)
        enableCodeCorrespondence();
    updateNumericEncoding();
    if (wasOff)
        disableCodeCorrespondence();
    spdlog::info("手动更新编码完成");
}

void NodeEncodingPane::switchToDataEncoding()
{
    bind();
    if (!widgets().rightTabs) {
        spdlog::warn("右侧Tab页组件未初始化，无法切换");
        return;
    }
    widgets().rightTabs->setCurrentIndex(0);
    spdlog::info("已切换到数据编码Tab页");
}

// Brings tab 0, the encoding, to the front. The link between rows and lines comes back only with
// the real-time box ticked, since an unticked box means that it is switched off.
void NodeEncodingPane::showEncodingArea()
{
    bind();
    if (!widgets().rightTabs)
        return;
    widgets().rightTabs->setCurrentIndex(0);
    if (m_realTimeBox->isChecked())
        enableCodeCorrespondence();
    spdlog::info("切换到数据编码Tab页");
}

// Does nothing when another tab is already in front, so that tab is not swapped for tab 1 and the
// link stays as it is.
void NodeEncodingPane::hideEncodingArea()
{
    bind();
    if (!tabZeroCurrent())
        return;
    widgets().rightTabs->setCurrentIndex(1);
    disableCodeCorrespondence();
    spdlog::info("切换离开数据编码Tab页");
}

void NodeEncodingPane::toggleEncodingArea()
{
    bind();
    if (!widgets().rightTabs)
        return;
    // Showing goes through showEncodingArea, so the real-time box decides about the link in one
    // place; leaving always drops the link.
    if (!tabZeroCurrent()) {
        showEncodingArea();
        return;
    }
    widgets().rightTabs->setCurrentIndex(1);
    disableCodeCorrespondence();
    spdlog::info("切换到流程图Tab页");
}

// Pending edits are encoded even with the real-time box unticked. Without any, a ticked box still
// refreshes, which covers edits that onProgramCodeChanged skipped while another tab was in front.
// Unticked and not dirty, the list stays as it is.
void NodeEncodingPane::onShown()
{
    if (m_dirty) {
        updateNumericEncoding();
        spdlog::info("切换到数据编码Tab页，补一次脏编码刷新");
    } else if (m_realTimeBox->isChecked()) {
        updateNumericEncoding();
        spdlog::info("切换到数据编码Tab页，自动刷新编码");
    }
}

// Fills the list with the older form: numeric code lines without bytes or offsets. It shares the
// builder's per-line cache but does not touch the dirty flag, so a pending full update still
// follows.
void NodeEncodingPane::refreshCodeList()
{
    bind();
    if (!widgets().program || !m_list) {
        spdlog::warn("程序编辑器或编码列表控件未设置，无法刷新");
        return;
    }
    // The pairs go before the list does, as the rows of this form belong to no dump.
    m_dump = EncodingDump{};
    m_list->clear();
    const QString text = widgets().program->toPlainText();
    if (text.trimmed().isEmpty()) {
        m_list->addItem(QStringLiteral("// 程序代码为空"));
        return;
    }
    const std::shared_ptr<Node> node = nodeOf(m_content);
    const QString nodeLabel =
        node ? QStringLiteral("#%1(%2)").arg(QString::number(node->id), node->getTitle()) : QStringLiteral("未知节点");
    spdlog::debug("[编码来源] refreshCodeList 节点={}, 代码长度={}", nodeLabel.toStdString(), text.size());
    try {
        QString program = text;
        if (node && node->nodeType == QLatin1String(kStateDiagramNodeType)) {
            // Duplicate state ids are shown in the status line and logged, but they do not stop
            // the encoding.
            const QStringList warnings = duplicateStateIdWarnings(text);
            if (!warnings.isEmpty()) {
                m_status->setText(warnings.join(QLatin1Char('\n')));
                m_status->setStyleSheet(QStringLiteral(
                    "QLabel { color: #c0392b; font-weight: bold; font-size: 10pt; padding: 5px 8px; "
                    "background-color: #fdecea; border-radius: 4px; border-left: 4px solid #c0392b; }"));
                for (const QString& warning : warnings)
                    spdlog::warn("状态图校验: {}", warning.toStdString());
            }
            // numericCode() expects program lines, so a state diagram has to be converted before
            // the call.
            program = stateDiagramToProgram(text);
        }
        const std::optional<NodeContent> shown = shownContent();
        const QString numeric = m_builder.numericCode(program, node, shown ? &*shown : nullptr);
        m_list->addItems(codeListRows(numeric));
        spdlog::info("编码列表已刷新，共 {} 行", numeric.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() + 10);
    } catch (const std::exception& e) {
        m_list->addItem(QStringLiteral("// 编码过程中发生错误: %1").arg(QString::fromUtf8(e.what())));
        spdlog::error("编码列表刷新异常: {}", e.what());
    }
}

QString NodeEncodingPane::getBinaryFormattedProgramCode() const
{
    if (!m_content)
        return QString();
    // While the dialog is open its editor holds the program being edited.
    const QTextEdit* editor = widgets().program;
    // With the dialog closed the editor may hold old text, so the program stored in the content is
    // used then.
    const QString program =
        editor && editor->window()->isVisible() ? editor->toPlainText() : m_content->getProgramCode();
    const std::optional<NodeContent> shown = shownContent();
    return binaryFormattedProgram(program, nodeOf(m_content), shown ? &*shown : nullptr);
}

// Called when the dialog's content was replaced: the rows on show describe the old content, so
// they give way to a placeholder. The new encoding is made later, at once on the next pass of the
// event loop if the tab is visible.
void NodeEncodingPane::onDialogContentRebuilt()
{
    bind();
    if (m_list) {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        m_list->addItem(QStringLiteral("// 编码将在显示右侧面板时生成"));
    }
    m_dump = EncodingDump{};
    showStatus(Status::WaitingForDisplay);
    // Set in either case, so a rebuild behind a hidden tab is caught up when the tab or the panel
    // shows.
    m_dirty = true;
    if (widgets().rightTabs && widgets().rightTabs->isVisible() && tabZeroCurrent())
        QTimer::singleShot(0, this, &NodeEncodingPane::updateNumericEncoding);
}

// --- program lines and list rows ---------------------------------------------

void NodeEncodingPane::enableCodeCorrespondence()
{
    // Binding first gives the checks below the current widgets. Without an editor or a list the
    // link stays as it was, flag included.
    bind();
    if (!widgets().program || !m_list) {
        spdlog::warn("程序编辑器或编码列表控件未设置，无法启用对应关系");
        return;
    }
    m_correspondence = true;
    // One connection however often it is switched on.
    connect(m_list, &QListWidget::currentRowChanged, this, &NodeEncodingPane::onCodeRowChanged,
            Qt::UniqueConnection);
    spdlog::info("程序代码与数据编码对应关系已启用");
}

void NodeEncodingPane::disableCodeCorrespondence()
{
    bind();
    if (!widgets().program || !m_list) {
        spdlog::warn("程序编辑器或编码列表控件未设置，无法禁用对应关系");
        return;
    }
    // onManualUpdate reads this flag to tell whether it has to restore the link, so it must change
    // together with the connection.
    m_correspondence = false;
    // Only this pane's own handler: other receivers of the list keep theirs.
    disconnect(m_list, &QListWidget::currentRowChanged, this, &NodeEncodingPane::onCodeRowChanged);
    spdlog::info("程序代码与数据编码对应关系已禁用");
}

void NodeEncodingPane::onCodeRowChanged(int row)
{
    // The list reports row -1 when no row is current, for example after it was cleared.
    if (row < 0 || !widgets().program || !m_list)
        return;
    // Headings, rules and blank rows stand for no program line, so selecting one leaves the cursor
    // alone. Data rows begin with hex digits and pass this test.
    if (QListWidgetItem* item = m_list->item(row); item && isNonTargetRow(item->text())) {
        spdlog::debug("编码列表选择注释/占位符行: {}，跳过程序跳转", item->text().toStdString());
        return;
    }
    const int line = lineOfRow(row);
    if (moveCursorToLine(line))
        spdlog::debug("编码列表选择变化（行{}），跳转到程序行: {}（偏移{}行）", row, line, row - line);
}

// The older link knows no pairing: row r stands for line r.
void NodeEncodingPane::onCodeRowJump(int row)
{
    if (moveCursorToLine(row))
        spdlog::debug("编码列表选择变化，跳转到程序行: {}", row);
}

// Returns whether the cursor was set. Lines count from 0, so in a document of 5 blocks 4 is the
// last valid one; -1, for a row without a line, is refused as well.
bool NodeEncodingPane::moveCursorToLine(int line)
{
    if (!widgets().program || line < 0 || line >= widgets().program->document()->blockCount())
        return false;
    // The new cursor stands at the start of the block and carries no selection, so an earlier
    // selection in the editor is lost.
    widgets().program->setTextCursor(QTextCursor(widgets().program->document()->findBlockByNumber(line)));
    return true;
}

// Connects the older jump, separate from the link that the real-time box controls. The unique
// connection keeps repeated calls from moving the cursor several times per selection.
void NodeEncodingPane::connectCodeToProgramJump()
{
    bind();
    if (!widgets().program || !m_list) {
        spdlog::warn("程序编辑器或编码列表控件未设置，无法连接跳转信号");
        return;
    }
    connect(m_list, &QListWidget::currentRowChanged, this, &NodeEncodingPane::onCodeRowJump, Qt::UniqueConnection);
    spdlog::info("编码列表与程序编辑器跳转功能已连接");
}

void NodeEncodingPane::highlightCodeLine(int line)
{
    if (!m_list) {
        spdlog::warn("编码列表控件未设置，无法高亮行 {}", line);
        return;
    }
    // A line that encodes to nothing has no row, and a list filled another way may be shorter;
    // both leave the selection as it is.
    const int row = rowOfLine(line);
    if (row < 0 || row >= m_list->count())
        return;
    QListWidgetItem* item = m_list->item(row);
    if (!item) {
        spdlog::warn("无法获取第 {} 行的列表项", row);
        return;
    }
    // This emits currentRowChanged when the row differs from the current one, so a connected row
    // handler runs before the scrolling below.
    m_list->setCurrentRow(row);
    m_list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

// Makes the pane work with another list; null is accepted, and the methods that fill or link the
// list check for it. Connections made before belong to the earlier list, so the links have to be
// connected again for the new one.
void NodeEncodingPane::setCodeListWidget(QListWidget* list)
{
    m_list = list;
    spdlog::info("设置编码列表控件: {}", list ? "有效" : "null");
}

// Makes each cursor move select the matching row. A member function as the receiver lets Qt
// recognise a repeated connection, which it cannot do for a lambda.
void NodeEncodingPane::connectProgramToCodeHighlight()
{
    bind();
    if (!widgets().program || !m_list) {
        spdlog::warn("程序编辑器或编码列表控件未设置，无法连接高亮信号");
        return;
    }
    connect(widgets().program, &QTextEdit::cursorPositionChanged, this, &NodeEncodingPane::onProgramCursorMoved,
            Qt::UniqueConnection);
    spdlog::info("程序编辑器与编码列表高亮功能已连接");
}

void NodeEncodingPane::onProgramCursorMoved()
{
    // Block numbers count from 0, like the line indexes that the dump pairs with rows.
    const int line = widgets().program->textCursor().blockNumber();
    spdlog::debug("程序光标位置变化，高亮编码行: {}", line);
    highlightCodeLine(line);
}

void NodeEncodingPane::showMultiLineSelectionHint(int lines)
{
    // Written straight to the label, because the text holds a number and so fits no entry of the
    // status table.
    m_status->setText(QStringLiteral("多行选择: 已选择 %1 行，正在编辑第一行").arg(lines));
    m_status->setStyleSheet(QStringLiteral(
        "QLabel { color: #e67e22; font-weight: bold; font-size: 11pt; padding: 5px 8px; background-color: #fef5e7; "
        "border-radius: 4px; border-left: 4px solid #e67e22; }"));
    // Each hint resets on its own; the pane going away cancels the reset.
    QTimer::singleShot(3000, this, [this] {
        // The label goes to the look of Ready, not back to what it showed before the hint.
        m_status->setText(QStringLiteral("编码状态: 就绪"));
        m_status->setStyleSheet(QStringLiteral(
            "QLabel { color: #27ae60; font-weight: bold; font-size: 11pt; padding: 5px 8px; background-color: #e8f5e9; "
            "border-radius: 4px; border-left: 4px solid #27ae60; }"));
    });
    spdlog::info("显示多行选择提示: {} 行", lines);
}
