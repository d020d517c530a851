#include "node_editor/node_edit_dialog.h"

#include "dialogs/focused_button_enter.h"
#include "dialogs/long_text_field.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "encoding/instruction_encoder.h"
#include "graph/node_encoder_source.h"
#include "graph/node_editor_title_bar.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "instruction_editor/instruction_editor.h"
#include "node_content/node_content_widget.h"
#include "node_editor/code_text_edit.h"
#include "node_editor/object_table.h"
#include "node_editor/state_relations.h"
#include "node_editor/target_checks.h"
#include "node_editor/theme_box_action.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <utility>

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

// The left column is at most this wide.
constexpr int kLeftColumnMaxWidth = 420;

// The node information page narrows with the left column down to this width,
// where its labels stay whole and its title field and socket count boxes
// still show a few characters; in a narrower column it scrolls sideways.
constexpr int kInformationPageMinWidth = 360;

// Has a scroll area scroll its page where what holds it is shorter or
// narrower than the page needs, instead of squeezing the page's rows and
// fields, over the background of what holds it.
void scrollPage(QScrollArea* scroll, QWidget* page)
{
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(page);
}

// A page of the left column that scrolls only where the column is too
// narrow or short for it. It asks for the size its page asks for (a plain
// scroll area asks for less and keeps its first answer), so that the column
// takes the width it took before its pages could scroll.
class LeftColumnPage : public QScrollArea {
public:
    explicit LeftColumnPage(QWidget* page)
    {
        scrollPage(this, page);
        // The scroll area has its page fill its background; the page shows
        // the tab pane's colour, as it did before it could scroll.
        page->setAutoFillBackground(false);
    }

    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }
};

// The right-hand tab widget asks for no more width than its minimum. Shown
// beside the columns it takes the room they leave it, and the dialog widens
// for it where its screen has room (fitWidthToRightPanel), so that the
// instruction editor's column keeps the width its rows need; asking for its
// pages' widths, it took half of what the columns lacked and the editor
// scrolled sideways. Its pages make do with less: the diagram page's buttons
// go on further lines.
class RightPanelTabs : public QTabWidget {
public:
    QSize sizeHint() const override { return {minimumWidth(), QTabWidget::sizeHint().height()}; }
};

NodeEditDialog::CompileLocator& compileLocator()
{
    static NodeEditDialog::CompileLocator locator;
    return locator;
}

std::array<NodeEditDialog::Pane, 4>& paneFactories()
{
    static std::array<NodeEditDialog::Pane, 4> panes;
    return panes;
}

std::array<NodeEditDialog::PaneCursorLine, 4>& paneCursorLines()
{
    static std::array<NodeEditDialog::PaneCursorLine, 4> follows;
    return follows;
}

std::shared_ptr<UserDialogs>& defaultDialogs()
{
    static std::shared_ptr<UserDialogs> dialogs;
    return dialogs;
}

// One dialog per content view; it goes when the view goes.
QHash<const QDMNodeContentWidget*, NodeEditDialog*>& dialogRegistry()
{
    static QHash<const QDMNodeContentWidget*, NodeEditDialog*> registry;
    return registry;
}

const QString kTypeNormal = QStringLiteral("普通类型");

QString typeForDisplayText(const QString& text)
{
    if (text == QStringLiteral("暂停类型"))
        return QStringLiteral("PAUSE");
    if (text == QStringLiteral("急停类型"))
        return QStringLiteral("EMERGENCY_STOP");
    return QStringLiteral("FLOWCHART");
}

const QString kProgramStyle = QStringLiteral(
    "QTextEdit {   font-family: 'Courier New', monospace;   font-size: 10pt;   background-color: #ECECEC;"
    "   color: black;   border: none;   selection-background-color: #0078d4;   selection-color: white;"
    "   padding: 4px;}QTextEdit:focus { border: none; }");

const QString kTriggerBoxStyle = QStringLiteral("QCheckBox { margin-left: 18px; }");

QString trimmedText(const QTreeWidgetItem* item, int column) { return item->text(column).trimmed(); }

QList<staterelations::StateRow> stateRowsOf(const QTreeWidget* table)
{
    QList<staterelations::StateRow> rows;
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = table->topLevelItem(i);
        rows.append({item->text(0), trimmedText(item, 1)});
    }
    return rows;
}

// Each row of a table as its trimmed texts; rows without a name are left
// out, as the write-back leaves them out.
QList<QStringList> namedRows(const QTreeWidget* table, int nameColumn)
{
    QList<QStringList> rows;
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = table->topLevelItem(i);
        QStringList texts;
        for (int c = 0; c < table->columnCount(); ++c)
            texts << trimmedText(item, c);
        if (!texts.at(nameColumn).isEmpty())
            rows << texts;
    }
    return rows;
}

QTreeWidgetItem* newRow(QTreeWidget* table, const QStringList& texts)
{
    auto* item = new QTreeWidgetItem(table, texts);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

// Restores what a snapshot holds into the content model.
void replaceModelContent(NodeContent& model, const EditorState& state)
{
    for (const QString& name : model.getProperties().keys())
        model.removeProperty(name);
    for (auto it = state.properties.cbegin(); it != state.properties.cend(); ++it)
        model.addProperty(it.key(), it.value().first, it.value().second);
    for (const QString& name : model.getStates().keys())
        model.removeState(name);
    for (const QString& name : state.stateOrder)
        if (state.states.contains(name))
            model.addState(name, state.states.value(name));
    for (auto it = state.states.cbegin(); it != state.states.cend(); ++it)
        model.addState(it.key(), it.value());
    for (const QString& name : state.states.keys())
        model.setStateMutex(name, state.stateMutex.value(name));
    for (const QString& name : model.getActions().keys())
        model.removeAction(name);
    for (auto it = state.actions.cbegin(); it != state.actions.cend(); ++it)
        model.addAction(it.key(), it.value());
    for (const QString& name : model.getObjects().keys())
        model.removeObject(name);
    for (auto it = state.objects.cbegin(); it != state.objects.cend(); ++it)
        model.addObject(it.key(), it.value().first, it.value().second);
    model.setInputSocketCount(state.inputSocketCount);
    model.setOutputSocketCount(state.outputSocketCount);
    model.setAnnotations(state.annotations);
}

// Whether the popup open now (a combo's list, a menu) belongs to the window:
// opened from one of its widgets, or from a popup that was.
bool ownsOpenPopup(const QWidget* window)
{
    for (const QWidget* w = QApplication::activePopupWidget(); w; w = w->parentWidget())
        if (w == window)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Installation and lookup

void NodeEditDialog::setCompileLocator(CompileLocator locator) { compileLocator() = std::move(locator); }

void NodeEditDialog::setPane(RightPane which, Pane pane) { paneFactories()[which] = std::move(pane); }

void NodeEditDialog::setPaneCursorLine(RightPane which, PaneCursorLine follow)
{
    paneCursorLines()[which] = std::move(follow);
}

void NodeEditDialog::setDefaultUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    defaultDialogs() = std::move(dialogs);
}

void NodeEditDialog::install()
{
    QDMNodeContentWidget::setEditDialogOpener([](QDMNodeContentWidget* content) {
        if (NodeEditDialog* dialog = dialogFor(content))
            dialog->showEditDialog();
    });
    Scene::setPendingEditsHook([](Scene& scene) {
        // A write-back may reach the scene's readers in turn: the dialogs
        // are taken from a list made before the first one writes.
        QList<QPointer<NodeEditDialog>> dialogs;
        for (NodeEditDialog* dialog : dialogRegistry()) {
            const auto n = dialog->node();
            if (n && n->getScene().lock().get() == &scene)
                dialogs.append(dialog);
        }
        for (const QPointer<NodeEditDialog>& dialog : dialogs)
            if (dialog)
                dialog->commitPendingEdits();
    });
    Scene::setHeldEditsHook([](const Scene& scene) {
        QList<std::pair<quint32, HeldEdit>> held;
        for (const NodeEditDialog* dialog : dialogRegistry()) {
            const auto n = dialog->node();
            if (!n || n->getScene().lock().get() != &scene)
                continue;
            if (std::optional<HeldEdit> edit = dialog->heldEdit())
                held.append({n->id, std::move(*edit)});
        }
        // Told in the order of the node ids, whatever order the dialogs were made in.
        std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<HeldEdit> edits;
        for (auto& entry : held)
            edits.append(std::move(entry.second));
        return edits;
    });
}

NodeEditDialog* NodeEditDialog::existingFor(const QDMNodeContentWidget* content)
{
    return dialogRegistry().value(content, nullptr);
}

NodeEditDialog* NodeEditDialog::dialogFor(QDMNodeContentWidget* content)
{
    if (!content)
        return nullptr;
    if (NodeEditDialog* dialog = existingFor(content))
        return dialog;
    auto* dialog = new NodeEditDialog(content);
    dialogRegistry().insert(content, dialog);
    // The view deletes its instruction editors first, then says it is gone.
    QObject::connect(content, &QObject::destroyed, dialog, [content, dialog]() {
        dialogRegistry().remove(content);
        dialog->m_content = nullptr;
        delete dialog;
    });
    return dialog;
}

NodeEditDialog::NodeEditDialog(QDMNodeContentWidget* content)
    : QDialog(nullptr), m_content(content)
{
    m_dialogs.set(defaultDialogs());
    m_autoSave.setSingleShot(true);
    m_autoSave.setInterval(800);
    connect(&m_autoSave, &QTimer::timeout, this, &NodeEditDialog::onAutoSaveTriggered);
    buildWindow();
}

NodeEditDialog::~NodeEditDialog()
{
    qApp->removeEventFilter(this);
    if (!m_content)
        return;
    dialogRegistry().remove(m_content);
    // The instruction editors belong to the content view, which deletes
    // them: take them out of this window, not into the view's canvas card
    // (their popups would be embedded there).
    for (InstructionEditor* editor : {m_content->getSequentialEditor(), m_content->getCombinationalEditor()}) {
        editor->setTextEditor(nullptr);
        editor->hide();
        editor->setParent(nullptr);
    }
    m_content->setEditDialogFields(nullptr, nullptr, nullptr, nullptr);
    m_content->setDialogTables(nullptr);
}

void NodeEditDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    if (dialogs)
        m_dialogs.set(std::move(dialogs));
}

