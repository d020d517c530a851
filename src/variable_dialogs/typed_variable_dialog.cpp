/*
 * Builds the variable manager window and switches between its views. Node mode has one page, the
 * mixed table; global mode stacks that page with an overview tree and an all-variables table. The
 * constructor builds the widgets, connects them and fills the first table, in that order, because
 * the connections need the widgets. Each view switch then selects its page, sets the status panel
 * and the buttons, and refills the page. Widgets that only one mode builds are tested before they
 * are used by code that runs in both.
 */
#include "variable_dialogs/typed_variable_dialog.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "dialogs/wrapping_row_layout.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "variable_dialogs/k_sub_variables.h"
#include "variable_dialogs/register_blocks.h"
#include "variable_dialogs/scene_lookup.h"
#include "variable_dialogs/typed_value_editor.h"
#include "variable_dialogs/typed_variable_edit_dialog.h"
#include "variable_dialogs/value_editor_widget.h"
#include "variable_dialogs/variable_operations.h"
#include "variable_dialogs/variable_usage_scan.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"
#include "variables/variable_type_codes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <exception>

namespace {

// The order counts: the captions in initToolBar() follow it, these eight first and then the
// global-only ones.
const QStringList kNodeTypes = {"B", "G", "W", "V", "F", "T", "C", "K"};
const QStringList kGlobalOnlyTypes = {"Pa", "Ai", "Ao", "Pe", "Se"};

// The least width of the overview's type list: in a window of its own, and
// as a page beside the main window's docks, where it leaves the tree room
// on a small screen and still shows a type's name.
constexpr struct {
    int window;
    int page;
} kTypeListWidths{150, 110};

// The line between two groups of the tool row, drawn as a tool bar draws
// its separators.
class ToolRowSeparator : public QWidget {
public:
    explicit ToolRowSeparator(QWidget* parent) : QWidget(parent) {}

    QSize sizeHint() const override
    {
        QStyleOption option;
        option.initFrom(this);
        const int extent = style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, &option, this);
        return {extent, extent};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        // A separator in a horizontal bar is an upright line. Without this flag the style would
        // take the bar for a vertical one and draw the line flat.
        option.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
    }
};

// A caption and the field it names, kept on one line of a row that wraps.
// The group widens no further than its field does.
QWidget* captioned(const QString& caption, QWidget* field, int spacing = -1)
{
    auto* group = new QWidget;
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // The layout's own limits become those of the group: a search field capped at 200 pixels caps
    // the group at 200 plus the label and the gap.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    auto* label = new QLabel(caption, group);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(label);
    // Moves the field from the parent it was created with into the group, which owns it from now
    // on.
    layout->addWidget(field);
    return group;
}

}  // namespace

