/*
 * Shows one node's title, description, type, socket counts and tables inside the canvas, and links
 * them to the content model shared with the node. A change normally enters through a method here,
 * goes to the model first, then to the panel's tables and an open edit dialog, and is announced by
 * a signal last. Tables, style sheet and instruction editors are made when first needed, while
 * their rows can already be collected. The edit dialog and its helpers are reached through
 * functions installed from outside. While that dialog is visible, its fields take precedence when
 * title, description or program are read.
 */
#include "node_content/node_content_widget.h"
#include "node_content/content_node_items.h"
#include "node_content/dialog_theme.h"

#include "dialogs/long_text_field.h"
#include "graph/node_edge.h"
#include "graph/node_editor_title_bar.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "instruction_editor/instruction_editor.h"
#include "language/legacy_program_migration.h"
#include "node_content/panel_table.h"
#include "language/program_flowchart.h"
#include "language/state_diagram_program.h"
#include "node_content/state_diagram_view.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

std::string ptr(const void* p) { return fmt::format("{}", p); }


// The set of live content widgets; created on first use.
QSet<QDMNodeContentWidget*>& sharedNodeContentRegistry()
{
    static QSet<QDMNodeContentWidget*> s_registry;
    return s_registry;
}

// One hook serves all panels. It stays empty until setMultiLineSelectionHint installs a function,
// so it is tested before it is called; the two functions below hold their hooks in the same way.
QDMNodeContentWidget::SelectionHint& selectionHint()
{
    static QDMNodeContentWidget::SelectionHint hint;
    return hint;
}

QDMNodeContentWidget::EncodingPaneLocator& encodingPaneLocator()
{
    static QDMNodeContentWidget::EncodingPaneLocator locator;
    return locator;
}

QDMNodeContentWidget::EditDialogOpener& editDialogOpener()
{
    static QDMNodeContentWidget::EditDialogOpener opener;
    return opener;
}

// The node-type combo of the panel. Inside the canvas's graphics proxy a
// combo's own list popup does not work; its list is a menu instead, which
// the proxy shows on the canvas like any popup of an embedded widget.
class GraphicsProxyComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    // Calls that would open the combo's built-in list arrive here as well, so they also get the
    // menu.
    void showPopup() override { showMenu(); }

    void showMenu()
    {
        QMenu menu(this);
        menu.setStyleSheet(QStringLiteral(
            "QMenu {  color: white;  background-color: #2b2b2b;  border: 1px solid #5a5a5a;  padding: 2px;}"
            "QMenu::item {  padding: 4px 20px 4px 20px;  border-radius: 2px;}"
            "QMenu::item:selected {  background-color: #4a6fa5;  color: white;}"));
        // Each entry carries its index as data, so the choice is resolved by position and not by
        // comparing texts. The current entry is the one that gets a check mark.
        for (int i = 0; i < count(); ++i) {
            QAction* action = menu.addAction(itemText(i));
            action->setData(i);
            if (i == currentIndex()) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
        const QAction* chosen = menu.exec(mapToGlobal(QPoint(0, height())));
        // On the canvas the menu's closing leaves the keyboard with no item
        // of the scene; it goes back to the box, as a combo's own list gives
        // it back, so the next key reaches the box again.
        setFocus(Qt::PopupFocusReason);
        // The menu was dismissed without a choice, so the current index stays as it is.
        if (!chosen)
            return;
        const int index = chosen->data().toInt();
        if (index != currentIndex())
            setCurrentIndex(index);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            QComboBox::mousePressEvent(event);
            return;
        }
        // The press is taken here without the base class, whose own handling would open the
        // built-in list.
        event->accept();
        showMenu();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // These are the keys that open the list. A plain Down does not count: it goes to the base
        // class, which steps to the next entry without opening anything.
        const bool opens = key == Qt::Key_Space || key == Qt::Key_F4 || key == Qt::Key_Return
                        || key == Qt::Key_Enter || (key == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier));
        if (!opens) {
            QComboBox::keyPressEvent(event);
            return;
        }
        event->accept();
        showMenu();
    }
};

// The whole panel's look in one style sheet on the tab widget (parsed once
// per node instead of once per styled widget), each rule aimed at the
// widgets that carried it.
const QString& panelStyleSheet()
{
    // The rules find their widgets by the properties panelCaption and panelGroup and by object
    // names, all set in setupBasicInfo. Renaming one there without changing it here silently loses
    // that widget's look.
    static const QString sheet = QStringLiteral(
        "QTabWidget::pane { border: 1px solid #444444; background-color: #2b2b2b; }"
        "QTabBar::tab { background-color: #3c3c3c; color: #ffffff; padding: 4px 8px; margin-right: 2px; }"
        "QTabBar::tab:selected { background-color: #5a5a5a; }"
        "QTabBar::tab:hover { background-color: #4a4a4a; }"
        "QLabel[panelCaption=\"true\"] { color: white; }"
        "QGroupBox[panelGroup=\"true\"] { color: white; font-weight: bold; }"
        "QLabel#panelInputCount { color: #52e220; font-weight: bold; }"
        "QLabel#panelOutputCount { color: #a86db1; font-weight: bold; }"
        "QComboBox#panelNodeType {  color: white;  background-color: #3a3a3a;  border: 1px solid #5a5a5a;"
        "  border-radius: 2px;  padding: 2px 20px 2px 6px;  min-width: 80px;}"
        "QComboBox#panelNodeType:hover {  border: 1px solid #7a7a7a;}"
        "QComboBox#panelNodeType::drop-down {  subcontrol-origin: padding;  subcontrol-position: top right;"
        "  width: 18px;  border-left: 1px solid #5a5a5a;  background-color: #4a4a4a;}"
        "QComboBox#panelNodeType::drop-down:hover {  background-color: #5a5a5a;}"
        "QComboBox#panelNodeType::down-arrow {  image: none;  width: 0;  height: 0;"
        "  border-left: 4px solid transparent;  border-right: 4px solid transparent;  border-top: 5px solid white;}"
        "QComboBox#panelNodeType QAbstractItemView {  color: white;  background-color: #2b2b2b;"
        "  border: 1px solid #5a5a5a;  selection-background-color: #4a6fa5;  selection-color: white;"
        "  outline: none;}");
    return sheet;
}

QTreeWidget* makeTree(const QStringList& headers)
{
    auto* tree = new QTreeWidget;
    tree->setColumnCount(headers.size());
    tree->setHeaderLabels(headers);
    // Each tab sets the resize mode of its own columns, and a last column stretched by default
    // would override that. The custom menu policy is what makes a right click emit the signal that
    // leads to showContextMenu.
    tree->header()->setStretchLastSection(false);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    return tree;
}