UserDialogs& NodeEditDialog::ask() const { return m_dialogs.get(); }

int NodeEditDialog::askThemed(QMessageBox::Icon icon, const QString& title, const QString& text,
                              QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, this);
    applyCurrentTheme(&box);
    return ask().exec(box);
}

std::shared_ptr<Node> NodeEditDialog::node() const
{
    return m_content ? m_content->getNode().lock() : nullptr;
}

bool NodeEditDialog::stateDiagram() const
{
    const auto n = node();
    return n && n->nodeType == QStringLiteral("STATE_DIAGRAM");
}

QString NodeEditDialog::windowTitleFor(const QString& title, bool stateDiagram)
{
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty())
        return QStringLiteral("%1节点内容编辑器【独立窗口】").arg(trimmed);
    return stateDiagram ? QStringLiteral("状态图节点内容编辑器【独立窗口】")
                        : QStringLiteral("流程图节点内容编辑器【独立窗口】");
}

void NodeEditDialog::refreshWindowTitle()
{
    const QString title = windowTitleFor(m_titleEdit->text(), stateDiagram());
    setWindowTitle(title);
    m_titleBar->setTitle(title);
}

void NodeEditDialog::setBodyColors(const QColor& background, const QColor& title)
{
    m_body->setStyleSheet(buildDialogStyleSheet(background, title));
}

// ---------------------------------------------------------------------------
// Building

void NodeEditDialog::buildWindow()
{
    setWindowFlags((Qt::Window | Qt::CustomizeWindowHint) & ~Qt::WindowTitleHint);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setMinimumSize(640, 420);
    setSizeGripEnabled(true);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);

    const auto n = node();
    m_dialogBackground = n ? n->getBackgroundColor() : QColor::fromString(QStringLiteral("#E3212121"));
    m_dialogTitle = n ? n->getTitleColor() : QColor::fromString(QStringLiteral("#FF313131"));

    QSize size(1200, 700);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        size = QSize(std::min(int(0.8 * available.width()), 1400), std::min(int(0.8 * available.height()), 900));
        m_zoom.setBaseSize(size);
    }
    resize(size);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_titleBar = new NodeEditorTitleBar(this);
    const QColor customTitle = m_content->customDialogTitle();
    QColor barColor = n ? (customTitle.isValid() ? customTitle : n->getTitleColor()) : QColor(49, 49, 49);
    barColor = barColor.toRgb();
    barColor.setAlpha(255);
    m_titleBar->setColors(barColor, QColor());
    layout->addWidget(m_titleBar);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("dialogBody"));
    setBodyColors(m_dialogBackground, m_dialogTitle);
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    layout->addWidget(m_body, 1);

    bodyLayout->addWidget(buildToolBar());

    auto* main = new QWidget(this);
    m_mainArea = main;
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(5, 5, 5, 5);
    auto* row = new QHBoxLayout;
    row->addWidget(buildLeftColumn(), 0);
    row->addWidget(buildCentreColumn(), 0);
    mainLayout->addLayout(row);
    bodyLayout->addWidget(main);
    bodyLayout->addWidget(buildBottomRow());

    attachInstructionEditors();
    connectSignals();
    m_rightPanelAction->setChecked(false);
    m_rightPanelAction->setText(QStringLiteral("▶▶ 右侧面板"));
    refreshWindowTitle();
}

QWidget* NodeEditDialog::buildToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("编辑器工具栏"), m_body);
    m_toolBar->setMovable(false);
    // Where the dialog is narrower than its toolbar, Qt ends the toolbar
    // with a 12 px wide overflow button; the tool buttons' padding and
    // margin left no room for its arrow, so it was there but blank. The rule
    // finds that button by "qt_toolbar_ext_button", the object name Qt's
    // QToolBar gives its extension button internally: no public interface,
    // so a Qt that names the button otherwise leaves it blank again, which
    // ToolbarOnSmallScreenTest shows.
    m_toolBar->setStyleSheet(
        QStringLiteral("QToolButton#qt_toolbar_ext_button { padding: 0px; margin: 0px; border: none; }"));
    const auto action = [this](const QString& text, const QString& shortcut, const QString& tip) {
        auto* a = new QAction(text, this);
        if (!shortcut.isEmpty())
            a->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
        a->setToolTip(tip);
        m_toolBar->addAction(a);
        return a;
    };
    connect(action(QStringLiteral("🔍+ 放大"), QStringLiteral("Ctrl++"), QStringLiteral("放大窗口 (Ctrl++)")),
            &QAction::triggered, this, &NodeEditDialog::onDialogZoomIn);
    connect(action(QStringLiteral("🔍- 缩小"), QStringLiteral("Ctrl+-"), QStringLiteral("缩小窗口 (Ctrl+-)")),
            &QAction::triggered, this, &NodeEditDialog::onDialogZoomOut);
    connect(action(QStringLiteral("↺ 重置"), QStringLiteral("Ctrl+0"), QStringLiteral("重置为正常大小 (Ctrl+0)")),
            &QAction::triggered, this, &NodeEditDialog::onDialogZoomReset);
    m_toolBar->addSeparator();
    m_fullScreenAction = action(QStringLiteral("⛶ 全屏"), QStringLiteral("F11"), QStringLiteral("切换全屏/还原 (F11)"));
    m_fullScreenAction->setCheckable(true);
    // The handler sets the action's check state itself.
    connect(m_fullScreenAction, &QAction::triggered, this, &NodeEditDialog::onDialogToggleFullscreen);
    m_undoAction = action(QStringLiteral("撤销"), QStringLiteral("Ctrl+Z"), QStringLiteral("撤销上一步操作 (Ctrl+Z)"));
    m_redoAction = action(QStringLiteral("重做"), QStringLiteral("Ctrl+Y"), QStringLiteral("重做上一步操作 (Ctrl+Y)"));
    m_undoAction->setEnabled(false);
    m_redoAction->setEnabled(false);
    addAction(m_undoAction);
    addAction(m_redoAction);
    // Ctrl+Z and Ctrl+Y anywhere in the dialog are the dialog's, not the
    // program editor's own text undo.
    qApp->installEventFilter(this);
    m_compileAction = action(QStringLiteral("编译"), QString(),
                             QStringLiteral("仅编译当前节点的程序（主界面工具栏编译按钮才是编译全部节点）"));
    m_clearAction = action(QStringLiteral("清空程序"), QString(), QStringLiteral("清空当前程序代码"));
    m_variableIndexAction = action(QStringLiteral("变量索引"), QString(), QStringLiteral("查看变量索引"));
    connect(m_variableIndexAction, &QAction::triggered, this, &NodeEditDialog::showVariableIndex);
    m_rightPanelAction = action(QStringLiteral("◀▶ 右侧面板"), QString(),
                                QStringLiteral("显示/隐藏数据编码、流程图、AI助手面板"));
    m_rightPanelAction->setCheckable(true);

    auto* themes = new ThemeBoxAction(
        [](QComboBox* box) {
            // The dialog's style sheet gives every combo a minimum width
            // beyond this box's maximum, which a menu cannot widen it to:
            // there its arrow and frame were cut off. With its padding and
            // border this minimum makes the box as wide as its maximum.
            box->setStyleSheet(QStringLiteral("QComboBox { min-width: 100px; }"));
            box->setMaximumWidth(130);
            box->setToolTip(QStringLiteral("切换对话框显示主题（跟随节点色 / 预设 / 自定义）"));
            box->addItem(QStringLiteral("🎨 跟随节点色"), QVariant());
            const std::pair<const char*, const char*> presets[] = {
                {"浅灰", "#E3212121"}, {"深蓝", "#E31E3A5F"}, {"深绿", "#E32E5339"},
                {"深橙", "#E3663300"}, {"深紫", "#E34A1A4A"}, {"深红", "#E34A1A1A"},
            };
            for (const auto& [text, colour] : presets)
                box->addItem(QString::fromUtf8(text), QColor::fromString(QLatin1String(colour)));
        },
        this);
    m_toolBar->addAction(themes);
    m_themeBox = themes->toolbarBox();
    m_customColorAction =
        action(QStringLiteral("自定义…"), QString(), QStringLiteral("用颜色拾取器自定义对话框背景色"));
    m_toolBar->addSeparator();
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    auto* hint = new QLabel(QStringLiteral("  提示: 可拖动边缘调整大小  "));
    hint->setStyleSheet(QStringLiteral("QLabel { font-size: 9pt; }"));
    m_toolBar->addWidget(hint);
    return m_toolBar;
}