TypedVariableDialog::TypedVariableDialog(Mode mode, QWidget* parent)
    : QDialog(parent), manager(TypedVariableManager::getInstance()), mode(mode)
{
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    window_size::setMinimumWithinScreen(this, {700, 420});
    setSizeGripEnabled(true);
    // A failure while building is reported and not passed on, so the dialog object exists
    // afterwards with just the parts made before it. No caller can have called setUserDialogs()
    // yet, so a message from here goes through whatever dialogs() gives by default.
    try {
        setWindowTitle(mode == GlobalMode ? QStringLiteral("全局变量管理") : QStringLiteral("节点变量管理"));
        window_size::resizeWithinScreen(this, {1000, 600});
        setupUI();
        setupConnections();
        // The first fill runs with itemChanged already connected, so cells set by code can reach
        // onItemChanged() as well as cells edited by the user.
        populateMixedVariableTable();
    } catch (const std::exception& e) {
        spdlog::error("创建TypedVariableDialog时发生异常: {}", e.what());
        dialogs().critical(this, QStringLiteral("错误"),
                           QStringLiteral("创建变量管理对话框时发生错误: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        spdlog::error("创建TypedVariableDialog时发生未知异常");
        dialogs().critical(this, QStringLiteral("错误"), QStringLiteral("创建变量管理对话框时发生未知错误"));
    }
}

TypedVariableDialog::~TypedVariableDialog() = default;

void TypedVariableDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    userDialogs.set(std::move(dialogs));
}

void TypedVariableDialog::useAsPage()
{
    // Taking away the window flags hides the widget, so the host has to show it after this call.
    setWindowFlags(Qt::Widget);
    // A page takes the width its host leaves it, down to what its rows need
    // once they wrap; the minimum it keeps as a window of its own would push
    // the host's docks out of the window.
    setMinimumSize(0, 0);
    // The list is built in global mode only.
    if (typeList)
        typeList->setMinimumWidth(kTypeListWidths.page);
}

// A page has nothing to close back to: hiding it would leave its host's
// area empty, with no command that shows it again.
void TypedVariableDialog::reject()
{
    // Escape also arrives here, and does nothing while the dialog is a page.
    if (isWindow())
        QDialog::reject();
}

QLabel* TypedVariableDialog::statusLabel(int which) const
{
    // The order is the numbering callers use: 0 view, 1 count, 2 memory, 3 usage. In node mode the
    // memory label is returned too, though it is hidden. Numbers outside 0 to 3 give null.
    QLabel* labels[] = {viewLabel, countLabel, memoryLabel, usageLabel};
    return which >= 0 && which < 4 ? labels[which] : nullptr;
}

QPushButton* TypedVariableDialog::button(const QString& text) const
{
    // The search covers the buttons of all pages and compares the whole text, symbol included, so
    // the caption with 刷新 does not match the one with 刷新统计. With equal texts the first one found
    // wins.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// --- building ------------------------------------------------------------------

void TypedVariableDialog::setupUI()
{
    auto* layout = new QVBoxLayout(this);
    // Both modes use this page, so it is built before they part. Node mode stops after it and
    // leaves the page stack, the overview and the all-variables table unbuilt; the view switches
    // test for that.
    initVariableTable();
    if (mode == NodeMode) {
        layout->addWidget(variableTablePage);
        return;
    }
    pageStack = new QStackedWidget(this);
    // The order of the addWidget() calls gives the page numbers that the view switches pass to
    // setCurrentIndex(): 0 for the table, 1 for the overview, 2 for all variables.
    pageStack->addWidget(variableTablePage);
    initOverviewWidget();
    pageStack->addWidget(overviewPage);
    initAllGlobalVarsWidget();
    pageStack->addWidget(allVariablesPage);
    layout->addWidget(pageStack);
    pageStack->setCurrentIndex(0);
}

QStringList TypedVariableDialog::filterTypeList() const
{
    return mode == GlobalMode ? kNodeTypes + kGlobalOnlyTypes : kNodeTypes;
}

QStringList TypedVariableDialog::addTypeList() const
{
    // Pe and Se can be filtered for but are not offered for adding.
    return mode == GlobalMode ? kNodeTypes + QStringList{"Pa", "Ai", "Ao"} : kNodeTypes;
}

// The tool row wraps where the page is narrower than its fields side by
// side (a page beside the main window's docks): a tool bar would hide the
// fields that do not fit behind a button that cannot show them.
void TypedVariableDialog::initToolBar(QWidget* page, QVBoxLayout* layout)
{
    toolBar = new QWidget(page);
    auto* row = new WrappingRowLayout(toolBar);
    const int itemSpacing = toolBar->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, toolBar);
    // The row copies a tool bar's outer margin, frame plus item margin: 2 and 1 would give 3
    // pixels on each side.
    const int margin = toolBar->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, toolBar)
                       + toolBar->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, toolBar);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(itemSpacing);
    const auto addCaptioned = [&](const QString& caption, QWidget* field) {
        row->addWidget(captioned(caption, field, itemSpacing));
    };
    const auto addSeparator = [&] { row->addSeparator(new ToolRowSeparator(toolBar)); };

    searchEdit = new QLineEdit(toolBar);
    searchEdit->setPlaceholderText(QStringLiteral("搜索变量..."));
    searchEdit->setMaximumWidth(200);
    addCaptioned(QStringLiteral("搜索:"), searchEdit);
    addSeparator();
    typeFilterCombo = new QComboBox(toolBar);
    // The combo boxes are filled before setupConnections() runs, so filling them does not set off
    // the filter slots.
    typeFilterCombo->addItem(QStringLiteral("全部"));
    static const QStringList typeTexts = {"B - 标志变量",   "G - 无符号16位", "W - 无符号32位", "V - 中间变量",
                                          "F - 单精度浮点", "T - 定时器",     "C - 计数器",     "K - 坐标变量",
                                          "Pa - 轴物理位置", "Ai - 模拟量输入", "Ao - 模拟量输出",
                                          "Pe - 编码器位置", "Se - 编码器速度"};
    // Takes the first 8 captions in node mode and all 13 in global mode, so typeTexts must keep
    // the order of filterTypeList(). The entry for all types shifts the combo by one: K is at
    // combo index 8 and at list position 7.
    typeFilterCombo->addItems(typeTexts.mid(0, filterTypeList().size()));
    addCaptioned(QStringLiteral("类型:"), typeFilterCombo);
    addSeparator();
    usageFilterCombo = new QComboBox(toolBar);
    usageFilterCombo->addItems({QStringLiteral("全部"), QStringLiteral("已使用"), QStringLiteral("未使用")});
    addCaptioned(QStringLiteral("状态:"), usageFilterCombo);
    if (mode == NodeMode) {
        addSeparator();
        scopeFilterCombo = new QComboBox(toolBar);
        scopeFilterCombo->addItems({QStringLiteral("节点局部变量显示"), QStringLiteral("全局变量显示")});
        addCaptioned(QStringLiteral("作用域:"), scopeFilterCombo);
    }
    addSeparator();
    refreshButton = new QPushButton(QStringLiteral("🔄 刷新"), toolBar);
    row->addWidget(refreshButton);
    layout->addWidget(toolBar);
}

