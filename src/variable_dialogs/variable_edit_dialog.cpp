/*
 * Builds the form for one variable and moves data between its widgets and a VariableEntry. setupUi
 * creates the widgets and wires their signals; after that the type list drives the info labels,
 * and the two scope boxes drive m_isGlobal and the node row. Values leave by two routes:
 * getVariableData packs the widgets into a new entry, while Apply sends three fields to the store
 * through VariableOperations::update. OK and Apply both pass through validateInput first.
 * setVariable has to be called before Apply can write anything.
 */
#include "variable_dialogs/variable_edit_dialog.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "variable_dialogs/variable_operations.h"
#include "variable_dialogs/variable_ref.h"
#include "variable_dialogs/variable_table_model.h"
#include "variables/typed_variable_manager.h"
#include "variables/variable_entry.h"
#include "variables/variable_type_codes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Puts a caption and its value label side by side and returns the value label, so that its text
// can be changed later. A pair takes up `column` and `column + 1`, which is why two pairs in one
// row start at columns 0 and 2.
QLabel* addPair(QGridLayout* grid, int row, int column, const QString& caption, const QString& value)
{
    grid->addWidget(new QLabel(caption), row, column);
    auto* label = new QLabel(value);
    grid->addWidget(label, row, column + 1);
    return label;
}

}  // namespace

// m_mode is set in the initializer list because setupUi reads it to decide whether the Apply
// button is shown.
VariableEditDialog::VariableEditDialog(Mode mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setWindowTitle(mode == CreateMode ? QStringLiteral("创建新变量") : QStringLiteral("编辑变量"));
    // Without this hint Windows gives the dialog a normal sizing border instead of the thin fixed
    // one.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setSizeGripEnabled(true);
    window_size::setMinimumWithinScreen(this, {420, 360});
    window_size::resizeWithinScreen(this, {600, 500});
    setupUi();
}

// Sets the dialogs through which validateInput shows its warnings and Apply its confirmation.
void VariableEditDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    m_dialogs.set(std::move(dialogs));
}