QWidget* NodeEditDialog::buildInformationPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    m_titleEdit = new QLineEdit;
    m_titleEdit->setPlaceholderText(QStringLiteral("节点标题"));
    m_titleEdit->setMaximumHeight(28);
    m_nodeTypeCombo = new QComboBox;
    m_nodeTypeCombo->addItems({kTypeNormal, QStringLiteral("暂停类型"), QStringLiteral("急停类型")});
    titleRow->addWidget(new QLabel(QStringLiteral("标题:")));
    titleRow->addWidget(m_titleEdit);
    titleRow->addWidget(new QLabel(QStringLiteral("类型:")));
    titleRow->addWidget(m_nodeTypeCombo);
    layout->addLayout(titleRow);
    layout->addWidget(new QLabel(QStringLiteral("描述:")));
    m_descriptionEdit = new QTextEdit;
    m_descriptionEdit->setPlaceholderText(QStringLiteral("节点描述"));
    m_descriptionEdit->setMinimumHeight(60);
    longtextfield::offerWholeText(m_descriptionEdit, m_dialogs);
    layout->addWidget(m_descriptionEdit, 1);
    auto* socketRow = new QHBoxLayout;
    socketRow->setContentsMargins(0, 4, 0, 0);
    m_inputCount = new QSpinBox;
    m_inputCount->setRange(Node::kMinSocketCount, Node::kMaxSocketCount);
    m_outputCount = new QSpinBox;
    m_outputCount->setRange(Node::kMinSocketCount, Node::kMaxSocketCount);
    socketRow->addWidget(new QLabel(QStringLiteral("输入Socket:")));
    socketRow->addWidget(m_inputCount);
    socketRow->addSpacing(16);
    socketRow->addWidget(new QLabel(QStringLiteral("输出Socket:")));
    socketRow->addWidget(m_outputCount);
    socketRow->addStretch();
    layout->addLayout(socketRow);
    return page;
}

QWidget* NodeEditDialog::buildTablePage(QTreeWidget*& table, const QStringList& buttons, const QStringList& headers)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    for (const QString& text : buttons) {
        auto* button = new QPushButton(text);
        row->addWidget(button);
        if (text == QStringLiteral("编辑关系"))
            m_relationButton = button;
        else if (text == QStringLiteral("刷新连接"))
            m_refreshObjectsButton = button;
        else
            m_tableButtons << button;
    }
    row->addStretch();
    layout->addLayout(row);
    table = new QTreeWidget;
    table->setColumnCount(headers.size());
    table->setHeaderLabels(headers);
    table->setRootIsDecorated(false);
    table->setAlternatingRowColors(false);
    table->setItemDelegate(new QStyledItemDelegate(table));
    table->setEditTriggers(QAbstractItemView::DoubleClicked);
    layout->addWidget(table);
    return page;
}

QWidget* NodeEditDialog::buildLeftColumn()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    column->setMaximumWidth(kLeftColumnMaxWidth);
    m_leftTabs = new QTabWidget;
    layout->addWidget(m_leftTabs);
    // The program group and the right-hand tabs keep their minimum widths
    // beside this column, which takes what the dialog leaves them: with the
    // tabs shown that is less than the pages ask for at the dialog's size on
    // a small screen. Each page scrolls there instead of having the column
    // hold its width, which pushed the group and the tabs over each other.
    QWidget* informationPage = buildInformationPage();
    informationPage->setMinimumWidth(kInformationPageMinWidth);
    m_leftTabs->addTab(new LeftColumnPage(informationPage), QStringLiteral("节点信息"));

    auto* dataPage = new QWidget;
    auto* dataLayout = new QVBoxLayout(dataPage);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->setSpacing(0);
    m_dataTabs = new QTabWidget;
    dataLayout->addWidget(m_dataTabs);

    auto* instructionPage = new QWidget;
    auto* instructionLayout = new QVBoxLayout(instructionPage);
    instructionLayout->setContentsMargins(0, 0, 0, 0);
    instructionLayout->setSpacing(0);
    m_instructionTabs = new QTabWidget;
    instructionLayout->addWidget(m_instructionTabs);
    const bool diagram = stateDiagram();
    m_dataTabs->addTab(instructionPage, diagram ? QStringLiteral("指令编码") : QStringLiteral("指令编辑"));

    const QString term = m_content->actionTerm();
    m_dataTabs->addTab(buildTablePage(m_objectsTable, {QStringLiteral("添加"), QStringLiteral("删除"),
                                                       QStringLiteral("刷新连接")},
                                      {QStringLiteral("对象名"), QStringLiteral("类型"), QStringLiteral("描述")}),
                       QStringLiteral("对象"));
    m_dataTabs->addTab(buildTablePage(m_propertiesTable, {QStringLiteral("添加"), QStringLiteral("删除")},
                                      {QStringLiteral("属性名"), QStringLiteral("值"), QStringLiteral("类型")}),
                       QStringLiteral("属性"));
    m_dataTabs->addTab(buildTablePage(m_statesTable,
                                      {QStringLiteral("添加"), QStringLiteral("删除"), QStringLiteral("编辑关系")},
                                      {QStringLiteral("序号"), QStringLiteral("状态名"), QStringLiteral("描述"),
                                       QStringLiteral("互斥"), QStringLiteral("触发")}),
                       QStringLiteral("状态"));
    m_dataTabs->addTab(buildTablePage(m_actionsTable, {QStringLiteral("添加"), QStringLiteral("删除")},
                                      {QStringLiteral("序号"), term + QStringLiteral("名"), QStringLiteral("描述"),
                                       QStringLiteral("触发"), QStringLiteral("优先触发")}),
                       term);
    m_objectsTable->setRootIsDecorated(true);
    for (QTreeWidget* table : {m_propertiesTable, m_objectsTable})
        table->header()->setStretchLastSection(true);
    for (QTreeWidget* table : {m_statesTable, m_actionsTable})
        table->header()->setStretchLastSection(false);
    const auto fix = [](QTreeWidget* table, int column, int width) {
        table->header()->setSectionResizeMode(column, QHeaderView::Fixed);
        table->setColumnWidth(column, width);
    };
    fix(m_statesTable, 0, 48);
    fix(m_statesTable, 4, 60);
    fix(m_actionsTable, 0, 48);
    fix(m_actionsTable, 3, 60);
    fix(m_actionsTable, 4, 70);

    m_leftTabs->addTab(new LeftColumnPage(dataPage), QStringLiteral("数据管理"));
    m_leftTabs->setCurrentIndex(1);
    return column;
}

void NodeEditDialog::attachInstructionEditors()
{
    InstructionEditor* sequential = m_content->getSequentialEditor();
    InstructionEditor* combinational = m_content->getCombinationalEditor();
    const auto framed = [](InstructionEditor* editor, const QString& name) {
        auto* frame = new QFrame;
        frame->setObjectName(name);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        // A page with many rows (the clock page, the wait page) needs more
        // height than the dialog has at its default size on a laptop screen,
        // and a page's fields keep their widths: where the column is shorter
        // or narrower than the editor, the editor scrolls instead of
        // squeezing its rows and fields.
        auto* scroll = new QScrollArea(frame);
        scrollPage(scroll, editor->getInstructionEditorWidget());
        layout->addWidget(scroll);
        editor->show();
        return frame;
    };
    if (stateDiagram()) {
        m_instructionTabs->addTab(framed(sequential, QStringLiteral("sequentialFrame")), QStringLiteral("时序逻辑"));
    } else {
        m_instructionTabs->addTab(framed(sequential, QStringLiteral("sequentialFrame")),
                                  QStringLiteral("时序逻辑指令"));
        QFrame* combined = qobject_cast<QFrame*>(framed(combinational, QStringLiteral("combinedFrame")));
        combined->setStyleSheet(QStringLiteral(
            "QFrame#combinedFrame {   border: 3px solid rgba(120, 150, 200, 0.4);   border-radius: 6px;"
            "   background-color: transparent;}"));
        m_instructionTabs->addTab(combined, QStringLiteral("组合逻辑指令"));
    }
    sequential->setTextEditor(m_programEdit);
    combinational->setTextEditor(m_programEdit);
    m_content->setEditDialogFields(this, m_titleEdit, m_descriptionEdit, m_programEdit);
    m_content->setDialogTables(this);
}