// Turns the three texts of the type combo back into the node's type names. The texts must match
// the combo's entries exactly; other text gives an empty name.
QString typeForDisplayText(const QString& text)
{
    if (text == QStringLiteral("普通类型"))
        return QStringLiteral("FLOWCHART");
    if (text == QStringLiteral("暂停类型"))
        return QStringLiteral("PAUSE");
    if (text == QStringLiteral("急停类型"))
        return QStringLiteral("EMERGENCY_STOP");
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

namespace {

// The node's content is shared, not copied, so the panel and the node work on the same data. If
// the node is already gone, a fresh empty content stands in, and the model reference is still
// valid.
std::shared_ptr<NodeContent> modelOf(const std::weak_ptr<Node>& node)
{
    const std::shared_ptr<Node> owner = node.lock();
    return owner ? owner->sharedContent() : std::make_shared<NodeContent>();
}

} // namespace

// The initialisers build on one another: the holder is made from m_node, and m_model refers into
// the holder. Members are initialised in the order the class declares them, so that order must
// stay node, holder, model. The holder also keeps the content alive should the node go first.
QDMNodeContentWidget::QDMNodeContentWidget(std::weak_ptr<Node> node, QWidget* parent)
    : QWidget(parent), m_node(std::move(node)), m_modelHolder(modelOf(m_node)), m_model(*m_modelHolder)
{
    sharedNodeContentRegistry().insert(this);
    // The two instruction editors are heavy and only the edit dialog and the
    // insertion commands use them: each is made on first request
    // (getSequentialEditor / getCombinationalEditor).
    initUI();
    // Comes after initUI because it fills the fields made there. It blocks the fields' signals, so
    // showing the stored values does not count as an edit.
    reloadFromModel();
}

QDMNodeContentWidget::~QDMNodeContentWidget()
{
    // The panel leaves the registry before anything is torn down, so liveContents no longer lists
    // it. The editors have no parent that would delete them, hence the explicit deletes; one that
    // was never requested is null, and deleting null does nothing.
    sharedNodeContentRegistry().remove(this);
    delete m_sequentialEditor;
    m_sequentialEditor = nullptr;
    delete m_combinationalEditor;
    m_combinationalEditor = nullptr;
}

// Hands Node the function that makes this panel, and NodeContent the one that migrates old program
// text. The panel is created without a parent, so ownership passes to whoever calls the factory.
void QDMNodeContentWidget::installAsNodeContent()
{
    Node::setContentFactory([](std::weak_ptr<Node> node) -> INodeContent* {
        return new QDMNodeContentWidget(std::move(node));
    });
    NodeContent::setProgramMigration(&LegacyProgramMigration::migrate);
}

QDMNodeContentWidget* QDMNodeContentWidget::of(const Node& node)
{
    return qobject_cast<QDMNodeContentWidget*>(node.getContentWidget());
}

QDMNodeContentWidget* QDMNodeContentWidget::existingOf(const Node& node)
{
    INodeContent* view = node.getContent();
    return view ? qobject_cast<QDMNodeContentWidget*>(view->widget()) : nullptr;
}

// A view is asked first because an open edit dialog may show text the model does not have yet.
// Without a view the stored program is the answer, and no view is made just for reading it.
QString QDMNodeContentWidget::programShownOf(const Node& node)
{
    const QDMNodeContentWidget* view = existingOf(node);
    return view ? view->getProgramCode() : node.content().programCode();
}

// Returns a copy of the set in no particular order. Panels may come and go while a caller walks
// the list, but a pointer to a panel destroyed meanwhile must not be used.
QList<QDMNodeContentWidget*> QDMNodeContentWidget::liveContents()
{
    return sharedNodeContentRegistry().values();
}

// Collects the functions through which an instruction editor sees its node. They capture this
// panel and look the node up on each call, so they give the current state and not the one at
// creation. They must not be called after the panel is gone; the destructor deletes the editors
// that hold them.
NodeHooks QDMNodeContentWidget::editorHooks()
{
    // The editors read their node through these; a vanished node reads as none.
    NodeHooks h;
    h.nodeType = [this]() {
        const auto node = m_node.lock();
        return node ? node->nodeType : QString();
    };
    h.nodeId = [this]() {
        const auto node = m_node.lock();
        return node ? QString::number(node->id) : QString();
    };
    h.nodeTitle = [this]() {
        const auto node = m_node.lock();
        return node ? node->getTitle() : QString();
    };
    h.delayUnitMs = [this]() {
        const auto node = m_node.lock();
        const auto scene = node ? node->getScene().lock() : nullptr;
        // Without a node or a scene the delay unit falls back to 10.
        return scene ? scene->delayUnitMs : 10;
    };
    h.stateDiagramToInstructions = &stateDiagramToProgram;
    h.showMultiLineSelectionHint = [this](int lines) { showMultiLineSelectionHint(lines); };
    h.stateNames = [this]() {
        QStringList names;
        for (const auto& state : m_model.getStatesInOrder())
            names << state.first;
        return names;
    };
    h.connectedObjectTitles = [this]() {
        QStringList titles;
        const auto node = m_node.lock();
        if (!node)
            return titles;
        // Follows the outputs alone and adds one title per connected socket, so a node reached
        // through two outputs is listed twice. A link broken at the edge, the far socket or the
        // node is skipped.
        for (const auto& socket : node->getOutputs()) {
            if (!socket || !socket->hasEdge())
                continue;
            const auto edge = socket->getEdge().lock();
            const auto end = edge ? edge->getEndSocket().lock() : nullptr;
            const auto other = end ? end->getNode().lock() : nullptr;
            if (other)
                titles << other->getTitle();
        }
        return titles;
    };
    h.statesInOrder = [this]() { return m_model.getStatesInOrder(); };
    // The receiver is the context of the connection: it ends when either the receiver or this
    // panel is destroyed, and the callback is not run for a dead receiver.
    h.watchStates = [this](QObject* receiver, std::function<void()> onChange) {
        connect(this, &QDMNodeContentWidget::statesChanged, receiver, std::move(onChange));
    };
    h.actions = [this]() { return m_model.getActions(); };
    h.linkedNodes = [this]() {
        QList<NodeHooks::LinkedNode> linked;
        const auto node = m_node.lock();
        if (!node)
            return linked;
        const auto follow = [&](const std::shared_ptr<Socket>& socket, bool viaInput) {
            if (!socket || !socket->hasEdge())
                return;
            const auto edge = socket->getEdge().lock();
            if (!edge)
                return;
            const auto start = edge->getStartSocket().lock();
            const auto end = edge->getEndSocket().lock();
            // The far end is whichever end is not this socket, so the direction in which the edge
            // was drawn does not matter: if the socket is the edge's end, the far one is its
            // start. If the socket is neither end, the result is null and the link is left out.
            const auto far = start == socket ? end : (end == socket ? start : nullptr);
            const auto other = far ? far->getNode().lock() : nullptr;
            if (!other)
                return;
            NodeHooks::LinkedNode n;
            n.title = other->getTitle();
            n.viaInput = viaInput;
            n.farSocketPosition = int(far->getPosition());
            // Marks an edge that leads back to the same node. Such a node can appear twice, once
            // through its input and once through its output.
            n.isSelf = other == node;
            for (const auto& state : other->content().getStatesInOrder())
                n.states << state.first;
            n.actions = other->content().getActions().keys();
            linked << n;
        };
        for (const auto& socket : node->getInputs())
            follow(socket, true);
        for (const auto& socket : node->getOutputs())
            follow(socket, false);
        return linked;
    };
    // This function runs once per editor, but both share one adapter: the first call makes it as a
    // direct child of the panel and the second finds it again. The hook can capture the plain
    // pointer because the adapter lives as long as the panel.
    auto* items = findChild<ContentNodeItems*>(QString(), Qt::FindDirectChildrenOnly);
    if (!items)
        items = new ContentNodeItems(*this);
    h.items = [items]() -> NodeItems* { return items; };
    h.navigateToJumpTarget = [this](const QString& target) { navigateToJumpTarget(target); };
    return h;
}

// A jump target names an action (A…) or a state (S…, T…): the panel shows
// that tab, found by its page's name or else by its text.
void QDMNodeContentWidget::navigateToJumpTarget(const QString& target)
{
    if (!m_tabWidget)
        return;
    const bool action = target.startsWith(u'A');
    if (!action && !target.startsWith(u'S') && !target.startsWith(u'T'))
        return;
    const QString pageName = action ? QStringLiteral("actionWidget") : QStringLiteral("stateWidget");
    const QString tabText = action ? actionTerm() : QStringLiteral("状态");
    // A page without the expected object name leaves the index at -1, and so does a named widget
    // that is not itself a page. The loop below then compares the tab texts and stops at the first
    // match, because its condition also requires a negative index.
    int index = -1;
    if (auto* page = m_tabWidget->findChild<QWidget*>(pageName))
        index = m_tabWidget->indexOf(page);
    for (int i = 0; index < 0 && i < m_tabWidget->count(); ++i)
        if (m_tabWidget->tabText(i) == tabText)
            index = i;
    if (index < 0)
        return;
    // Changing the index runs onTabChanged, which builds the tab's table if this is its first
    // showing.
    m_tabWidget->setCurrentIndex(index);
    if (action)
        spdlog::info("反追踪：跳转到{}选项卡，目标: {}", u8(tabText), u8(target));
    else
        spdlog::info("反追踪：跳转到状态选项卡，目标: {}", u8(target));
}

InstructionEditor* QDMNodeContentWidget::makeInstructionEditor()
{
    // Made without a parent, not inside this panel: a widget made inside the
    // canvas card's graphics proxy gets every popup of its own (a combo's
    // list, a completer, a dialog it opens) embedded in the card for good,
    // and the editor is shown in the edit dialog. This view deletes it.
    auto* editor = new InstructionEditor;
    editor->hide();
    editor->setNodeContentWidget(this);
    editor->setNodeHooks(editorHooks());
    // An inserted instruction is an edit of the node's program.
    connect(editor, &InstructionEditor::instructionInserted, this, [this, editor]() {
        // The editor's whole text replaces the stored program, not just the inserted line, so the
        // editor must hold the complete program when it reports an insertion.
        if (QTextEdit* program = editor->getTextEditor())
            setProgramCode(program->toPlainText());
    });
    return editor;
}

InstructionEditor* QDMNodeContentWidget::getSequentialEditor() const
{
    // Made and configured on the first request, then returned again on later ones. The const cast
    // lets a reading call do this, as creating the editor does not change the node's data.
    // checkOldNodeNamesInInstructions relies on the pointer staying null until then.
    if (!m_sequentialEditor) {
        auto* self = const_cast<QDMNodeContentWidget*>(this);
        InstructionEditor* editor = self->makeInstructionEditor();
        editor->setInstructionTypeFilter({Wait, Trigger, Delay, Condition, Count, Jump, Stop, Logic, FrameLoop,
                                          Motion, Interpolation, Fpga, Encode, Pipe, Control});
        editor->setSectionHeaderFormat(QStringLiteral("L1([时序逻辑])-->"));
        self->m_sequentialEditor = editor;
        spdlog::debug("时序逻辑指令编辑器已配置: 等待、触发、延时、条件、计数、跳转、停止、逻辑、帧环、运动、插补、编码、管道、控制");
    }
    return m_sequentialEditor;
}

InstructionEditor* QDMNodeContentWidget::getCombinationalEditor() const
{
    if (!m_combinationalEditor) {
        auto* self = const_cast<QDMNodeContentWidget*>(this);
        InstructionEditor* editor = self->makeInstructionEditor();
        // Trigger, FrameLoop and Pipe are offered in both editors; the other kinds belong to one
        // of them. The section header differs too, so text from the two editors can be told apart
        // by its heading.
        editor->setInstructionTypeFilter({If, Trigger, Hold, CombCount, CombLogic, FrameLoop, Pipe, Clock});
        editor->setSectionHeaderFormat(QStringLiteral("C1((组合逻辑))-->"));
        self->m_combinationalEditor = editor;
        spdlog::debug("组合逻辑指令编辑器已配置: 如果、触发、保持、计数、运算、帧环、管道、时钟");
    }
    return m_combinationalEditor;
}

// ---------------------------------------------------------------------------
// The in-scene panel

void QDMNodeContentWidget::initUI()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setTabPosition(QTabWidget::North);
    m_tabWidget->setUsesScrollButtons(true);
    // The style sheet is applied on the first paint (see paintEvent).
    layout->addWidget(m_tabWidget);

    // Only the first tab is built now; the tables get their widgets when
    // their tab is first shown or asked for (see ensurePanelTab).
    setupBasicInfo();
    // Empty pages hold the places of the four tables. Their order has to agree with the tab
    // constants, because ensurePanelTab and the setup methods fetch a page by its index; the basic
    // page added before them comes first.
    m_tabWidget->addTab(new QWidget, QStringLiteral("对象"));
    m_tabWidget->addTab(new QWidget, QStringLiteral("属性"));
    m_tabWidget->addTab(new QWidget, QStringLiteral("状态"));
    // The term is fixed when the panel is built.
    m_tabWidget->addTab(new QWidget, actionTerm());

    // Connected after all tabs are in place: adding the first tab to an empty tab widget already
    // changes the current index and would run onTabChanged on a half-built panel.
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &QDMNodeContentWidget::onTabChanged);
}