// Creates the groups from top to bottom and connects the signals last. The order matters:
// onTypeChanged writes to m_addressSizeLabel, which is created well after the type list, so a
// connection made earlier could reach a label that is still null. Widgets made here without a
// parent are adopted by the layout that takes them in.
void VariableEditDialog::setupUi()
{
    auto* layout = new QVBoxLayout(this);

    auto* basic = new QGroupBox(QStringLiteral("基本信息"));
    auto* form = new QFormLayout(basic);
    m_nameEdit = new QLineEdit;
    m_nameEdit->setReadOnly(true);
    // Nobody can type a name in either mode. The text comes from loadVariableData or from code
    // using nameEdit(), so a newly created variable normally returns an empty name.
    m_nameEdit->setEnabled(false);
    m_nameEdit->setPlaceholderText(QStringLiteral("变量名由系统自动生成..."));
    m_aliasEdit = new QLineEdit;
    m_aliasEdit->setPlaceholderText(QStringLiteral("输入别名（可选）..."));
    m_descriptionEdit = new QTextEdit;
    m_descriptionEdit->setPlaceholderText(QStringLiteral("输入描述（可选）..."));
    m_descriptionEdit->setMaximumHeight(60);
    form->addRow(QStringLiteral("变量名:"), m_nameEdit);
    form->addRow(QStringLiteral("别名:"), m_aliasEdit);
    form->addRow(QStringLiteral("描述:"), m_descriptionEdit);
    layout->addWidget(basic);

    auto* typeGroup = new QGroupBox(QStringLiteral("类型选择"));
    auto* typeLayout = new QVBoxLayout(typeGroup);
    m_typeCombo = new QComboBox;
    // Filling the list makes its first code current, but nothing is connected yet, so no handler
    // runs. The updateTypeInfo call at the end of setupUi fills the labels for that first code.
    m_typeCombo->addItems(VariableTypeCodes::getAllCodes());
    typeLayout->addWidget(m_typeCombo);
    auto* typeGrid = new QGridLayout;
    m_typeInfo[0] = addPair(typeGrid, 0, 0, QStringLiteral("代码:"), QStringLiteral("--"));
    m_typeInfo[1] = addPair(typeGrid, 0, 2, QStringLiteral("名称:"), QStringLiteral("--"));
    m_typeInfo[2] = addPair(typeGrid, 1, 0, QStringLiteral("大小:"), QStringLiteral("--"));
    m_typeInfo[3] = addPair(typeGrid, 1, 2, QStringLiteral("范围:"), QStringLiteral("--"));
    // The grid was filled before it belonged to a widget; adding it here gives its labels their
    // parent.
    typeLayout->addLayout(typeGrid);
    layout->addWidget(typeGroup);

    auto* scopeGroup = new QGroupBox(QStringLiteral("作用域"));
    auto* scopeLayout = new QVBoxLayout(scopeGroup);
    m_globalCheck = new QCheckBox(QStringLiteral("全局变量"));
    m_globalCheck->setChecked(true);
    m_localCheck = new QCheckBox(QStringLiteral("局部变量"));
    m_nodeRow = new QWidget;
    auto* nodeLayout = new QHBoxLayout(m_nodeRow);
    nodeLayout->setContentsMargins(20, 0, 0, 0);
    nodeLayout->addWidget(new QLabel(QStringLiteral("节点ID:")));
    m_nodeCombo = new QComboBox;
    // Editable, so a node ID can be typed or set even when it is not among the list's items.
    m_nodeCombo->setEditable(true);
    nodeLayout->addWidget(m_nodeCombo);
    // Hidden to match the starting scope: the global box is checked and m_isGlobal starts as true.
    m_nodeRow->setVisible(false);
    scopeLayout->addWidget(m_globalCheck);
    scopeLayout->addWidget(m_localCheck);
    scopeLayout->addWidget(m_nodeRow);
    layout->addWidget(scopeGroup);

    auto* valueGroup = new QGroupBox(QStringLiteral("初始值"));
    auto* valueLayout = new QVBoxLayout(valueGroup);
    m_valueEdit = new QLineEdit;
    valueLayout->addWidget(m_valueEdit);
    layout->addWidget(valueGroup);

    auto* addressGroup = new QGroupBox(QStringLiteral("地址信息"));
    auto* addressGrid = new QGridLayout(addressGroup);
    m_addressLabel = addPair(addressGrid, 0, 0, QStringLiteral("地址:"), QStringLiteral("自动分配"));
    m_addressSizeLabel = addPair(addressGrid, 0, 2, QStringLiteral("大小:"), QStringLiteral("--"));
    addPair(addressGrid, 1, 0, QStringLiteral("方向:"), QStringLiteral("向上"));
    addPair(addressGrid, 1, 2, QStringLiteral("类型:"), QStringLiteral("自动"));
    layout->addWidget(addressGroup);

    auto* optionsGroup = new QGroupBox(QStringLiteral("选项"));
    auto* optionsLayout = new QHBoxLayout(optionsGroup);
    m_readOnlyCheck = new QCheckBox(QStringLiteral("只读"));
    m_visibleCheck = new QCheckBox(QStringLiteral("可见"));
    m_visibleCheck->setChecked(true);
    m_monitorCheck = new QCheckBox(QStringLiteral("监控"));
    optionsLayout->addWidget(m_readOnlyCheck);
    optionsLayout->addWidget(m_visibleCheck);
    optionsLayout->addWidget(m_monitorCheck);
    optionsLayout->addStretch();
    layout->addWidget(optionsGroup);

    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    m_applyButton = new QPushButton(QStringLiteral("应用"));
    // Apply needs an existing variable to write to, so create mode hides it.
    m_applyButton->setVisible(m_mode == EditMode);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_applyButton);
    layout->addLayout(buttons);

    // accept is overridden, so OK runs the validation before the dialog can close.
    connect(ok, &QPushButton::clicked, this, &VariableEditDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &VariableEditDialog::reject);
    connect(m_applyButton, &QPushButton::clicked, this, &VariableEditDialog::onApplyClicked);
    connect(m_typeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &VariableEditDialog::onTypeChanged);
    // The two boxes act as an exclusive pair. Checking one unchecks the other, which emits
    // toggled(false) there; the early return ends the chain. Without it, each handler would go on
    // to change the box that started it. Unchecking a box by hand therefore leaves m_isGlobal and
    // the node row as they were.
    connect(m_globalCheck, &QCheckBox::toggled, this, [this](bool checked) {
        if (!checked)
            return;
        m_localCheck->setChecked(false);
        m_nodeRow->setVisible(false);
        m_isGlobal = true;
    });
    connect(m_localCheck, &QCheckBox::toggled, this, [this](bool checked) {
        if (!checked)
            return;
        m_globalCheck->setChecked(false);
        m_nodeRow->setVisible(true);
        m_isGlobal = false;
    });
    updateTypeInfo();
}

// Keeps the pointer without taking ownership. The entry has to stay valid for as long as Apply may
// be clicked, because onApplyClicked reads it again to build its reference.
void VariableEditDialog::setVariable(VariableEntry* variable)
{
    m_variable = variable;
    loadVariableData();
}