QWidget* NodeEditDialog::buildCentreColumn()
{
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    auto* row = new QHBoxLayout;
    columnLayout->addLayout(row);

    auto* group = new QGroupBox(QStringLiteral("控制程序"));
    group->setMinimumWidth(260);
    auto* groupLayout = new QVBoxLayout(group);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("程序代码:")));
    header->addStretch();
    header->addWidget(new QLabel(QStringLiteral("字体:")));
    const struct {
        const char* text;
        const char* tip;
        void (NodeEditDialog::*run)();
    } fontButtons[] = {{"-", "缩小控制程序代码字体", &NodeEditDialog::onProgramFontZoomOut},
                       {"+", "放大控制程序代码字体", &NodeEditDialog::onProgramFontZoomIn}};
    for (const auto& entry : fontButtons) {
        auto* button = new QPushButton(QString::fromUtf8(entry.text));
        button->setFixedSize(24, 22);
        button->setToolTip(QString::fromUtf8(entry.tip));
        connect(button, &QPushButton::clicked, this, entry.run);
        header->addWidget(button);
    }
    groupLayout->addLayout(header);

    m_formatTabs = new QTabWidget;
    m_formatTabs->setTabPosition(QTabWidget::South);
    const auto textPage = [](QTextEdit* edit) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(edit);
        edit->setLineWrapMode(QTextEdit::NoWrap);
        edit->setAcceptRichText(false);
        edit->setTabChangesFocus(false);
        edit->setOverwriteMode(false);
        edit->setStyleSheet(kProgramStyle);
        return page;
    };
    m_programEdit = new CodeTextEdit;
    m_programEdit->setObjectName(QStringLiteral("programEditor"));
    m_programEdit->setPlaceholderText(QStringLiteral("编写控制程序代码（括号指令格式）..."));
    m_programEdit->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_programEdit->setUndoRedoEnabled(true);
    m_formatTabs->addTab(textPage(m_programEdit), QStringLiteral("流程图格式"));
    m_stateDiagramView = new QTextEdit;
    m_stateDiagramView->setPlaceholderText(QStringLiteral("状态图格式（只读）：按段提取状态/动作指令..."));
    m_stateDiagramView->setReadOnly(true);
    m_stateDiagramView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_stateDiagramView->setUndoRedoEnabled(false);
    m_formatTabs->addTab(textPage(m_stateDiagramView), QStringLiteral("状态图格式"));
    groupLayout->addWidget(m_formatTabs);
    connectProgramEditor();
    row->addWidget(group);
    row->addWidget(buildRightTabs());
    return column;
}

QWidget* NodeEditDialog::buildRightTabs()
{
    m_rightTabs = new RightPanelTabs;
    m_rightTabs->setMinimumWidth(200);
    const QString titles[] = {QStringLiteral("数据编码"), QStringLiteral("流程图"), QStringLiteral("AI助手"),
                              QStringLiteral("注释")};
    for (int i = 0; i < 4; ++i) {
        const Pane& factory = paneFactories()[i];
        QWidget* pane = factory.make ? factory.make(m_rightTabs, m_content) : nullptr;
        if (!pane && i == AnnotationPane)
            pane = buildAnnotationPane();
        m_panes[i] = pane ? pane : new QWidget;
        m_rightTabs->addTab(m_panes[i], titles[i]);
    }
    m_rightTabs->hide();
    return m_rightTabs;
}

QWidget* NodeEditDialog::buildBottomRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->addStretch();
    // A focused one takes Enter; the dialog presses none (see keyPressEvent).
    const auto button = [layout](const QString& text, const QString& shortcut) {
        auto* b = new QPushButton(text);
        b->setMinimumSize(80, 30);
        focused_button_enter::keepFromDefault(b);
        b->setShortcut(QKeySequence(shortcut));
        layout->addWidget(b);
        return b;
    };
    m_okButton = button(QStringLiteral("确定(&O)"), QStringLiteral("Alt+O"));
    m_cancelButton = button(QStringLiteral("取消(&C)"), QStringLiteral("Escape"));
    return row;
}

void NodeEditDialog::connectSignals()
{
    connect(m_titleBar, &NodeEditorTitleBar::closeRequested, this, &NodeEditDialog::hideFromTitleBar);
    connect(m_titleBar, &NodeEditorTitleBar::minimizeRequested, this, &QWidget::showMinimized);
    connect(m_titleBar, &NodeEditorTitleBar::maximizeRequested, this, &NodeEditDialog::onDialogToggleFullscreen);
    connect(m_undoAction, &QAction::triggered, this, &NodeEditDialog::onUndoAction);
    connect(m_redoAction, &QAction::triggered, this, &NodeEditDialog::onRedoAction);
    connect(m_compileAction, &QAction::triggered, this, &NodeEditDialog::compileCurrentNode);
    connect(m_clearAction, &QAction::triggered, this, &NodeEditDialog::clearProgram);
    connect(m_rightPanelAction, &QAction::triggered, this, &NodeEditDialog::setRightPanelShown);
    connect(m_customColorAction, &QAction::triggered, this, &NodeEditDialog::chooseCustomColor);
    connect(m_themeBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &NodeEditDialog::onThemeChanged);
    connect(m_relationButton, &QPushButton::clicked, this, &NodeEditDialog::editStateRelations);
    connect(m_instructionTabs, &QTabWidget::currentChanged, this, [this](int index) {
        spdlog::info("指令编辑器子Tab切换: index={}", index);
        if (index == 0) {
            m_content->getSequentialEditor()->resetNodeHeadsToDefault();
            spdlog::info("切换到时序逻辑，已重置节点头");
        } else if (index == 1) {
            m_content->getCombinationalEditor()->resetNodeHeadsToDefault();
            spdlog::info("切换到组合逻辑，已重置节点头");
        }
    });
    // The rebuild refills the objects table while the dialog is shown.
    const auto refreshObjects = [this]() { m_content->updateConnectedObjects(); };
    connect(m_dataTabs, &QTabWidget::currentChanged, this, [refreshObjects](int index) {
        spdlog::info("编辑对话框选项卡切换: index={}", index);
        if (index == 1) {
            spdlog::info("编辑对话框中切换到对象选项卡，刷新连接");
            refreshObjects();
        }
    });
    connect(m_stateDiagramView, &QTextEdit::textChanged, this, &NodeEditDialog::scheduleAutoSave);
    connect(m_programEdit, &QTextEdit::textChanged, this, &NodeEditDialog::scheduleAutoSave);
    connect(m_rightTabs, &QTabWidget::currentChanged, this, [this](int index) {
        spdlog::info("右侧Tab页切换到索引: {}", index);
        if (index < 0 || index >= int(m_panes.size()))
            return;
        const Pane& pane = paneFactories()[index];
        if (pane.shown)
            pane.shown(m_panes[index], m_content);
        // The assistant's hook has just handed it the node.
        if (index == AssistantPane && pane.make && pane.shown && node())
            spdlog::info("切换到AI助手Tab页");
    });
    connect(m_okButton, &QPushButton::clicked, this, &NodeEditDialog::onEditDialogAccepted);
    connect(m_cancelButton, &QPushButton::clicked, this, &NodeEditDialog::onEditDialogRejected);
    const std::array<void (NodeEditDialog::*)(), 8> rowCommands = {
        &NodeEditDialog::addObjectItem,   &NodeEditDialog::removeObjectItem,   &NodeEditDialog::addPropertyItem,
        &NodeEditDialog::removePropertyItem, &NodeEditDialog::addStateItem, &NodeEditDialog::removeStateItem,
        &NodeEditDialog::addActionItem,   &NodeEditDialog::removeActionItem};
    // A row added or removed is an edit like any other: written back by the
    // auto-save, taken by a save while the dialog stays open, and kept when
    // the title bar's ✕ closes it.
    for (int i = 0; i < m_tableButtons.size() && i < int(rowCommands.size()); ++i) {
        connect(m_tableButtons[i], &QPushButton::clicked, this, rowCommands[i]);
        connect(m_tableButtons[i], &QPushButton::clicked, this, &NodeEditDialog::scheduleAutoSave);
    }
    connect(m_refreshObjectsButton, &QPushButton::clicked, this, refreshObjects);
    connect(m_titleEdit, &QLineEdit::textChanged, this, [this]() {
        refreshWindowTitle();
        scheduleAutoSave();
    });
    connect(m_statesTable, &QTreeWidget::itemChanged, this, &NodeEditDialog::onStateTableChanged);
    connect(m_statesTable, &QTreeWidget::itemChanged, this, &NodeEditDialog::scheduleAutoSave);
    connect(m_actionsTable, &QTreeWidget::itemChanged, this, &NodeEditDialog::onActionTableChanged);
    connect(m_actionsTable, &QTreeWidget::itemChanged, this, &NodeEditDialog::scheduleAutoSave);
    for (InstructionEditor* editor : {m_content->getSequentialEditor(), m_content->getCombinationalEditor()}) {
        connect(editor, &InstructionEditor::instructionAboutToInsert, this, &NodeEditDialog::saveCurrentState);
        connect(editor, &InstructionEditor::instructionInserted, this, &NodeEditDialog::scheduleAutoSave);
    }
    connect(m_descriptionEdit, &QTextEdit::textChanged, this, &NodeEditDialog::scheduleAutoSave);
    connect(m_nodeTypeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &NodeEditDialog::scheduleAutoSave);
    connect(m_inputCount, qOverload<int>(&QSpinBox::valueChanged), this, &NodeEditDialog::scheduleAutoSave);
    connect(m_outputCount, qOverload<int>(&QSpinBox::valueChanged), this, &NodeEditDialog::scheduleAutoSave);
    connect(m_propertiesTable, &QTreeWidget::itemChanged, this, &NodeEditDialog::scheduleAutoSave);
    connect(m_objectsTable, &QTreeWidget::itemChanged, this, &NodeEditDialog::scheduleAutoSave);
}