void TypedVariableDialog::initVariableTable()
{
    variableTablePage = new QWidget(this);
    auto* layout = new QVBoxLayout(variableTablePage);
    initToolBar(variableTablePage, layout);

    variableTable = new QTableWidget(0, 7, variableTablePage);
    variableTable->setHorizontalHeaderLabels({"类型", "序号", "✓", "名称", "别名", "值", "描述"});
    const int widths[] = {150, 60, 40, 120, 100, 100, 180};
    for (int c = 0; c < 7; ++c)
        variableTable->setColumnWidth(c, widths[c]);
    variableTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    variableTable->setSelectionMode(QAbstractItemView::SingleSelection);
    variableTable->setEditTriggers(QAbstractItemView::DoubleClicked);
    variableTable->horizontalHeader()->setStretchLastSection(false);
    variableTable->setAlternatingRowColors(true);
    layout->addWidget(variableTable);

    // This layout has no parent until addLayout() below hands it to the page. The buttons get the
    // page as parent at once, and are added in the order of the make() calls.
    auto* buttons = new WrappingRowLayout;
    auto make = [&](const QString& text) {
        auto* b = new QPushButton(text, variableTablePage);
        buttons->addWidget(b);
        return b;
    };
    addButton = make(QStringLiteral("➕ 添加"));
    editButton = make(QStringLiteral("✏️ 编辑"));
    selectButton = make(QStringLiteral("☑️ 选择"));
    selectAllButton = make(QStringLiteral("🗸 全选"));
    deselectAllButton = make(QStringLiteral("🗴 取消全选"));
    deleteButton = make(QStringLiteral("🗑️ 删除"));
    aliasButton = make(QStringLiteral("🏷️ 别名"));
    setValueButton = make(QStringLiteral("📝 设值"));
    selectAllButton->setVisible(false);
    deselectAllButton->setVisible(false);
    layout->addLayout(buttons);
    initStatusBar(layout);
}

void TypedVariableDialog::initStatusBar(QVBoxLayout* layout)
{
    statusPanel = new QWidget(variableTablePage);
    auto* row = new WrappingRowLayout(statusPanel);
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(8);
    // Takes the member pointer by reference, so one call creates a label, stores it in its member
    // and places it next in the row.
    auto label = [&](QLabel*& target) {
        target = new QLabel(statusPanel);
        target->setStyleSheet(QStringLiteral("padding: 0px; margin: 0px;"));
        target->setMaximumHeight(20);
        row->addWidget(target);
    };
    auto bar = [&] { row->addSeparator(new QLabel(QStringLiteral("|"), statusPanel)); };
    label(viewLabel);
    bar();
    label(countLabel);
    if (mode == GlobalMode) {
        bar();
        label(memoryLabel);
    } else {
        // In node mode the label is made but stays hidden and out of the row, so code that sets
        // its text need not ask for the mode.
        memoryLabel = new QLabel(statusPanel);
        memoryLabel->setVisible(false);
    }
    bar();
    label(usageLabel);
    layout->addWidget(statusPanel);
}