void QDMNodeContentWidget::reloadFromModel()
{
    // Equal text is not set again, which leaves the user's cursor where it is. The signals are
    // blocked because the title's change handler would otherwise rename the node and tell the
    // scene, although the value has just come from the model.
    if (m_titleEdit && m_titleEdit->text() != m_model.objectTitle()) {
        const QSignalBlocker blocker(m_titleEdit);
        m_titleEdit->setText(m_model.objectTitle());
    }
    if (m_descriptionEdit && longtextfield::textOf(m_descriptionEdit) != m_model.description()) {
        const QSignalBlocker blocker(m_descriptionEdit);
        longtextfield::show(m_descriptionEdit, m_model.description());
    }
    if (const auto node = m_node.lock())
        setNodeType(Node::displayTextForType(node->nodeType));
    rebuildPanelTables();
    updateSocketCountDisplay();
}

void QDMNodeContentWidget::ensurePanelStyle()
{
    if (m_panelStyled || !m_tabWidget)
        return;
    // Set before the style sheet is applied, so a repaint caused by applying it does not start the
    // work again.
    m_panelStyled = true;
    m_tabWidget->setStyleSheet(panelStyleSheet());
}

void QDMNodeContentWidget::paintEvent(QPaintEvent* event)
{
    // Polishing a panel under a style sheet costs milliseconds and hundreds
    // of kilobytes per node; a project holds thousands of nodes of which
    // only those on screen are ever painted, and a headless load none.
    ensurePanelStyle();
    QWidget::paintEvent(event);
}