// ---------------------------------------------------------------------------
// Showing, filling, applying

void NodeEditDialog::showEditDialog()
{
    updateDialogContent();
    // Filled from the node, the dialog holds nothing back (a write-back of a
    // close that hid it first may have left a refusal behind).
    setRefusal(std::nullopt);
    saveInitialState();
    updateUndoRedoButtonState();
    show();
    raise();
    activateWindow();
}

void NodeEditDialog::updateDialogContent()
{
    if (!m_content)
        return;
    const auto n = node();
    if (!isVisible()) {
        m_titleEdit->setText(m_content->panelTitleEdit() ? m_content->panelTitleEdit()->text() : QString());
        longtextfield::show(m_descriptionEdit, m_content->panelDescriptionEdit()
                                                   ? longtextfield::textOf(m_content->panelDescriptionEdit())
                                                   : QString());
    }
    refreshWindowTitle();
    m_nodeTypeCombo->setCurrentText(n ? Node::displayTextForType(n->nodeType) : kTypeNormal);
    if (n) {
        const int inputs = n->getConfigurableInputSocketCount();
        const int outputs = int(n->getOutputs().size());
        m_content->setInputSocketCount(inputs);
        m_content->setOutputSocketCount(outputs);
        spdlog::debug("从Node对象读取Socket数量: inputs={}, outputs={}", inputs, outputs);
        showSocketCounts(inputs, outputs);
    } else {
        showSocketCounts(0, 0);
    }
    m_programEdit->setPlainText(m_content->model().programCode());
    // Re-marks the error lines of the last compile on the new text.
    m_content->setEditDialogFields(this, m_titleEdit, m_descriptionEdit, m_programEdit);

    fillPropertyTable(true);
    fillStateTable(true);
    fillActionTable(true);
    fillObjectTable();
    refreshAnnotationDisplays();
    notifyPanes(&Pane::refilled);
    // The signal and object lists of the editors' pages follow the node's
    // states and connections as just filled in.
    m_content->getSequentialEditor()->refreshIoAliases();
    m_content->getCombinationalEditor()->refreshIoAliases();
}

void NodeEditDialog::showSocketCounts(int inputs, int outputs)
{
    // A node read from a project file may have more sockets than the boxes
    // offer. A box that could not hold its count would show it cut to the
    // range, and the next write-back, also one after merely looking, would
    // drop the sockets beyond it with their edges. Lowering such a count
    // stays possible; raising it past the node's own count is not, as the
    // node grows no further than the range either.
    const std::pair<QSpinBox*, int> boxes[] = {{m_inputCount, inputs}, {m_outputCount, outputs}};
    for (const auto& [box, count] : boxes) {
        box->setMaximum(Node::socketCountLimit(count));
        box->setValue(count);
    }
}

void NodeEditDialog::notifyPanes(std::function<void(QWidget*, QDMNodeContentWidget*)> Pane::*hook)
{
    for (int i = 0; i < int(m_panes.size()); ++i) {
        const Pane& pane = paneFactories()[i];
        if (pane.*hook && m_panes[i])
            (pane.*hook)(m_panes[i], m_content);
    }
}

void NodeEditDialog::fillPropertyTable(bool withSignals)
{
    const QSignalBlocker blocker(withSignals ? nullptr : m_propertiesTable);
    m_propertiesTable->clear();
    const auto properties = m_content->getProperties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        newRow(m_propertiesTable, {it.key(), it.value().first, it.value().second});
}

void NodeEditDialog::fillStateTable(bool withTriggers)
{
    const QSignalBlocker blocker(m_statesTable);
    m_statesTable->clear();
    const auto states = m_content->getStatesInOrder();
    for (const auto& [name, description] : states) {
        QTreeWidgetItem* item = newRow(m_statesTable, {QString(), name, description});
        if (!withTriggers)
            continue;
        auto* box = new QCheckBox;
        box->setStyleSheet(kTriggerBoxStyle);
        box->setChecked(m_content->isStateTriggered(name));
        connect(box, &QCheckBox::toggled, this, [this, state = name](bool on) {
            m_content->setStateTriggered(state, on);
            notifyPanes(&Pane::triggersChanged);
        });
        m_statesTable->setItemWidget(item, 4, box);
    }
    renumber(m_statesTable);
    const auto rows = stateRowsOf(m_statesTable);
    const auto mutex = m_content->getStateMutex();
    for (int i = 0; i < m_statesTable->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_statesTable->topLevelItem(i);
        item->setText(3, staterelations::cellOfNames(mutex.value(item->text(1)), rows));
    }
}

void NodeEditDialog::fillActionTable(bool withTriggers)
{
    const QSignalBlocker blocker(m_actionsTable);
    m_actionsTable->clear();
    const auto actions = m_content->getActions();
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        const QString name = it.key();
        QTreeWidgetItem* item = newRow(m_actionsTable, {QString(), name, it.value()});
        if (withTriggers)
            addActionTriggerBoxes(item, name);
    }
    renumber(m_actionsTable);
}

void NodeEditDialog::addActionTriggerBoxes(QTreeWidgetItem* item, const QString& name)
{
    const auto box = [&](int column, bool checked, void (QDMNodeContentWidget::*set)(const QString&, bool)) {
        auto* b = new QCheckBox;
        b->setStyleSheet(kTriggerBoxStyle);
        b->setChecked(checked);
        connect(b, &QCheckBox::toggled, this, [this, name, set](bool on) {
            (m_content->*set)(name, on);
            notifyPanes(&Pane::triggersChanged);
        });
        m_actionsTable->setItemWidget(item, column, b);
    };
    box(3, m_content->isActionTriggered(name), &QDMNodeContentWidget::setActionTriggered);
    box(4, m_content->isActionPriorityTriggered(name), &QDMNodeContentWidget::setActionPriorityTriggered);
}

QTreeWidgetItem* NodeEditDialog::firstActionRow(const QString& name) const
{
    for (int i = 0; i < m_actionsTable->topLevelItemCount(); ++i)
        if (m_actionsTable->topLevelItem(i)->text(1) == name)
            return m_actionsTable->topLevelItem(i);
    return nullptr;
}

void NodeEditDialog::refillStates() { fillStateTable(true); }

void NodeEditDialog::showAction(const QString& name, const QString& description)
{
    const QSignalBlocker blocker(m_actionsTable);
    if (QTreeWidgetItem* row = firstActionRow(name)) {
        row->setText(2, description);
    } else {
        addActionTriggerBoxes(newRow(m_actionsTable, {QString(), name, description}), name);
    }
    renumber(m_actionsTable);
}

void NodeEditDialog::dropAction(const QString& name)
{
    const QSignalBlocker blocker(m_actionsTable);
    delete firstActionRow(name);
    renumber(m_actionsTable);
}

void NodeEditDialog::renameAction(const QString& from, const QString& to, const QString& description)
{
    const QSignalBlocker blocker(m_actionsTable);
    QTreeWidgetItem* row = firstActionRow(from);
    if (!row)
        return;
    row->setText(1, to);
    row->setText(2, description);
    // The old boxes set the flags of the old name.
    addActionTriggerBoxes(row, to);
}

void NodeEditDialog::showConnectedObjects(const QList<ConnectedNode>& outputs)
{
    objecttable::showConnected(m_objectsTable, m_content->getObjects(), outputs);
}

void NodeEditDialog::fillObjectTable() { objecttable::showObjects(m_objectsTable, m_content->getObjects()); }

void NodeEditDialog::renumber(QTreeWidget* table)
{
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        table->topLevelItem(i)->setText(0, QString::number(i + 1));
}

// The dialog's fields as the write-back hands them to the content.
NodeEditDialog::Fields NodeEditDialog::readFields() const
{
    Fields f;
    f.program = m_programEdit->toPlainText();
    f.title = m_titleEdit->text();
    f.description = longtextfield::textOf(m_descriptionEdit);
    f.typeShown = m_nodeTypeCombo->currentText();
    f.inputs = std::max(0, m_inputCount->value());
    f.outputs = std::max(0, m_outputCount->value());
    f.properties = namedRows(m_propertiesTable, 0);
    f.states = namedRows(m_statesTable, 1);
    f.actions = namedRows(m_actionsTable, 1);
    f.objects = objecttable::objectsOf(m_objectsTable);
    return f;
}

// The write-back run on a copy of the content.
NodeContent NodeEditDialog::contentWith(const Fields& f) const
{
    const NodeContent& model = m_content->model();
    NodeContent after = model;   // a plain copy: it reports its changes to nobody
    after.setObjectTitle(f.title);
    after.setDescription(f.description);
    after.setProgramCodeVerbatim(f.program);
    after.setInputSocketCount(f.inputs);
    after.setOutputSocketCount(f.outputs);
    for (const QString& name : model.getProperties().keys())
        after.removeProperty(name);
    for (const QString& name : model.getStates().keys())
        after.removeState(name);
    for (const QString& name : model.getActions().keys())
        after.removeAction(name);
    for (const QString& name : model.getObjects().keys())
        after.removeObject(name);
    for (const QStringList& t : f.properties)
        after.addProperty(t[0], t[1], t[2]);
    for (const QStringList& t : f.states)
        after.addState(t[1], t[2]);
    for (const QStringList& t : f.actions)
        after.addAction(t[1], t[2]);
    for (const QStringList& t : f.objects)
        after.addObject(t[0], t[1], t[2]);
    return after;
}