void VariableEditDialog::loadVariableData()
{
    // A null variable leaves the form as it is, and Apply then does nothing.
    if (!m_variable)
        return;
    m_nameEdit->setText(m_variable->name);
    m_aliasEdit->setText(m_variable->alias);
    m_descriptionEdit->setPlainText(m_variable->description);
    // findText returns -1 for a code that is not in the list, and the current selection then
    // stays.
    const int type = m_typeCombo->findText(m_variable->typeCode, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (type >= 0)
        m_typeCombo->setCurrentIndex(type);
    // Type, scope and node are shown but locked, since Apply writes back alias, description and
    // value alone. Disabling stops the user, not code: setting the index or a box still emits its
    // signal and runs the handlers.
    m_typeCombo->setEnabled(false);
    (m_variable->isGlobal ? m_globalCheck : m_localCheck)->setChecked(true);
    m_globalCheck->setEnabled(false);
    m_localCheck->setEnabled(false);
    if (!m_variable->isGlobal) {
        m_nodeCombo->setEditText(m_variable->nodeId);
        m_nodeCombo->setEnabled(false);
    }
    m_valueEdit->setText(m_variable->value.toString());
    m_addressLabel->setText(VariableTableModel::formatAddress(m_variable->address));
}

// Builds a fresh entry from the widgets; fields not assigned here, such as the index, keep the
// defaults of VariableEntry. The value is the text as typed, with no conversion to the chosen
// type.
VariableEntry VariableEditDialog::getVariableData() const
{
    VariableEntry entry;
    entry.name = m_nameEdit->text();
    entry.alias = m_aliasEdit->text();
    entry.description = m_descriptionEdit->toPlainText();
    entry.typeCode = m_typeCombo->currentText();
    entry.isGlobal = m_isGlobal;
    // The node list may still hold text from an earlier local choice while its row is hidden, so a
    // global entry gets an empty node instead.
    entry.nodeId = m_isGlobal ? QString() : m_nodeCombo->currentText();
    entry.value = m_valueEdit->text();
    return entry;
}

void VariableEditDialog::setDefaultScope(bool isGlobal, const QString& nodeId)
{
    // toggled is emitted only when a box changes state, so the flag is set directly and is right
    // even if the box was already checked.
    m_isGlobal = isGlobal;
    (isGlobal ? m_globalCheck : m_localCheck)->setChecked(true);
    // An empty node ID leaves the node field untouched.
    if (!isGlobal && !nodeId.isEmpty())
        m_nodeCombo->setEditText(nodeId);
}

void VariableEditDialog::setDefaultType(const QString& typeCode)
{
    // A code that matches no item exactly, including its case, keeps the current selection.
    const int type = m_typeCombo->findText(typeCode, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (type >= 0)
        m_typeCombo->setCurrentIndex(type);
}

// When validation fails the base accept is not called, so the dialog stays open with its contents
// for correction.
void VariableEditDialog::accept()
{
    if (validateInput())
        QDialog::accept();
}

// A new variable's name is chosen by the system when it is stored, so only
// an edited variable must bring one.
bool VariableEditDialog::validateInput()
{
    if (m_mode == EditMode && m_nameEdit->text().trimmed().isEmpty()) {
        dialogs().warning(this, QStringLiteral("输入错误"), QStringLiteral("变量名不能为空"));
        return false;
    }
    // Whitespace counts as empty: a node ID of three spaces is rejected. The text itself is not
    // trimmed here, so getVariableData returns it with any surrounding spaces.
    if (!m_isGlobal && m_nodeCombo->currentText().trimmed().isEmpty()) {
        dialogs().warning(this, QStringLiteral("输入错误"), QStringLiteral("局部变量必须指定节点ID"));
        return false;
    }
    return true;
}

// Runs on each change of the list's index, whether by the user, setDefaultType or
// loadVariableData. The index is ignored because the helpers read the current code from the list.
void VariableEditDialog::onTypeChanged(int)
{
    updateTypeInfo();
    updateValueEditor();
    updateAddressInfo();
}

void VariableEditDialog::updateTypeInfo()
{
    const VariableTypeCodes::TypeInfo info = VariableTypeCodes::getTypeInfoByCode(m_typeCombo->currentText());
    m_typeInfo[0]->setText(info.code);
    m_typeInfo[1]->setText(info.name);
    // A type of size 2 is shown as "2 字节".
    m_typeInfo[2]->setText(QStringLiteral("%1 字节").arg(info.size));
    m_typeInfo[3]->setText(info.description);
}

// Every type's initial value is entered as text.
void VariableEditDialog::updateValueEditor() {}

void VariableEditDialog::updateAddressInfo()
{
    const VariableTypeCodes::TypeInfo info = VariableTypeCodes::getTypeInfoByCode(m_typeCombo->currentText());
    m_addressSizeLabel->setText(QStringLiteral("%1 字节").arg(info.size));
}

// Validation comes first, so its warning appears even when no variable was set. The dialog stays
// open afterwards.
void VariableEditDialog::onApplyClicked()
{
    if (!validateInput() || !m_variable)
        return;
    // The texts are read before the update, so the callback only has to assign them to the entry
    // the store hands over.
    const QString alias = m_aliasEdit->text();
    const QString description = m_descriptionEdit->toPlainText();
    const QString value = m_valueEdit->text();
    // Through the store, which tells the project when the entry changed.
    VariableOperations::update(*TypedVariableManager::getInstance(), VariableRef::of(*m_variable),
                               [&](VariableEntry& entry) {
                                   entry.alias = alias;
                                   entry.description = description;
                                   entry.value = value;
                               });
    dialogs().information(this, QStringLiteral("提示"), QStringLiteral("更改已应用"));
}

// Changes the flag and the node row together, so that validateInput asks for a node ID exactly
// when the row is meant to be shown.
void VariableEditDialog::onScopeChanged(bool isGlobal)
{
    m_isGlobal = isGlobal;
    m_nodeRow->setVisible(!isGlobal);
}

void VariableEditDialog::onNodeChanged(const QString& nodeId)
{
    m_nodeId = nodeId;
}