void TypedVariableDialog::initTypeSelector(QWidget* parent)
{
    typeSelectorPanel = new QWidget(parent);
    auto* layout = new QVBoxLayout(typeSelectorPanel);
    auto* title = new QLabel(QStringLiteral("变量类型"), typeSelectorPanel);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    layout->addWidget(title);
    typeList = new QListWidget(typeSelectorPanel);
    // The dialog starts as a window; useAsPage() lowers this to the page width.
    typeList->setMinimumWidth(kTypeListWidths.window);
    typeList->setMaximumWidth(250);
    layout->addWidget(typeList);
}

void TypedVariableDialog::initOverviewWidget()
{
    overviewPage = new QWidget(this);
    auto* layout = new QHBoxLayout(overviewPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* splitter = new QSplitter(Qt::Horizontal, overviewPage);
    // Sets typeSelectorPanel, which the next line adds as the left pane. The right pane is added
    // after it, and the stretch factors below count on this order: 0 is the type list, 1 the tree
    // side.
    initTypeSelector(splitter);
    splitter->addWidget(typeSelectorPanel);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(10, 10, 10, 10);
    auto* title = new QLabel(QStringLiteral("📊 变量总表 - 所有已定义的变量"), right);
    title->setWordWrap(true);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    title->setFont(titleFont);
    rightLayout->addWidget(title);
    overviewStatsLabel = new QLabel(right);
    overviewStatsLabel->setWordWrap(true);
    overviewStatsLabel->setStyleSheet(QStringLiteral("background-color: #f0f0f0; padding: 10px; border-radius: 5px;"));
    QFont statsFont = overviewStatsLabel->font();
    statsFont.setPointSize(statsFont.pointSize() + 1);
    overviewStatsLabel->setFont(statsFont);
    rightLayout->addWidget(overviewStatsLabel);

    auto* filters = new WrappingRowLayout;
    overviewScopeCombo = new QComboBox(right);
    overviewScopeCombo->addItems({QStringLiteral("全部"), QStringLiteral("全局"), QStringLiteral("局部")});
    filters->addWidget(captioned(QStringLiteral("作用域:"), overviewScopeCombo));
    overviewUsageCombo = new QComboBox(right);
    overviewUsageCombo->addItems({QStringLiteral("全部"), QStringLiteral("已使用"), QStringLiteral("未使用")});
    filters->addWidget(captioned(QStringLiteral("    状态:"), overviewUsageCombo));
    rightLayout->addLayout(filters);
    auto* listTitle = new QLabel(QStringLiteral("所有变量详细列表（按类型分组，双击变量可编辑）:"), right);
    listTitle->setWordWrap(true);
    listTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    rightLayout->addWidget(listTitle);
    overviewTree = new QTreeWidget(right);
    overviewTree->setHeaderLabels({"类型/变量名", "序号", "别名", "值", "地址", "作用域", "节点", "描述"});
    overviewTree->setAlternatingRowColors(true);
    overviewTree->header()->setStretchLastSection(true);
    overviewTree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    // Seven widths for eight columns: the last one, the description, stretches to fill the rest.
    const int widths[] = {250, 60, 100, 100, 100, 80, 120};
    for (int c = 0; c < 7; ++c)
        overviewTree->setColumnWidth(c, widths[c]);
    rightLayout->addWidget(overviewTree);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* refreshStats = new QPushButton(QStringLiteral("🔄 刷新统计"), right);
    bottom->addWidget(refreshStats);
    rightLayout->addLayout(bottom);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 6);
    layout->addWidget(splitter);

    // These boxes belong to this page alone and are connected here, after they are filled and the
    // tree exists, so building the page does not yet call showOverviewTable().
    connect(overviewScopeCombo, &QComboBox::currentIndexChanged, this, [this] { showOverviewTable(); });
    connect(overviewUsageCombo, &QComboBox::currentIndexChanged, this, [this] { showOverviewTable(); });
    connect(overviewTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { editFromOverview(item); });
    // Goes through the view switch, so the type list is rebuilt together with the tree.
    connect(refreshStats, &QPushButton::clicked, this, &TypedVariableDialog::onShowOverview);
}