NodeContent NodeEditDialog::shownContent() const { return contentWith(readFields()); }

// What writing the fields back would change: the write-back run on a copy
// of the content, compared with the content part by part, and the node's own
// type, title and sockets. This is the one test of an edit: a write-back
// that changes nothing must not count as an edit of the project, and a
// refused one holds back exactly these parts.
QStringList NodeEditDialog::partsNotStored(const Fields& f) const
{
    const auto n = node();
    const NodeContent& model = m_content->model();
    const NodeContent after = contentWith(f);
    const struct {
        bool differs;
        QString part;
    } fields[] = {
        {f.title != model.objectTitle() || (n && f.title != n->getTitle()), QStringLiteral("标题")},
        {n && f.typeShown != Node::displayTextForType(n->nodeType), QStringLiteral("类型")},
        {f.description != model.description(), QStringLiteral("描述")},
        {after.getInputSocketCount() != model.getInputSocketCount()
             || (n && f.inputs != n->getConfigurableInputSocketCount()),
         QStringLiteral("输入Socket")},
        {after.getOutputSocketCount() != model.getOutputSocketCount()
             || (n && f.outputs != int(n->getOutputs().size())),
         QStringLiteral("输出Socket")},
        {f.program != model.programCode(), QStringLiteral("程序代码")},
        {after.getObjects() != model.getObjects(), QStringLiteral("对象")},
        {after.getProperties() != model.getProperties(), QStringLiteral("属性")},
        {after.getStatesInOrder() != model.getStatesInOrder() || after.getStateMutex() != model.getStateMutex()
             || after.getStateTriggered() != model.getStateTriggered(),
         QStringLiteral("状态")},
        {after.getActions() != model.getActions() || after.getActionTriggered() != model.getActionTriggered()
             || after.getActionPriorityTriggered() != model.getActionPriorityTriggered(),
         m_content->actionTerm()},
    };
    QStringList parts;
    for (const auto& field : fields)
        if (field.differs)
            parts << field.part;
    return parts;
}

bool NodeEditDialog::applyDialogChanges(bool silent)
{
    if (!m_content)
        return false;
    const Fields f = readFields();
    QStringList parts = partsNotStored(f);
    const bool changes = !parts.isEmpty();
    // 确定 checks the program also when it is unchanged: a program stored
    // with a target that leads nowhere is told then too. The quiet
    // write-backs have nothing to check when nothing changed.
    if (changes || !silent) {
        if (std::optional<Refusal> refusal = targetRefusal(f)) {
            if (!silent)
                ask().warning(this, QStringLiteral("验证失败"), refusal->reason);
            // Only what differs from the node is held back; a stored program
            // the check refuses is the node's own.
            if (changes)
                refusal->parts = std::move(parts);
            setRefusal(changes ? std::move(refusal) : std::nullopt);
            return false;
        }
    }
    if (changes)
        writeFields(f);
    setRefusal(std::nullopt);
    m_history.setApplied(captureCurrentState());
    if (!silent)
        m_history.clearStacks();
    updateUndoRedoButtonState();
    return true;
}

std::optional<NodeEditDialog::Refusal> NodeEditDialog::targetRefusal(const Fields& f) const
{
    const auto n = node();
    InstructionEncoder encoder;
    encoder.setNodeContentWidget(m_content);
    // The targets are looked for in the node as it is about to be stored:
    // a condition may name the node by the title typed with it.
    encoder.setNodeSource(std::make_shared<ShownNodeSource>(m_content->getNode(), contentWith(f), f.program));
    const QString label = n ? QStringLiteral("#%1(%2)").arg(n->id).arg(n->getTitle()) : QStringLiteral("未知节点");
    struct Check {
        QStringList (*run)(const QString&, InstructionEncoder&, const QString&, bool, QList<int>*);
        QString (*text)(const QStringList&, const QString&);
    };
    const Check checks[] = {{&targetchecks::validateJumpInstructions, &targetchecks::jumpRefusalText},
                            {&targetchecks::validateConditionInstructions, &targetchecks::conditionRefusalText}};
    for (const Check& check : checks) {
        Refusal refusal;
        const QStringList messages = check.run(f.program, encoder, label, true, &refusal.lines);
        if (messages.isEmpty())
            continue;
        refusal.reason = check.text(messages, m_content->actionTerm());
        return refusal;
    }
    return std::nullopt;
}

void NodeEditDialog::setRefusal(std::optional<Refusal> refusal)
{
    // The document is told when what it would report changes.
    const auto toldOf = [](const std::optional<Refusal>& r) {
        return r ? std::optional(std::pair(r->reason, r->parts)) : std::nullopt;
    };
    const auto before = toldOf(m_refusal);
    m_refusal = std::move(refusal);
    if (toldOf(m_refusal) == before)
        return;
    if (const auto n = node())
        if (const std::shared_ptr<Scene> document = n->getScene().lock())
            emit document->heldEditsChanged();
}

std::optional<HeldEdit> NodeEditDialog::heldEdit() const
{
    if (!m_refusal || !m_content || !isVisible())
        return std::nullopt;
    HeldEdit held;
    held.node = m_content->getNode();
    held.parts = m_refusal->parts;
    held.reason = m_refusal->reason;
    held.lines = m_refusal->lines;
    return held;
}

// Writes the fields into the content and the node.
void NodeEditDialog::writeFields(const Fields& f)
{
    const auto n = node();
    const QString& program = f.program;

    m_content->setObjectTitle(f.title);
    m_content->setDescription(f.description);
    if (n && f.typeShown != Node::displayTextForType(n->nodeType)) {
        const QString type = typeForDisplayText(f.typeShown);
        n->setNodeType(type);
        spdlog::info("节点类型已更改为: {} ({})", u8(f.typeShown), u8(type));
    }
    m_content->model().setProgramCodeVerbatim(program);

    m_content->setInputSocketCount(f.inputs);
    m_content->setOutputSocketCount(f.outputs);
    if (n && (f.inputs != n->getConfigurableInputSocketCount() || f.outputs != int(n->getOutputs().size()))) {
        n->updateSockets(f.inputs, f.outputs);
        m_content->updateSocketCountDisplay();
        // The range follows the node: a count lowered from above it can
        // no longer be raised back there.
        showSocketCounts(n->getConfigurableInputSocketCount(), int(n->getOutputs().size()));
    }

    // The tables are what is written: the model's operations leave them alone.
    const QDMNodeContentWidget::DialogSyncGuard tablesAreTheSource(*m_content);
    for (const QString& name : m_content->getProperties().keys())
        m_content->removeProperty(name);
    for (const QString& name : m_content->getStates().keys())
        m_content->removeState(name);
    for (const QString& name : m_content->getActions().keys())
        m_content->removeAction(name);
    for (const QString& name : m_content->getObjects().keys())
        m_content->removeObject(name);
    for (const QStringList& t : f.properties)
        m_content->addProperty(t[0], t[1], t[2]);
    for (const QStringList& t : f.states)
        m_content->addState(t[1], t[2]);
    emit m_content->statesChanged();
    for (const QStringList& t : f.actions)
        m_content->addAction(t[1], t[2]);
    emit m_content->actionsChanged();
    for (const QStringList& t : f.objects)
        m_content->addObject(t[0], t[1], t[2]);
}

void NodeEditDialog::onEditDialogAccepted()
{
    // Refused, the edit stays in view as typed: the box asked the user to
    // mend it, and the next opening would show the node instead.
    if (applyDialogChanges(false))
        hide();
}

void NodeEditDialog::onEditDialogRejected() { reject(); }

void NodeEditDialog::reject()
{
    // Not QDialog's reject: it hides the dialog before its rejected signal
    // is sent, and what a hidden dialog held back is gone by then.
    applyDialogChanges(true);
    if (mayDropHeldEdit())
        hide();
}

void NodeEditDialog::closeEvent(QCloseEvent* event)
{
    // close() from code, Alt+F4 and a window manager's close button end here.
    // QDialog would reject; the dialog stays open (the close is refused)
    // where the user goes back to the edit it holds back.
    if (isVisible())
        reject();
    event->setAccepted(!isVisible());
}

void NodeEditDialog::closeForWindow()
{
    applyDialogChanges(true);
    hide();
}

bool NodeEditDialog::mayDropHeldEdit()
{
    const std::optional<HeldEdit> held = heldEdit();
    if (!held)
        return true;
    // Going back to the edit is the answer to Enter and to closing the box.
    const QString text = QStringLiteral("以下修改未能写入节点，关闭编辑窗口将丢弃它们：\n\n%1\n\n"
                                        "丢弃则关闭编辑窗口，不再保留它们；取消则回到编辑窗口继续修改。")
                             .arg(heldedits::describe({*held}));
    return ask().question(this, QStringLiteral("关闭编辑窗口"), text, QMessageBox::Discard | QMessageBox::Cancel,
                          QMessageBox::Cancel)
        == QMessageBox::Discard;
}