void QDMNodeContentWidget::setupBasicInfo()
{
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(5, 5, 5, 5);

    // The property marks a caption for the style sheet's attribute selector. Such selectors are
    // evaluated when a widget is polished, so it has to be set before the sheet is applied on the
    // first paint.
    const auto label = [](const QString& text) {
        auto* l = new QLabel(text);
        l->setProperty("panelCaption", true);
        return l;
    };

    auto* titleGroup = new QGroupBox(QStringLiteral("对象标题"));
    titleGroup->setProperty("panelGroup", true);
    auto* titleLayout = new QHBoxLayout(titleGroup);
    m_titleEdit = new QLineEdit;
    m_titleEdit->setPlaceholderText(QStringLiteral("输入对象名称..."));
    m_nodeTypeCombo = new GraphicsProxyComboBox;
    m_nodeTypeCombo->setObjectName(QStringLiteral("panelNodeType"));
    // The entries must stay in step with typeForDisplayText, which maps them to type names, and
    // with the display texts that setNodeType looks up here.
    m_nodeTypeCombo->addItems({QStringLiteral("普通类型"), QStringLiteral("暂停类型"), QStringLiteral("急停类型")});
    m_nodeTypeCombo->setMinimumWidth(90);
    m_nodeTypeCombo->setFocusPolicy(Qt::StrongFocus);
    m_nodeTypeCombo->view()->setFocusPolicy(Qt::StrongFocus);
    titleLayout->addWidget(label(QStringLiteral("标题:")));
    titleLayout->addWidget(m_titleEdit);
    titleLayout->addWidget(label(QStringLiteral("类型:")));
    titleLayout->addWidget(m_nodeTypeCombo);

    auto* descriptionGroup = new QGroupBox(QStringLiteral("描述信息"));
    descriptionGroup->setProperty("panelGroup", true);
    auto* descriptionLayout = new QVBoxLayout(descriptionGroup);
    m_descriptionEdit = new QTextEdit;
    m_descriptionEdit->setMaximumHeight(80);
    m_descriptionEdit->setPlaceholderText(QStringLiteral("输入对象描述..."));
    longtextfield::offerWholeText(m_descriptionEdit, m_dialogs);
    descriptionLayout->addWidget(m_descriptionEdit);

    auto* socketGroup = new QGroupBox(QStringLiteral("Socket配置"));
    socketGroup->setProperty("panelGroup", true);
    auto* socketLayout = new QVBoxLayout(socketGroup);
    // Builds one caption and count row and stores the new label in the member passed by reference.
    // The label starts at 0, which is why a count of zero later needs no update.
    const auto countRow = [&](const QString& text, QLabel*& valueLabel, const QString& name) {
        auto* row = new QHBoxLayout;
        row->addWidget(label(text));
        valueLabel = new QLabel(QStringLiteral("0"));
        valueLabel->setObjectName(name);
        row->addWidget(valueLabel);
        row->addStretch();
        socketLayout->addLayout(row);
    };
    countRow(QStringLiteral("输入Socket数量:"), m_inputCountLabel, QStringLiteral("panelInputCount"));
    countRow(QStringLiteral("输出Socket数量:"), m_outputCountLabel, QStringLiteral("panelOutputCount"));

    pageLayout->addWidget(titleGroup);
    pageLayout->addWidget(descriptionGroup);
    pageLayout->addWidget(socketGroup);
    pageLayout->addStretch();
    m_tabWidget->addTab(page, QStringLiteral("基本信息"));

    // Connected after the entries were added: filling an empty combo makes its first entry current
    // and emits the index signal, which would turn the node into the first type while its panel is
    // being built.
    connect(m_nodeTypeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QDMNodeContentWidget::onNodeTypeChanged);
    connect(m_titleEdit, &QLineEdit::textChanged, this, &QDMNodeContentWidget::onTitleTextChanged);
    // The description has no handler of its own; the model follows the field
    // so that a headless reader sees the same text (the whole text, where the
    // field shows the beginning of a long one).
    connect(m_descriptionEdit, &QTextEdit::textChanged, this,
            [this]() { m_model.setDescription(longtextfield::textOf(m_descriptionEdit)); });
}

void QDMNodeContentWidget::setupObjectsTab()
{
    // The page already sits in the tab widget as an empty placeholder; this gives it a layout and
    // the table. The other three setup methods work in the same way.
    QWidget* page = m_tabWidget->widget(ObjectsTab);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(5, 5, 5, 5);
    auto* buttonRow = new QHBoxLayout;
    auto* refresh = new QPushButton(QStringLiteral("手动刷新连接"));
    refresh->setToolTip(QStringLiteral("手动刷新连接的节点对象"));
    connect(refresh, &QPushButton::clicked, this, &QDMNodeContentWidget::updateConnectedObjects);
    buttonRow->addWidget(refresh);
    buttonRow->addStretch();
    pageLayout->addLayout(buttonRow);

    m_objectsTree = makeTree({QStringLiteral("对象名"), QStringLiteral("类型"), QStringLiteral("描述")});
    m_objectsTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_objectsTree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_objectsTree->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    connect(m_objectsTree, &QWidget::customContextMenuRequested, this, &QDMNodeContentWidget::showContextMenu);
    pageLayout->addWidget(m_objectsTree);
    // Attached once the tree has its columns: rows collected before the tab was first shown get
    // their widget here.
    m_objectRows.attach(m_objectsTree);
}

void QDMNodeContentWidget::setupPropertiesTab()
{
    QWidget* page = m_tabWidget->widget(PropertiesTab);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(5, 5, 5, 5);
    m_propertiesTree = makeTree({QStringLiteral("属性名"), QStringLiteral("值"), QStringLiteral("类型")});
    m_propertiesTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_propertiesTree->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_propertiesTree->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    connect(m_propertiesTree, &QWidget::customContextMenuRequested, this, &QDMNodeContentWidget::showContextMenu);
    pageLayout->addWidget(m_propertiesTree);
    m_propertyRows.attach(m_propertiesTree);
}

void QDMNodeContentWidget::setupStatesTab()
{
    QWidget* page = m_tabWidget->widget(StatesTab);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(5, 5, 5, 5);
    m_statesTree = makeTree({QStringLiteral("序号"), QStringLiteral("状态名"), QStringLiteral("描述")});
    m_statesTree->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_statesTree->setColumnWidth(0, 48);
    m_statesTree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_statesTree->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    // The rows follow the model's order of states, and the first column counts them in that order.
    // Sorting by a click on a header would separate the two.
    m_statesTree->setSortingEnabled(false);
    connect(m_statesTree, &QWidget::customContextMenuRequested, this, &QDMNodeContentWidget::showContextMenu);
    pageLayout->addWidget(m_statesTree);
    m_stateRows.attach(m_statesTree);
}

void QDMNodeContentWidget::setupActionsTab()
{
    QWidget* page = m_tabWidget->widget(ActionsTab);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(5, 5, 5, 5);
    // The column positions are used elsewhere by number: appendActionRow puts its check boxes in
    // columns 3 and 4, and the action name is looked up in column 1. Moving a column means
    // changing those places as well.
    m_actionsTree = makeTree({QStringLiteral("序号"), QStringLiteral("动作名"), QStringLiteral("描述"),
                              QStringLiteral("触发"), QStringLiteral("优先触发")});
    QHeaderView* header = m_actionsTree->header();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    m_actionsTree->setColumnWidth(0, 48);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Fixed);
    m_actionsTree->setColumnWidth(3, 60);
    header->setSectionResizeMode(4, QHeaderView::Fixed);
    m_actionsTree->setColumnWidth(4, 70);
    connect(m_actionsTree, &QWidget::customContextMenuRequested, this, &QDMNodeContentWidget::showContextMenu);
    pageLayout->addWidget(m_actionsTree);
    m_actionRows.attach(m_actionsTree);
}

void QDMNodeContentWidget::ensurePanelTab(int index) const
{
    auto* self = const_cast<QDMNodeContentWidget*>(this);
    // A null tree pointer means the tab has not been built, so each setup method runs at most
    // once. The basic page and unknown indices end in the default branch and need nothing.
    switch (index) {
    case ObjectsTab:
        if (!m_objectsTree)
            self->setupObjectsTab();
        break;
    case PropertiesTab:
        if (!m_propertiesTree)
            self->setupPropertiesTab();
        break;
    case StatesTab:
        if (!m_statesTree)
            self->setupStatesTab();
        break;
    case ActionsTab:
        if (!m_actionsTree)
            self->setupActionsTab();
        break;
    default:
        return;
    }
    // Children added to a page already on screen are not shown by themselves.
    QWidget* page = m_tabWidget->widget(index);
    if (page && page->isVisible())
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->show();
}

// Builds the tab if necessary, so a caller gets the table even when the user has never opened that
// tab. The three getters below do the same for theirs.
QTreeWidget* QDMNodeContentWidget::panelPropertiesTree() const
{
    ensurePanelTab(PropertiesTab);
    return m_propertiesTree;
}

QTreeWidget* QDMNodeContentWidget::panelStatesTree() const
{
    ensurePanelTab(StatesTab);
    return m_statesTree;
}

QTreeWidget* QDMNodeContentWidget::panelActionsTree() const
{
    ensurePanelTab(ActionsTab);
    return m_actionsTree;
}