void TypedVariableDialog::initAllGlobalVarsWidget()
{
    allVariablesPage = new QWidget(this);
    auto* layout = new QVBoxLayout(allVariablesPage);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* title = new QLabel(QStringLiteral("📋 所有变量 - Modbus映射表"), allVariablesPage);
    title->setWordWrap(true);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 3);
    title->setFont(titleFont);
    layout->addWidget(title);
    auto* subtitle =
        new QLabel(QStringLiteral("显示所有已配置的变量（全局变量 + 局部变量）及其Modbus地址映射"), allVariablesPage);
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("color: #666; margin-bottom: 10px;"));
    layout->addWidget(subtitle);
    allVariablesTable = new QTableWidget(0, 11, allVariablesPage);
    allVariablesTable->setHorizontalHeaderLabels(
        {"类型", "序号", "✓", "名称", "别名", "值", "地址", "Modbus地址", "作用域", "节点", "描述"});
    const int widths[] = {150, 60, 40, 150, 100, 100, 80, 140, 80, 100};
    for (int c = 0; c < 10; ++c)
        allVariablesTable->setColumnWidth(c, widths[c]);
    allVariablesTable->horizontalHeader()->setStretchLastSection(true);
    allVariablesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    allVariablesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    allVariablesTable->setEditTriggers(QAbstractItemView::DoubleClicked);
    allVariablesTable->setAlternatingRowColors(true);
    layout->addWidget(allVariablesTable);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* refreshList = new QPushButton(QStringLiteral("🔄 刷新列表"), allVariablesPage);
    bottom->addWidget(refreshList);
    layout->addLayout(bottom);
    connect(refreshList, &QPushButton::clicked, this, [this] { populateGlobalMixedTable(); });
}