void NodeEditDialog::closeEditDialog() { close(); }

void NodeEditDialog::keyPressEvent(QKeyEvent* event)
{
    // The dialog presses no button on Enter: a focused button takes the key
    // itself, and Enter that a field or the program editor leaves unused
    // stops here. QDialog would press its default button, which with the
    // focus in the title field was whichever button had the focus last or
    // the first one after the field (the title bar's minimise button).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Escape is 取消's shortcut; one that reaches the dialog all the same
    // closes it as 取消 does.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        onEditDialogRejected();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NodeEditDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A closed dialog gives back the pages of its instruction editors: each
    // is built again, with its fields, when next shown. A minimised dialog
    // (a hide the window system sends) keeps them all.
    if (event->spontaneous())
        return;
    // What the dialog held back goes with it: its next opening shows the node.
    setRefusal(std::nullopt);
    if (m_content) {
        m_content->getSequentialEditor()->releasePages();
        m_content->getCombinationalEditor()->releasePages();
    }
    // Qt keeps a hidden window's image of its contents, as large as the
    // window (about 5 MB for the dialog on a 1920 x 1080 screen). Made
    // empty, it is drawn anew in full at the window's size when the dialog
    // is next shown. Empty is 0 x 0, never QSize(): X11 reads its -1 as
    // 65535 and would allocate an image of 65535 x 65535 pixels (17 GB).
    if (QBackingStore* store = backingStore())
        store->resize(QSize(0, 0));
}

void NodeEditDialog::hideFromTitleBar()
{
    // Edits of the last moments are still waiting for the auto-save; once
    // hidden it would do nothing, and the next opening would drop them.
    commitPendingEdits();
    if (mayDropHeldEdit())
        hide();
}

void NodeEditDialog::scheduleAutoSave() { m_autoSave.start(); }

void NodeEditDialog::onAutoSaveTriggered()
{
    if (isVisible())
        applyDialogChanges(true);
}

void NodeEditDialog::commitPendingEdits()
{
    if (!m_autoSave.isActive())
        return;
    // Stopped first: taken now, the same write-back must not follow again
    // as a second edit of the project.
    m_autoSave.stop();
    onAutoSaveTriggered();
}

// ---------------------------------------------------------------------------
// Undo and redo

EditorState NodeEditDialog::captureCurrentState() const
{
    EditorState s;
    if (!m_content)
        return s;
    s.programCode = m_programEdit->toPlainText();
    const NodeContent& model = m_content->model();
    s.states = model.getStates();
    for (const auto& state : model.getStatesInOrder())
        s.stateOrder << state.first;
    s.stateMutex = model.getStateMutex();
    s.actions = model.getActions();
    s.properties = model.getProperties();
    s.objects = model.getObjects();
    s.objectTitle = m_titleEdit->text();
    s.description = longtextfield::textOf(m_descriptionEdit);
    s.inputSocketCount = model.getInputSocketCount();
    s.outputSocketCount = model.getOutputSocketCount();
    s.annotations = model.annotations();
    return s;
}

void NodeEditDialog::restoreState(const EditorState& state)
{
    NodeContent& model = m_content->model();
    model.setProgramCode(state.programCode);
    m_programEdit->setPlainText(model.programCode());
    replaceModelContent(model, state);
    m_titleEdit->setText(state.objectTitle);
    m_content->setObjectTitle(state.objectTitle);
    longtextfield::show(m_descriptionEdit, state.description);
    m_content->setDescription(state.description);
    m_inputCount->setValue(state.inputSocketCount);
    m_outputCount->setValue(state.outputSocketCount);
    // The trigger check boxes come back with the next filling.
    fillPropertyTable(true);
    fillStateTable(false);
    fillActionTable(false);
    fillObjectTable();
    refreshAnnotationDisplays();
    spdlog::info("状态已恢复: 程序代码长度={}, 状态数={}, 动作数={}", state.programCode.size(), state.states.size(),
                 state.actions.size());
}

void NodeEditDialog::saveInitialState()
{
    m_history.setInitial(captureCurrentState());
    spdlog::info("初始状态已保存");
}

void NodeEditDialog::saveCurrentState()
{
    m_history.save(captureCurrentState());
    updateUndoRedoButtonState();
    spdlog::debug("状态已保存到撤销栈, 撤销栈大小={}, 重做栈大小={}", m_history.undoSize(), m_history.redoSize());
}

void NodeEditDialog::onUndoAction()
{
    const auto step = m_history.undo(captureCurrentState());
    if (step) {
        restoreState(step->state);
        switch (step->source) {
        case EditHistory::UndoSource::Stack:
            spdlog::info("撤销操作完成, 撤销栈大小={}, 重做栈大小={}", m_history.undoSize(), m_history.redoSize());
            break;
        case EditHistory::UndoSource::Applied:
            spdlog::info("撤销到应用后的状态");
            break;
        case EditHistory::UndoSource::Initial:
            spdlog::info("撤销到初始状态");
            break;
        }
    }
    updateUndoRedoButtonState();
}

void NodeEditDialog::onRedoAction()
{
    const auto next = m_history.redo(captureCurrentState());
    if (!next) {
        spdlog::debug("重做栈为空，无法重做");
        return;
    }
    restoreState(*next);
    updateUndoRedoButtonState();
    spdlog::info("重做操作完成, 撤销栈大小={}, 重做栈大小={}", m_history.undoSize(), m_history.redoSize());
}

void NodeEditDialog::clearRedoStack()
{
    m_history.clearRedo();
    updateUndoRedoButtonState();
    spdlog::debug("重做栈已清空");
}

void NodeEditDialog::updateUndoRedoButtonState()
{
    m_undoAction->setEnabled(m_history.canUndo());
    m_redoAction->setEnabled(m_history.canRedo());
}