QTreeWidget* QDMNodeContentWidget::panelObjectsTree() const
{
    ensurePanelTab(ObjectsTab);
    return m_objectsTree;
}

void QDMNodeContentWidget::showContextMenu(const QPoint& pos)
{
    Q_UNUSED(pos);
    // The sender is known only while a signal is being delivered, so this does nothing when called
    // directly. The click position is not needed, since a right click in any of the tables opens
    // the edit dialog for the whole node.
    if (qobject_cast<QTreeWidget*>(sender()))
        showEditDialog();
}

void QDMNodeContentWidget::onTabChanged(int index)
{
    // Comes first because the code below reads the tree, which may not exist before the tab's
    // first showing.
    ensurePanelTab(index);
    spdlog::info("=== 选项卡切换事件 ===");
    spdlog::info("切换到选项卡索引: {}", index);
    spdlog::info("当前选项卡组件指针: {}", ptr(m_tabWidget ? m_tabWidget->widget(index) : nullptr));
    if (index == ObjectsTab) {
        spdlog::info("*** 检测到对象选项卡，开始刷新连接 ***");
        spdlog::info("调用updateConnectedObjects()前，当前对象数量: {}", m_model.getObjects().size());
        // The object rows are a snapshot of the edges at one moment, so they are taken again each
        // time their tab comes up; the other tabs need no such refresh.
        updateConnectedObjects();
        spdlog::info("调用updateConnectedObjects()后，当前对象数量: {}", m_model.getObjects().size());
        spdlog::info("对象树控件指针: {}", ptr(m_objectsTree));
        if (m_objectsTree)
            spdlog::info("对象树控件项目数量: {}", m_objectsTree->topLevelItemCount());
    } else {
        spdlog::info("切换到其他选项卡，不刷新");
    }
    spdlog::info("========================");
}

// Runs when the user picks another type, not when the node reports its own, because setNodeType
// blocks the combo's signal. The node's type is changed before the scene is told, so listeners
// read the new one.
void QDMNodeContentWidget::onNodeTypeChanged(int index)
{
    const QString text = m_nodeTypeCombo ? m_nodeTypeCombo->itemText(index) : QString();
    const auto node = m_node.lock();
    if (!node)
        return;
    const QString type = typeForDisplayText(text);
    node->setNodeType(type);
    if (const auto scene = node->getScene().lock())
        emit scene->nodeChanged(node);
    spdlog::info("节点类型已更改为: {} ({})", u8(text), u8(type));
}

void QDMNodeContentWidget::onTitleTextChanged(const QString& text)
{
    {
        // The field already holds the typed text, so setObjectTitle updates the model and the node
        // and leaves the field alone. It therefore does not reach its own call of syncDialogTitle,
        // which is why that follows here.
        const QSignalBlocker blocker(m_titleEdit);
        setObjectTitle(text);
    }
    syncDialogTitle(text);
}