void TypedVariableDialog::setupConnections()
{
    // Must run once: these connections are not unique, so a second run would call each slot twice
    // per signal. An exception is caught and reported here, so the constructor goes on to fill the
    // table.
    try {
        // itemClicked answers to a click alone, so making an entry current in code does not switch
        // the type.
        if (typeList)
            connect(typeList, &QListWidget::itemClicked, this, &TypedVariableDialog::onTypeListItemClicked);
        connect(variableTable, &QTableWidget::itemChanged, this, &TypedVariableDialog::onItemChanged);
        if (allVariablesTable) {
            // The same slot serves both tables, whose columns differ: the alias is column 4 in
            // each, but the description is column 6 in one and 10 in the other. A column number
            // means nothing there without the item's table.
            connect(allVariablesTable, &QTableWidget::itemChanged, this, &TypedVariableDialog::onItemChanged);
            connect(allVariablesTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
                // Alias, value and description open for editing. A cell without an item is passed
                // over.
                if (column == 4 || column == 5 || column == 10)
                    if (QTableWidgetItem* item = allVariablesTable->item(row, column))
                        allVariablesTable->editItem(item);
            });
        }
        connect(variableTable, &QTableWidget::cellDoubleClicked, this, &TypedVariableDialog::onTableCellDoubleClicked);
        connect(variableTable, &QTableWidget::itemSelectionChanged, this,
                &TypedVariableDialog::onTableSelectionChanged);
        connect(variableTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
                &TypedVariableDialog::onTableHeaderSectionClicked);
        connect(addButton, &QPushButton::clicked, this, &TypedVariableDialog::onAddVariable);
        connect(editButton, &QPushButton::clicked, this, &TypedVariableDialog::onEditVariable);
        connect(selectButton, &QPushButton::clicked, this, &TypedVariableDialog::onSelectVariable);
        connect(selectAllButton, &QPushButton::clicked, this, &TypedVariableDialog::onSelectAllVariables);
        connect(deselectAllButton, &QPushButton::clicked, this, &TypedVariableDialog::onDeselectAllVariables);
        connect(deleteButton, &QPushButton::clicked, this, &TypedVariableDialog::onDeleteVariable);
        connect(aliasButton, &QPushButton::clicked, this, &TypedVariableDialog::onSetAlias);
        connect(setValueButton, &QPushButton::clicked, this, &TypedVariableDialog::onSetValue);
        // textChanged and currentIndexChanged also fire when code changes the text or the index,
        // so resetting a filter in code runs its slot just as a user's choice does.
        connect(searchEdit, &QLineEdit::textChanged, this, &TypedVariableDialog::onSearchTextChanged);
        connect(typeFilterCombo, &QComboBox::currentIndexChanged, this, &TypedVariableDialog::onTypeFilterChanged);
        connect(usageFilterCombo, &QComboBox::currentIndexChanged, this, &TypedVariableDialog::onUsageFilterChanged);
        if (scopeFilterCombo)
            connect(scopeFilterCombo, &QComboBox::currentIndexChanged, this,
                    &TypedVariableDialog::onScopeFilterChanged);
        connect(refreshButton, &QPushButton::clicked, this, &TypedVariableDialog::onRefreshCurrentTable);
    } catch (const std::exception& e) {
        spdlog::error("设置信号槽连接时发生异常: {}", e.what());
        dialogs().critical(this, QStringLiteral("错误"),
                           QStringLiteral("设置信号槽连接时发生错误: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        spdlog::error("设置信号槽连接时发生未知异常");
        dialogs().critical(this, QStringLiteral("错误"), QStringLiteral("设置信号槽连接时发生未知错误"));
    }
}

// --- public operations -----------------------------------------------------------

void TypedVariableDialog::setCurrentNode(const QString& nodeId)
{
    // The id is stored first, so that the refill runs with the new node in place. An empty id
    // means no node and brings back the plain title.
    currentNodeId = nodeId;
    populateMixedVariableTable();
    if (mode == GlobalMode)
        setWindowTitle(nodeId.isEmpty() ? QStringLiteral("全局变量管理") : QStringLiteral("全局变量管理 - 节点变量"));
    else
        setWindowTitle(nodeId.isEmpty() ? QStringLiteral("节点变量管理")
                                        : QStringLiteral("节点变量管理 - %1").arg(nodeId));
}

void TypedVariableDialog::setCurrentType(const QString& typeCode)
{
    onTypeChanged(typeCode);
}

void TypedVariableDialog::setRowButtonsEnabled(bool enabled)
{
    // These four act on an existing variable; the add button is switched separately by each view.
    for (QPushButton* b : {editButton, deleteButton, aliasButton, setValueButton})
        if (b)
            b->setEnabled(enabled);
}

void TypedVariableDialog::showTypeListView()
{
    if (mode != GlobalMode || !pageStack)
        return;
    pageStack->setCurrentIndex(0);
    statusPanel->setVisible(true);
    addButton->setEnabled(true);
    // The row buttons are switched off before the refill, as the rows they would act on are about
    // to be replaced.
    setRowButtonsEnabled(false);
    populateMixedVariableTable();
    spdlog::info("切换到全局变量管理视图（混合表格，可编辑）");
}

void TypedVariableDialog::showOverviewView()
{
    if (mode != GlobalMode || !pageStack)
        return;
    pageStack->setCurrentIndex(1);
    // showTypeListView() brings the status panel back and turns adding on again, so going back by
    // setting the page index alone would leave both off.
    statusPanel->setVisible(false);
    addButton->setEnabled(false);
    setRowButtonsEnabled(false);
    populateTypeList();
    showOverviewTable();
    spdlog::info("切换到变量总表视图（带类型栏）");
}

void TypedVariableDialog::showAllGlobalVariablesView()
{
    if (mode != GlobalMode || !pageStack)
        return;
    pageStack->setCurrentIndex(2);
    statusPanel->setVisible(false);
    addButton->setEnabled(false);
    setRowButtonsEnabled(false);
    populateGlobalMixedTable();
    spdlog::info("切换到全局混合变量视图");
}

void TypedVariableDialog::onShowOverview()
{
    // In node mode only the label changes. In global mode the label is set while its panel is
    // hidden and after the refills, so this text stands over anything they put there.
    if (mode == GlobalMode)
        showOverviewView();
    if (viewLabel)
        viewLabel->setText(QStringLiteral("当前视图: 📊 变量总表（所有已定义的变量）"));
}

void TypedVariableDialog::onTypeListItemClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    // The item's user data is a type code or the marker of the overview entry. An entry without
    // data does nothing when clicked.
    const QString data = item->data(Qt::UserRole).toString();
    if (data == QLatin1String("__OVERVIEW__"))
        onShowOverview();
    else if (!data.isEmpty())
        onTypeChanged(data);
}

void TypedVariableDialog::onRefreshCurrentTable()
{
    // Only the mixed table is asked to refill, whereas onRefresh() goes through the type list as
    // well.
    populateMixedVariableTable();
}

void TypedVariableDialog::onRefresh()
{
    populateTypeList();
    populateVariableTable(currentTypeCode);
    // The statistics come last, so that they are taken after the refill.
    updateStatistics();
}