bool NodeEditDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Escape while a list or menu of this dialog is open is that popup's. A
    // combo's list closes as soon as the key is offered as a shortcut but
    // leaves the offer unclaimed, so 取消's Escape fired after it and hid the
    // dialog; claimed here, the key press that follows closes the popup.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)
        && isVisible() && ownsOpenPopup(this)) {
        event->accept();
        return true;
    }
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == this && key->modifiers().testFlag(Qt::ControlModifier)
            && (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y)) {
            if (event->type() == QEvent::ShortcutOverride) {
                // Claim the keys so no shortcut fires; the key press follows.
                event->accept();
                return true;
            }
            if (key->key() == Qt::Key_Z)
                onUndoAction();
            else
                onRedoAction();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Row commands

void NodeEditDialog::beginNewRow(QTreeWidget* table, QTreeWidgetItem* item, int editColumn)
{
    table->setCurrentItem(item);
    table->editItem(item, editColumn);
}

void NodeEditDialog::addPropertyItem()
{
    saveCurrentState();
    beginNewRow(m_propertiesTable,
                newRow(m_propertiesTable, {QStringLiteral("新属性"), QStringLiteral("默认值"), QStringLiteral("String")}),
                0);
}

void NodeEditDialog::removePropertyItem()
{
    saveCurrentState();
    delete m_propertiesTable->currentItem();
}

void NodeEditDialog::addStateItem()
{
    saveCurrentState();
    QTreeWidgetItem* item = nullptr;
    {
        const QSignalBlocker blocker(m_statesTable);
        item = newRow(m_statesTable, {QString::number(m_statesTable->topLevelItemCount() + 1),
                                      QStringLiteral("新状态"), QStringLiteral("状态描述"), QString()});
    }
    emit m_statesTable->itemChanged(item, 0);
    beginNewRow(m_statesTable, item, 0);
}

void NodeEditDialog::removeStateItem()
{
    saveCurrentState();
    QTreeWidgetItem* item = m_statesTable->currentItem();
    if (!item)
        return;
    const QString name = item->text(1);
    delete item;
    m_content->removeState(name);
    renumber(m_statesTable);
}

void NodeEditDialog::addActionItem()
{
    saveCurrentState();
    const bool diagram = stateDiagram();
    QTreeWidgetItem* item = nullptr;
    {
        const QSignalBlocker blocker(m_actionsTable);
        item = newRow(m_actionsTable, {QString::number(m_actionsTable->topLevelItemCount() + 1),
                                       diagram ? QStringLiteral("新转移") : QStringLiteral("新动作"),
                                       diagram ? QStringLiteral("转移描述") : QStringLiteral("动作描述")});
    }
    emit m_actionsTable->itemChanged(item, 0);
    beginNewRow(m_actionsTable, item, 0);
}

void NodeEditDialog::removeActionItem()
{
    saveCurrentState();
    delete m_actionsTable->currentItem();
    renumber(m_actionsTable);
}

void NodeEditDialog::addObjectItem()
{
    saveCurrentState();
    beginNewRow(m_objectsTable,
                newRow(m_objectsTable, {QStringLiteral("新对象"), QStringLiteral("节点"), QStringLiteral("对象描述")}),
                0);
}

void NodeEditDialog::removeObjectItem()
{
    saveCurrentState();
    delete m_objectsTable->currentItem();
}

// ---------------------------------------------------------------------------
// State and action tables

void NodeEditDialog::onStateTableChanged()
{
    if (m_tableRebuilding)
        return;
    const QSignalBlocker blocker(m_statesTable);
    const QScopedValueRollback<bool> guard(m_tableRebuilding, true);
    const QDMNodeContentWidget::DialogSyncGuard tablesAreTheSource(*m_content);
    for (const QString& name : m_content->getStates().keys())
        m_content->removeState(name);
    // The table holds every exclusion: its 互斥 cells are read back whole.
    m_content->model().clearStateMutex();
    const auto rows = stateRowsOf(m_statesTable);
    for (int i = 0; i < m_statesTable->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_statesTable->topLevelItem(i);
        const QString name = trimmedText(item, 1);
        if (name.isEmpty())
            continue;
        m_content->addState(name, trimmedText(item, 2));
        // An empty cell leaves the state without an entry.
        const QString relations = trimmedText(item, 3);
        if (!relations.isEmpty())
            m_content->setStateMutex(name, staterelations::namesOfCell(relations, rows));
    }
    emit m_content->statesChanged();
}

void NodeEditDialog::onActionTableChanged()
{
    if (m_tableRebuilding)
        return;
    const QSignalBlocker blocker(m_actionsTable);
    const QScopedValueRollback<bool> guard(m_tableRebuilding, true);
    const QDMNodeContentWidget::DialogSyncGuard tablesAreTheSource(*m_content);
    for (const QString& name : m_content->getActions().keys())
        m_content->removeAction(name);
    for (int i = 0; i < m_actionsTable->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_actionsTable->topLevelItem(i);
        const QString name = trimmedText(item, 1);
        if (!name.isEmpty())
            m_content->addAction(name, trimmedText(item, 2));
    }
    emit m_content->actionsChanged();
}

void NodeEditDialog::writeRelationCell(const QString& state, const QStringList& mutex)
{
    const auto rows = stateRowsOf(m_statesTable);
    for (int i = 0; i < m_statesTable->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_statesTable->topLevelItem(i);
        if (trimmedText(item, 1) == state) {
            item->setText(3, staterelations::cellOfNames(mutex, rows));
            return;
        }
    }
}

void NodeEditDialog::editStateRelations()
{
    const QTreeWidgetItem* current = m_statesTable->currentItem();
    if (!current)
        return;
    const QString edited = trimmedText(current, 1);
    if (edited.isEmpty())
        return;
    QMap<QString, QStringList> mutex = m_content->getStateMutex();
    const QStringList before = mutex.value(edited);

    QStringList items;
    QList<bool> ticked;
    QMap<QString, int> boxOfName;   // a later row with the same name replaces the earlier
    for (int i = 0; i < m_statesTable->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_statesTable->topLevelItem(i);
        const QString name = trimmedText(item, 1);
        if (name.isEmpty() || name == edited)
            continue;
        boxOfName.insert(name, int(items.size()));
        items << QStringLiteral("%1: %2").arg(item->text(0), name);
        ticked << before.contains(name);
    }
    bool ok = false;
    const QList<int> chosenBoxes = ask().getCheckedItems(this, QStringLiteral("编辑状态关系"),
                                                         QStringLiteral("设置与状态 '%1' 互斥的其他状态：").arg(edited),
                                                         items, ticked, &ok);
    if (!ok)
        return;
    QStringList chosen;
    for (auto it = boxOfName.cbegin(); it != boxOfName.cend(); ++it)
        if (chosenBoxes.contains(it.value()))
            chosen << it.key();
    const QStringList partners = staterelations::applyChoice(mutex, edited, chosen);

    // All cells are written from the lists held here and the table is read
    // back once: rebuilding after each cell would take the edited state's
    // old cell for the truth and undo the partners' new lists.
    {
        const QSignalBlocker blocker(m_statesTable);
        for (const QString& partner : partners)
            writeRelationCell(partner, mutex.value(partner));
        writeRelationCell(edited, chosen);
    }
    onStateTableChanged();
    scheduleAutoSave();
}

// ---------------------------------------------------------------------------
// Toolbar handlers

void NodeEditDialog::compileCurrentNode()
{
    const CompileCommand compile = compileLocator() ? compileLocator()() : CompileCommand();
    if (!compile) {
        spdlog::warn("节点编辑器内触发编译，但未找到 MainWindow 实例");
        askThemed(QMessageBox::Warning, QStringLiteral("编译"), QStringLiteral("未找到主窗口，无法执行编译"),
                  QMessageBox::Ok);
        return;
    }
    const auto n = node();
    if (!n) {
        spdlog::warn("节点编辑器内触发编译，但无法获取当前节点指针");
        askThemed(QMessageBox::Warning, QStringLiteral("编译"), QStringLiteral("无法获取当前节点，无法执行编译"),
                  QMessageBox::Ok);
        return;
    }
    spdlog::info("节点编辑器内部触发「仅当前节点」编译: {}", u8(n->getTitle()));
    compile(this, n);
}

void NodeEditDialog::clearProgram()
{
    if (askThemed(QMessageBox::Question, QStringLiteral("确认"), QStringLiteral("确认清空所有指令？"),
                  QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    for (InstructionEditor* editor : {m_content->getSequentialEditor(), m_content->getCombinationalEditor()})
        if (QTextEdit* text = editor->getTextEditor())
            text->clear();
    m_programEdit->clear();
    m_content->setProgramCode(QString());
    updateDialogContent();
    askThemed(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("已成功清空所有指令"), QMessageBox::Ok);
}

void NodeEditDialog::setRightPanelShown(bool shown)
{
    const bool wasShown = !m_rightTabs->isHidden();
    m_rightTabs->setVisible(shown);
    m_rightPanelAction->setText(shown ? QStringLiteral("◀▶ 右侧面板") : QStringLiteral("▶▶ 右侧面板"));
    spdlog::info(shown ? "右侧面板已显示" : "右侧面板已隐藏");
    if (shown != wasShown)
        fitWidthToRightPanel(shown);
}

void NodeEditDialog::fitWidthToRightPanel(bool shown)
{
    if (!isVisible() || isMaximized() || isFullScreen())
        return;
    if (!shown) {
        if (m_widthsForPanel && width() == m_widthsForPanel->second)
            resize(m_widthsForPanel->first, height());
        m_widthsForPanel.reset();
        return;
    }
    const int lacking = m_mainArea->sizeHint().width() - m_mainArea->width();
    const int wanted = std::min(width() + lacking, window_size::limitFor(this).width());
    if (lacking <= 0 || wanted <= width())
        return;
    m_widthsForPanel = std::make_pair(width(), wanted);
    const QRect area = screen() ? screen()->availableGeometry() : QRect();
    resize(wanted, height());
    if (area.isValid() && frameGeometry().right() > area.right())
        move(std::max(area.left(), x() - (frameGeometry().right() - area.right())), y());
}

QTextEdit* NodeEditDialog::programEdit() const { return m_programEdit; }

void NodeEditDialog::notifyPanesOfCursorLine(int line)
{
    for (int i = 0; i < int(m_panes.size()); ++i) {
        const PaneCursorLine& follow = paneCursorLines()[size_t(i)];
        if (follow && m_panes[size_t(i)])
            follow(m_panes[size_t(i)], m_content, line);
    }
}

void NodeEditDialog::onThemeChanged(int index)
{
    if (index != 0) {
        const QColor colour = m_themeBox->itemData(index).value<QColor>();
        if (!colour.isValid())
            return;
        m_content->setCustomDialogColors(colour, colour.darker(150));
        setBodyColors(m_content->customDialogBackground(), m_content->customDialogTitle());
        return;
    }
    m_content->setCustomDialogColors(QColor(), QColor());
    if (const auto n = node())
        setBodyColors(n->getBackgroundColor(), n->getTitleColor());
}

void NodeEditDialog::chooseCustomColor()
{
    const auto n = node();
    const QColor custom = customBackground();
    const QColor start = custom.isValid() ? custom
                         : n                ? n->getBackgroundColor()
                                            : QColor::fromString(QStringLiteral("#212121"));
    const QColor chosen = ask().getColor(this, QStringLiteral("选择对话框背景色"), start);
    if (!chosen.isValid())
        return;
    m_content->setCustomDialogColors(chosen, chosen.darker(150));
    {
        const QSignalBlocker blocker(m_themeBox);
        m_themeBox->setCurrentIndex(0);
    }
    setBodyColors(m_content->customDialogBackground(), m_content->customDialogTitle());
}

// ---------------------------------------------------------------------------
// The program font, one size for the editors of every dialog

namespace {

int& sharedProgramFontPointSize()
{
    // Memory only: every start of the program begins at 10 points.
    static int s_fontPointSize = 10;
    return s_fontPointSize;
}

// The editors of every open dialog take the shared size together.
void broadcastProgramFontSizeToAllNodes()
{
    for (NodeEditDialog* dialog : dialogRegistry())
        dialog->applyProgramEditorFontSize();
}

}  // namespace

int NodeEditDialog::programFontSize() { return sharedProgramFontPointSize(); }

void NodeEditDialog::setProgramFontSize(int points)
{
    sharedProgramFontPointSize() = points;
    broadcastProgramFontSizeToAllNodes();
}