// While the edit dialog is shown, its title field and window title follow
// the panel's title.
void QDMNodeContentWidget::syncDialogTitle(const QString& text)
{
    if (!dialogVisible())
        return;
    if (m_dialogTitleEdit && m_dialogTitleEdit->text() != text) {
        // Without the blocker the dialog's field would report this text as a new edit and could
        // send it back to the panel.
        const QSignalBlocker blocker(m_dialogTitleEdit.data());
        m_dialogTitleEdit->setText(text);
    }
    // Blanks are dropped for the window title alone; the field keeps the text as typed. "Pump "
    // gives "Pump节点内容编辑器【独立窗口】", while a title of nothing but blanks gets the general wording for
    // the node's kind.
    const QString trimmed = text.trimmed();
    QString windowTitle;
    if (!trimmed.isEmpty())
        windowTitle = QStringLiteral("%1节点内容编辑器【独立窗口】").arg(trimmed);
    else if (isStateDiagramNode())
        windowTitle = QStringLiteral("状态图节点内容编辑器【独立窗口】");
    else
        windowTitle = QStringLiteral("流程图节点内容编辑器【独立窗口】");
    m_editDialog->setWindowTitle(windowTitle);
    // The dialog is frameless: its own title bar shows the title.
    if (auto* bar = m_editDialog->findChild<NodeEditorTitleBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->setTitle(windowTitle);
}

void QDMNodeContentWidget::updateSocketCountDisplay()
{
    int inputs = 0;
    int outputs = 0;
    // If the node is gone, the labels go to zero but the counts stored in the model stay
    // untouched. Inputs are counted by the node's own method for configurable sockets, outputs by
    // the size of the list.
    if (const auto node = m_node.lock()) {
        inputs = node->getConfigurableInputSocketCount();
        outputs = static_cast<int>(node->getOutputs().size());
        m_model.setInputSocketCount(inputs);
        m_model.setOutputSocketCount(outputs);
        spdlog::debug("从Node对象读取Socket数量: inputs={}, outputs={}", inputs, outputs);
    }
    spdlog::debug("Socket标签指针状态: inputLabel={}, outputLabel={}", ptr(m_inputCountLabel), ptr(m_outputCountLabel));

    // Both labels go through one loop, with their log texts kept in the table. Those texts are not
    // compile-time constants to the logger, hence the runtime wrapper; each text with a
    // placeholder is logged together with the count.
    const struct {
        QLabel* label;
        int count;
        const char* missing;
        const char* same;
        const char* updated;
    } rows[] = {
        {m_inputCountLabel, inputs, "输入Socket数量标签指针为空", "输入Socket数量标签已是目标值 {}, 跳过更新",
         "已更新输入Socket数量标签: {}"},
        {m_outputCountLabel, outputs, "输出Socket数量标签指针为空", "输出Socket数量标签已是目标值 {}, 跳过更新",
         "已更新输出Socket数量标签: {}"},
    };
    for (const auto& row : rows) {
        if (!row.label) {
            spdlog::warn(fmt::runtime(row.missing));
            continue;
        }
        if (row.label->text().toInt() == row.count) {
            spdlog::debug(fmt::runtime(row.same), row.count);
            continue;
        }
        row.label->setText(QString::number(row.count));
        spdlog::debug(fmt::runtime(row.updated), row.count);
    }
}

// ---------------------------------------------------------------------------
// Title, description, type, program

bool QDMNodeContentWidget::dialogVisible() const
{
    // A dialog that exists but is hidden does not count. The readers below then fall back to the
    // panel or the model, so text left in a hidden dialog is not reported as the node's.
    return m_editDialog && m_editDialog->isVisible();
}

void QDMNodeContentWidget::setEditDialogFields(QWidget* dialog, QLineEdit* title, QTextEdit* description,
                                               QTextEdit* program)
{
    m_editDialog = dialog;
    m_dialogTitleEdit = title;
    m_dialogDescriptionEdit = description;
    m_dialogProgramEdit = program;
    // Errors may have been set while there was no dialog. They are kept in the model, and this
    // call brings them onto the newly given program field.
    applyErrorLineHighlights();
}

QTextEdit* QDMNodeContentWidget::dialogProgramEdit() const
{
    return m_dialogProgramEdit;
}

void QDMNodeContentWidget::setErrorLines(const QList<int>& lines)
{
    // The model keeps the lines even if no dialog is open, so they can be shown later; the
    // highlight call does nothing without a program field.
    m_model.setErrorLines(lines);
    applyErrorLineHighlights();
}

void QDMNodeContentWidget::clearErrorLines()
{
    m_model.clearErrorLines();
    applyErrorLineHighlights();
}

void QDMNodeContentWidget::applyErrorLineHighlights()
{
    if (!m_dialogProgramEdit)
        return;
    // The error bands are the editor's only extra selections: they replace
    // any other highlight, and no error lines clear them all.
    static const QColor errorBg(255, 70, 70, 110);
    QList<QTextEdit::ExtraSelection> selections;
    QTextDocument* document = m_dialogProgramEdit->document();
    // Lines count from 0, like the document's blocks. In a program of five lines, the list 0, 4, 9
    // marks the first and the last line, and 9 is skipped because no such block exists. That can
    // happen when text was deleted after the check.
    for (int line : m_model.errorLines()) {
        const QTextBlock block = document->findBlockByNumber(line);
        if (line < 0 || !block.isValid())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.format.setBackground(errorBg);
        // The cursor selects no text, so it is this property that draws the band over the line's
        // full width, and an empty line is marked too.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections << mark;
    }
    m_dialogProgramEdit->setExtraSelections(selections);
}

// Replaces the one opener used by all panels. Until one is installed, showEditDialog just writes a
// log line; passing an empty function returns to that state.
void QDMNodeContentWidget::setEditDialogOpener(EditDialogOpener opener)
{
    editDialogOpener() = std::move(opener);
}

void QDMNodeContentWidget::setMultiLineSelectionHint(SelectionHint hint)
{
    selectionHint() = std::move(hint);
}

void QDMNodeContentWidget::showMultiLineSelectionHint(int lines)
{
    if (selectionHint())
        selectionHint()(this, lines);
}

void QDMNodeContentWidget::setEncodingPaneLocator(EncodingPaneLocator locator)
{
    encodingPaneLocator() = std::move(locator);
}

void QDMNodeContentWidget::triggerProgramCodeUpdate()
{
    // Both the locator and the pane it looks for may be missing. In either case the pointer is
    // null and the request is dropped; setEncodingData does the same.
    if (EncodingPaneCalls* pane = encodingPaneLocator() ? encodingPaneLocator()(this) : nullptr)
        pane->triggerProgramCodeUpdate();
}

void QDMNodeContentWidget::setEncodingData(const QString& text)
{
    if (EncodingPaneCalls* pane = encodingPaneLocator() ? encodingPaneLocator()(this) : nullptr)
        pane->setEncodingData(text);
}

void QDMNodeContentWidget::showEditDialog()
{
    if (editDialogOpener())
        editDialogOpener()(this);
    else
        spdlog::debug("节点编辑对话框尚不可用");
}

QString QDMNodeContentWidget::getObjectTitle() const
{
    // While the dialog is open its field is the one being edited, so it is read before the
    // panel's.
    if (dialogVisible() && m_dialogTitleEdit)
        return m_dialogTitleEdit->text();
    return m_titleEdit ? m_titleEdit->text() : QString();
}

void QDMNodeContentWidget::setObjectTitle(const QString& title)
{
    const auto node = m_node.lock();
    const bool fieldSame = !m_titleEdit || m_titleEdit->text() == title;
    const bool nodeSame = !node || node->getTitle() == title;
    // With neither a field nor a node, or with both already showing the title, nothing has to be
    // announced and the model is simply brought in line. This also ends the round trip when a
    // listener hands back the title it was just given.
    if ((!m_titleEdit && !node) || (fieldSame && nodeSame)) {
        m_model.setObjectTitle(title);
        return;
    }
    {
        // The scene hears of this rename below, once.
        NodeContent::Silence reported(m_model);
        m_model.setObjectTitle(title);
    }
    if (m_titleEdit && m_titleEdit->text() != title) {
        // The field's own change handling, without running setObjectTitle twice.
        {
            const QSignalBlocker blocker(m_titleEdit);
            m_titleEdit->setText(title);
        }
        // The blocked signal would have led to onTitleTextChanged, which also updates the dialog,
        // so that part is done by hand.
        syncDialogTitle(title);
    }
    if (!node)
        return;
    // Read before the node is updated, because the signal below carries both names. Renaming "A"
    // to "B" sends nodeChanged and then nodeTitleChanged with "A" and "B".
    const QString oldTitle = node->getTitle();
    node->updateTitleInternal(title);
    if (const auto scene = node->getScene().lock()) {
        emit scene->nodeChanged(node);
        // A first title given to an unnamed node is no rename, as no text can refer to an empty
        // name, so listeners get nodeChanged alone. The same holds when just the field had
        // differed and the node already bore the title.
        if (!oldTitle.isEmpty() && oldTitle != title) {
            emit scene->nodeTitleChanged(oldTitle, title, node);
            spdlog::info("节点标题已更改: {} -> {}", u8(oldTitle), u8(title));
        }
    }
    if (oldTitle != title)
        spdlog::info("对象标题已更新为: {}", u8(title));
}

QString QDMNodeContentWidget::getDescription() const
{
    if (dialogVisible() && m_dialogDescriptionEdit)
        return longtextfield::textOf(m_dialogDescriptionEdit);
    return m_descriptionEdit ? longtextfield::textOf(m_descriptionEdit) : QString();
}

void QDMNodeContentWidget::setDescription(const QString& text)
{
    // With a field present the model is not written here: the field's change handler, connected in
    // setupBasicInfo, carries the text on to it. Blocking the field's signals around this call
    // would therefore leave the model with the old description.
    if (m_descriptionEdit)
        longtextfield::show(m_descriptionEdit, text);
    else
        m_model.setDescription(text);
}

QString QDMNodeContentWidget::getNodeType() const
{
    return m_nodeTypeCombo ? m_nodeTypeCombo->currentText() : QStringLiteral("普通类型");
}

void QDMNodeContentWidget::setNodeType(const QString& displayText)
{
    if (!m_nodeTypeCombo)
        return;
    // A text that is not among the combo's three entries leaves the selection as it was. The node
    // itself is not changed here in any case.
    const int index = m_nodeTypeCombo->findText(displayText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    // The node pushes its own type here; answering through the change
    // handler would turn a state-diagram or region node into a flowchart.
    const QSignalBlocker blocker(m_nodeTypeCombo);
    m_nodeTypeCombo->setCurrentIndex(index);
}

QString QDMNodeContentWidget::getProgramCode() const
{
    // The visible dialog's text wins even when it has not been stored yet, so this can differ from
    // the model's program.
    if (dialogVisible() && m_dialogProgramEdit)
        return m_dialogProgramEdit->toPlainText();
    return m_model.programCode();
}

void QDMNodeContentWidget::setProgramCode(const QString& text)
{
    // Goes to the model and not to the dialog's field: while the dialog is visible, getProgramCode
    // goes on returning the field's text.
    m_model.setProgramCode(text);
}

void QDMNodeContentWidget::setCustomDialogColors(const QColor& background, const QColor& title)
{
    // Stores the colours without restyling anything; they take effect at the next
    // applyCurrentTheme. An invalid colour means none was chosen and brings the node's own back.
    m_customDialogBackground = background;
    m_customDialogTitle = title;
}

QString QDMNodeContentWidget::buildDialogStyleSheet(const QColor& background, const QColor& title)
{
    return dialogtheme::buildDialogStyleSheet(background, title);
}

void QDMNodeContentWidget::applyCurrentTheme(QWidget* widget) const
{
    if (!widget)
        return;
    static const QColor defaultBackground = QColor::fromString(QStringLiteral("#E3212121"));
    static const QColor defaultTitle = QColor::fromString(QStringLiteral("#FF313131"));
    const auto node = m_node.lock();
    // Background and title are chosen independently, in the order custom colour, node's colour,
    // default, so one custom colour can be combined with one of the node's. The default background
    // has equal red, green and blue, so its saturation is 0 and the style sheet comes out in
    // greys.
    const QColor background = m_customDialogBackground.isValid() ? m_customDialogBackground
                              : node                             ? node->getBackgroundColor()
                                                                 : defaultBackground;
    const QColor title = m_customDialogTitle.isValid() ? m_customDialogTitle
                         : node                        ? node->getTitleColor()
                                                       : defaultTitle;
    widget->setStyleSheet(buildDialogStyleSheet(background, title));
}

bool QDMNodeContentWidget::isStateDiagramNode() const
{
    const auto node = m_node.lock();
    return node && node->nodeType == QStringLiteral("STATE_DIAGRAM");
}

QString QDMNodeContentWidget::actionTerm() const
{
    return isStateDiagramNode() ? QStringLiteral("转移") : QStringLiteral("动作");
}

bool QDMNodeContentWidget::checkOldNodeNamesInInstructions(const QString& oldTitle, const QString& newTitle)
{
    // An editor not made yet has never been given a program to look at, so
    // it would find nothing; it is not made for this.
    bool found = false;
    // The call stands to the left of the "or" on purpose: written the other way round, a find in
    // the first editor would keep the second from being checked at all.
    if (m_sequentialEditor)
        found = m_sequentialEditor->checkOldNodeNames(oldTitle, newTitle) || found;
    if (m_combinationalEditor)
        found = m_combinationalEditor->checkOldNodeNames(oldTitle, newTitle) || found;
    return found;
}

// ---------------------------------------------------------------------------
// Properties, states, actions, objects

void QDMNodeContentWidget::addProperty(const QString& name, const QString& value, const QString& type)
{
    // The table row is appended in addition to the model's entry. Property and object rows are
    // looked up by their first column, while action rows have a number there and their name in the
    // second.
    m_model.addProperty(name, value, type);
    m_propertyRows.append({{name, value, type}, {}, {}});
}

void QDMNodeContentWidget::removeProperty(const QString& name)
{
    m_model.removeProperty(name);
    m_propertyRows.removeRow(m_propertyRows.rowOf(0, name));
}

void QDMNodeContentWidget::refreshStatesTables()
{
    if (m_statesTree)
        m_statesTree->setSortingEnabled(false);
    // The rows are rebuilt in full, because the model decides the order and a single change may
    // shift the numbers of those that follow. The number cell is appended empty and filled by
    // renumber at the end.
    m_stateRows.clear();
    for (const auto& [name, description] : m_model.getStatesInOrder())
        m_stateRows.append({{QString(), name, description}, {}, {}});
    m_stateRows.renumber();
    if (DialogTables* dialog = dialogTablesToFollow())
        dialog->refillStates();
}

void QDMNodeContentWidget::addState(const QString& name, const QString& description)
{
    // The order matters here: the tables are refilled from the model, so it must change first, and
    // the signal comes last so that listeners find model and tables agreeing.
    m_model.addState(name, description);
    refreshStatesTables();
    emit statesChanged();
}

void QDMNodeContentWidget::removeState(const QString& name)
{
    m_model.removeState(name);
    refreshStatesTables();
    emit statesChanged();
}

void QDMNodeContentWidget::setStateMutex(const QString& state, const QStringList& mutex)
{
    // An unchanged or refused list ends here, without a signal. The panel's own state table needs
    // no refresh, since it has no column for the exclusions.
    if (!m_model.setStateMutex(state, mutex))
        return;
    // The dialog's 互斥 column is read back into the model on each edit of
    // its state table: left stale, it would undo this list then.
    if (DialogTables* dialog = dialogTablesToFollow())
        dialog->refillStates();
    emit statesChanged();
}

void QDMNodeContentWidget::appendActionRow(const QString& name, const QString& description)
{
    // The check boxes show the flags as they are when the row is added.
    m_actionRows.append({{QString(), name, description},
                         {},
                         {{3, m_model.isActionTriggered(name)}, {4, m_model.isActionPriorityTriggered(name)}}});
}

void QDMNodeContentWidget::addAction(const QString& name, const QString& description)
{
    m_model.addAction(name, description);
    // Read back from the model, so that the tables show what was stored and not what was passed
    // in. Adding a name that already has a row updates its description in place and adds no second
    // row.
    const QString stored = m_model.getActions().value(name);
    const int row = m_actionRows.rowOf(1, name);
    if (row >= 0)
        m_actionRows.setText(row, 2, stored);
    else
        appendActionRow(name, stored);
    m_actionRows.renumber();
    if (DialogTables* dialog = dialogTablesToFollow())
        dialog->showAction(name, stored);
    emit actionsChanged();
}

void QDMNodeContentWidget::removeAction(const QString& name)
{
    m_model.removeAction(name);
    m_actionRows.removeRow(m_actionRows.rowOf(1, name));
    // Closes the gap in the first column: after the second of three actions is removed, the former
    // third is numbered 2. The signal follows even if the name was unknown.
    m_actionRows.renumber();
    if (DialogTables* dialog = dialogTablesToFollow())
        dialog->dropAction(name);
    emit actionsChanged();
}

bool QDMNodeContentWidget::renameState(const QString& from, const QString& to, const QString& description)
{
    // A refused rename leaves the tables alone and sends no signal, so the caller has to look at
    // the result to learn of it.
    if (!m_model.renameState(from, to, description))
        return false;
    refreshStatesTables();
    emit statesChanged();
    return true;
}

bool QDMNodeContentWidget::renameAction(const QString& from, const QString& to, const QString& description)
{
    if (!m_model.renameAction(from, to, description))
        return false;
    // The row is still listed under the old name, while the model already knows the new one; that
    // is why the row is sought by one and the description by the other. The row keeps its place
    // until rebuildPanelTables fills the table again in the order of the names.
    const int row = m_actionRows.rowOf(1, from);
    if (row >= 0) {
        m_actionRows.setText(row, 1, to);
        m_actionRows.setText(row, 2, m_model.getActions().value(to));
    }
    if (DialogTables* dialog = dialogTablesToFollow())
        dialog->renameAction(from, to, m_model.getActions().value(to));
    emit actionsChanged();
    return true;
}

void QDMNodeContentWidget::addObject(const QString& name, const QString& type, const QString& description)
{
    m_model.addObject(name, type, description);
    spdlog::info("内部数据结构已更新，当前对象数量: {}", m_model.getObjects().size());
    m_objectRows.append({{name, type, description}, {}, {}});
    // Until its tab is first shown the table has no widget: the row waits
    // with the others and is shown with them then.
    if (m_objectsTree)
        spdlog::info("UI对象树已更新，当前项目数量: {}", m_objectRows.count());
    else
        spdlog::warn("m_objectsTree为空，无法更新UI");
}

void QDMNodeContentWidget::removeObject(const QString& name)
{
    m_model.removeObject(name);
    m_objectRows.removeRow(m_objectRows.rowOf(0, name));
}

void QDMNodeContentWidget::updateConnectedObjects()
{
    // Cleared before the node is looked up, so a vanished node leaves the table as empty as the
    // model's object list.
    m_objectRows.clear();
    const auto node = m_node.lock();
    if (!node) {
        m_model.rebuildObjects({}, {});
        return;
    }

    // The node at the far end of a socket's edge, with what the objects show of it.
    const auto farNode = [](const std::shared_ptr<Socket>& socket, bool input) -> std::shared_ptr<Node> {
        if (!socket || !socket->hasEdge())
            return nullptr;
        const auto edge = socket->getEdge().lock();
        if (!edge)
            return nullptr;
        // A node on an input sits at the start of the edge, one on an output at its end. A missing
        // socket or node gives null, and the loops below skip it.
        const auto other = (input ? edge->getStartSocket() : edge->getEndSocket()).lock();
        return other ? other->getNode().lock() : nullptr;
    };
    // Copies what is shown of the other node, so later changes there do not appear until the next
    // refresh. The socket id is that of this node's own socket, not of the one at the far end.
    const auto describe = [](const std::shared_ptr<Node>& other, quint32 socketId) {
        ConnectedNode c;
        c.title = other->getTitle();
        c.socketId = socketId;
        c.states = other->content().getStates();
        c.actions = other->content().getActions();
        return c;
    };

    QList<ConnectedNode> inputs;
    for (const auto& socket : node->getInputs())
        if (const auto other = farNode(socket, true))
            inputs << describe(other, socket->id);
    QList<ConnectedNode> outputs;
    for (const auto& socket : node->getOutputs())
        if (const auto other = farNode(socket, false))
            outputs << describe(other, socket->id);
    m_model.rebuildObjects(inputs, outputs);

    // Nodes on the inputs go into the model but get no row here. The table lists the outputs, each
    // with its states and actions as child rows.
    for (const ConnectedNode& c : outputs)
        m_objectRows.append(outputNodeRow(c));

    const auto objects = m_model.getObjects();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        spdlog::info("对象: {}, 类型: {}, 描述: {}", u8(it.key()), u8(it.value().first), u8(it.value().second));
    if (DialogTables* dialog = dialogTablesToFollow(); dialog && dialogVisible())
        dialog->showConnectedObjects(outputs);
}

PanelTable::Row QDMNodeContentWidget::outputNodeRow(const ConnectedNode& node)
{
    PanelTable::Row row{
        {node.title, QStringLiteral("输出节点"), QStringLiteral("通过输出端口%1连接").arg(node.socketId)}, {}, {}};
    // States come before actions, each group in the order of its names. A node on output 2 with
    // one state and two actions becomes a row reading 通过输出端口2连接 with three children.
    for (auto it = node.states.cbegin(); it != node.states.cend(); ++it)
        row.children.append({QStringLiteral("状态:"), it.key(), it.value()});
    for (auto it = node.actions.cbegin(); it != node.actions.cend(); ++it)
        row.children.append({QStringLiteral("动作:"), it.key(), it.value()});
    return row;
}

// ---------------------------------------------------------------------------
// JSON

rapidjson::Document QDMNodeContentWidget::serialize()
{
    // Title and description are taken from the panel's fields once more before writing, so what
    // the user sees is what gets saved. The program is not collected here: text that exists only
    // in an open dialog must be stored with setProgramCode beforehand.
    if (m_titleEdit)
        m_model.setObjectTitle(m_titleEdit->text());
    if (m_descriptionEdit)
        m_model.setDescription(longtextfield::textOf(m_descriptionEdit));
    return m_model.toJson();
}

// Fills the four tables from the model, whether or not their tabs have been built. Connected nodes
// appear as plain rows without their states and actions until updateConnectedObjects runs.
void QDMNodeContentWidget::rebuildPanelTables()
{
    m_propertyRows.clear();
    const auto properties = m_model.getProperties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        m_propertyRows.append({{it.key(), it.value().first, it.value().second}, {}, {}});
    refreshStatesTables();
    m_actionRows.clear();
    const auto actions = m_model.getActions();
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        appendActionRow(it.key(), it.value());
    m_actionRows.renumber();
    m_objectRows.clear();
    const auto objects = m_model.getObjects();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        m_objectRows.append({{it.key(), it.value().first, it.value().second}, {}, {}});
}

void QDMNodeContentWidget::deserialize(const rapidjson::Value& value)
{
    if (!value.IsObject())
        return;
    // A non-empty title goes through the node (and may tell the scene)
    // first; an empty or missing one leaves the node's title as it is.
    const auto title = value.FindMember("object_title");
    if (title != value.MemberEnd() && title->value.IsString() && title->value.GetStringLength() > 0)
        setObjectTitle(QString::fromUtf8(title->value.GetString(),
                                         static_cast<int>(title->value.GetStringLength())));
    // Reading the JSON also overwrites the title, so the one settled above is kept and put back.
    // If the node is called "A" and the file has an empty title, "A" remains. Without a node there
    // is nothing to agree with, and the title from the file stands.
    const QString keptTitle = m_model.objectTitle();
    m_model.fromJson(value);
    if (!m_node.expired())
        m_model.setObjectTitle(keptTitle);

    reloadFromModel();
    // The signal is sent once per loaded action, as if each had been added singly; a node without
    // actions sends none. It comes after the tables are rebuilt, so listeners see the loaded
    // state.
    for (int i = 0; i < m_model.getActions().size(); ++i)
        emit actionsChanged();
}

// ---------------------------------------------------------------------------
// Migration steps

#define ORVANTA_FORWARD_STEP(Step)                                                                  \
    QString QDMNodeContentWidget::Step(const QString& t) { return LegacyProgramMigration::Step(t); }

// Each line defines a method that passes its text to the function of the same name in
// LegacyProgramMigration. A new step therefore needs that name declared in both classes.
ORVANTA_FORWARD_STEP(convertOldDelayFormat)
ORVANTA_FORWARD_STEP(convertOldTriggerFormat)
ORVANTA_FORWARD_STEP(convertOldDelayTimeFormat)
ORVANTA_FORWARD_STEP(convertOldDelaySingleRegisterFormat)
ORVANTA_FORWARD_STEP(convertOldDelayRegisterTimeNoHmsFormat)
ORVANTA_FORWARD_STEP(convertOldConditionFormat2)
ORVANTA_FORWARD_STEP(convertOldCountFormat)
ORVANTA_FORWARD_STEP(convertOldJumpFormat)
ORVANTA_FORWARD_STEP(convertOldStopFormat)
ORVANTA_FORWARD_STEP(convertOldLogicFormat)
ORVANTA_FORWARD_STEP(convertOldFrameLoopFormat)
ORVANTA_FORWARD_STEP(convertOldMotionFormat)
ORVANTA_FORWARD_STEP(convertOldInterpolationFormat)
ORVANTA_FORWARD_STEP(convertOldIfFormat)
ORVANTA_FORWARD_STEP(convertOldKeepFormat)
ORVANTA_FORWARD_STEP(convertOldCounterFormat)
ORVANTA_FORWARD_STEP(convertOldOperationFormat)
ORVANTA_FORWARD_STEP(convertOldStateFormat)
ORVANTA_FORWARD_STEP(convertOldSlowPressFormat)
ORVANTA_FORWARD_STEP(convertOldSectionHeaderFormat)
ORVANTA_FORWARD_STEP(convertOldNodeHeadFormat)
ORVANTA_FORWARD_STEP(convertOldDiDoSignalFormat)

#undef ORVANTA_FORWARD_STEP

// ---------------------------------------------------------------------------
// Program text services

QString QDMNodeContentWidget::generateFlowchartAsStateDiagramCode(const QString& code)
{
    return programToFlowchart(code);
}

QString QDMNodeContentWidget::instructionFormatToStateDiagram(const QString& code)
{
    return programToStateDiagramView(code);
}

QString QDMNodeContentWidget::stateDiagramToInstructionFormat(const QString& code)
{
    return stateDiagramToProgram(code);
}

QStringList QDMNodeContentWidget::validateStateDiagramCode(const QString& code)
{
    return duplicateStateIdWarnings(code);
}

QString QDMNodeContentWidget::generateStateDiagramCode(const QString& code) { return wrapAsStateDiagram(code); }

QString QDMNodeContentWidget::generateMermaidCode(const QString& code) const
{
    // Any one of three signs is enough for the state diagram form: the node's type, a start arrow
    // in the text, or a leading stateDiagram keyword after blanks. The arrow is matched literally,
    // with its single space, so "[*]-->" does not count. Text with none of these on another kind
    // of node is drawn as a flowchart.
    if (isStateDiagramNode() || code.contains(QLatin1String("[*] -->"))
        || code.trimmed().startsWith(QLatin1String("stateDiagram")))
        return wrapAsStateDiagram(code);
    return programToFlowchart(code);
}
