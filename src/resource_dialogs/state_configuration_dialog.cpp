/*
 * Edits a working copy of one device's state configuration, m_config. Adding, editing, removing,
 * moving and loading a preset change m_config first and then call updateStateTable, which rebuilds
 * the table and the default box from it, so row numbers equal indexes in m_config.states. Adding
 * and editing go through askState, which runs the state dialog and checks the name before anything
 * is stored. Messages and the nested dialog go through m_dialogs. Changes reach m_config at once
 * and are not undone on cancel, so a caller must check the dialog's result before reading the
 * configuration.
 */
#include "resource_dialogs/state_configuration_dialog.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "resource_dialogs/state_config_rules.h"
#include "resource_dialogs/state_definition_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

// First item of both the preset box and the default box. It is recognised by comparing its text,
// so both places must use this constant.
const QString kNone = QStringLiteral("(无)");

// One configuration type with its label for either device type. The type itself travels as item
// data, so a label can change without affecting any lookup.
struct TypeItem {
    StateConfigType type;
    const char* sensorText;
    const char* actuatorText;
};

const TypeItem kTypeItems[] = {
    {DISCRETE, "离散状态（DI开关量）", "离散输出（DO开关量）"},
    {ANALOG_COMPARE, "模拟量比较（AI传感器）", "模拟输出（AO/PWM）"},
    {CUSTOM, "自定义", "自定义"},
};

// Comma-separated names as std::string, the form the log calls take.
std::string joined(const QStringList& names)
{
    return names.join(QStringLiteral(",")).toStdString();
}

} // namespace

// setupUI reads m_type and m_config.type for labels, columns and presets, so both are initialised
// before it runs. DISCRETE agrees with the first type item, which the box selects by itself when
// it is filled.
StateConfigDialog::StateConfigDialog(DeviceType type, const QString& deviceName, QWidget* parent)
    : QDialog(parent), m_type(type), m_deviceName(deviceName), m_config(DISCRETE)
{
    setupUI();
    setWindowTitle(QStringLiteral("%1状态配置").arg(deviceName));
    window_size::resizeWithinScreen(this, {700, 500});
}

StateConfigDialog::~StateConfigDialog() = default;

// A null pointer is ignored and the dialogs already held stay in use.
void StateConfigDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    if (dialogs)
        m_dialogs.set(std::move(dialogs));
}

void StateConfigDialog::setupUI()
{
    const bool actuator = m_type == Actuator;
    auto* layout = new QVBoxLayout(this);

    m_enableCheck = new QCheckBox(QStringLiteral("启用状态配置"), this);
    layout->addWidget(m_enableCheck);

    m_configGroup = new QGroupBox(QStringLiteral("状态配置"), this);
    // Matches the unticked box above; ticking it or calling setStateConfig enables the group.
    m_configGroup->setEnabled(false);
    auto* groupLayout = new QVBoxLayout(m_configGroup);

    auto* typeRow = new QHBoxLayout;
    m_typeCombo = new QComboBox(m_configGroup);
    m_typeCombo->setObjectName(QStringLiteral("configType"));
    // The type is stored as an int because setStateConfig searches for it with findData as an int.
    for (const TypeItem& item : kTypeItems)
        m_typeCombo->addItem(QString::fromUtf8(actuator ? item.actuatorText : item.sensorText),
                             static_cast<int>(item.type));
    m_typeCombo->setToolTip(
        actuator ? QStringLiteral("离散输出：用于开关量控制（如继电器、指示灯）\n模拟输出：用于模拟量控制（如变频器、伺服）")
                 : QStringLiteral("离散状态：用于开关量传感器（如接近开关）\n模拟量比较：用于模拟量传感器（如温度、压力）"));
    m_presetCombo = new QComboBox(m_configGroup);
    m_presetCombo->setObjectName(QStringLiteral("preset"));
    m_loadPresetButton = new QPushButton(QStringLiteral("加载预设"), m_configGroup);
    typeRow->addWidget(new QLabel(QStringLiteral("配置类型:"), m_configGroup));
    typeRow->addWidget(m_typeCombo);
    typeRow->addSpacing(20);
    typeRow->addWidget(new QLabel(QStringLiteral("预设配置:"), m_configGroup));
    typeRow->addWidget(m_presetCombo);
    typeRow->addWidget(m_loadPresetButton);
    typeRow->addStretch();
    groupLayout->addLayout(typeRow);

    // Six columns for an actuator, seven for a sensor. loadStateToTable appends its cells in
    // exactly this order, so a column added here must be added there too.
    const QStringList headers =
        actuator ? QStringList{QStringLiteral("状态名称"), QStringLiteral("输出值"), QStringLiteral("描述"),
                               QStringLiteral("颜色"), QStringLiteral("启用"), QStringLiteral("互斥")}
                 : QStringList{QStringLiteral("状态名称"), QStringLiteral("条件"), QStringLiteral("值/范围"),
                               QStringLiteral("优先级"), QStringLiteral("颜色"), QStringLiteral("启用"),
                               QStringLiteral("互斥")};
    m_stateTable = new QTableWidget(0, static_cast<int>(headers.size()), m_configGroup);
    m_stateTable->setObjectName(QStringLiteral("states"));
    m_stateTable->setHorizontalHeaderLabels(headers);
    // The table is always rebuilt from the configuration; text typed into a
    // cell would never be read back, so cells are not editable in place.
    m_stateTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The slots work on one current row, so whole rows are selected, one at a time.
    m_stateTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_stateTable->setSelectionMode(QAbstractItemView::SingleSelection);
    QHeaderView* header = m_stateTable->horizontalHeader();
    header->setStretchLastSection(false);
    for (int column = 0; column < headers.size(); ++column)
        header->setSectionResizeMode(column, QHeaderView::Interactive);
    // These calls override the interactive mode set in the loop. Column 2 is the free-text
    // description for an actuator, which may stretch, but the short value or range for a sensor.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, actuator ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    header->setSectionResizeMode(static_cast<int>(headers.size()) - 1, QHeaderView::ResizeToContents);
    groupLayout->addWidget(m_stateTable);

    auto* editRow = new QHBoxLayout;
    m_addButton = new QPushButton(QStringLiteral("添加状态"), m_configGroup);
    m_editButton = new QPushButton(QStringLiteral("编辑状态"), m_configGroup);
    m_removeButton = new QPushButton(QStringLiteral("删除状态"), m_configGroup);
    m_upButton = new QPushButton(QStringLiteral("上移"), m_configGroup);
    m_downButton = new QPushButton(QStringLiteral("下移"), m_configGroup);
    editRow->addWidget(m_addButton);
    editRow->addWidget(m_editButton);
    editRow->addWidget(m_removeButton);
    editRow->addSpacing(20);
    editRow->addWidget(m_upButton);
    editRow->addWidget(m_downButton);
    editRow->addStretch();
    groupLayout->addLayout(editRow);

    auto* defaultRow = new QHBoxLayout;
    m_defaultCombo = new QComboBox(m_configGroup);
    m_defaultCombo->setObjectName(QStringLiteral("defaultState"));
    m_defaultCombo->addItem(kNone, QString());
    defaultRow->addWidget(new QLabel(QStringLiteral("默认状态:"), m_configGroup));
    defaultRow->addWidget(m_defaultCombo);
    defaultRow->addStretch();
    groupLayout->addLayout(defaultRow);

    layout->addWidget(m_configGroup);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    // Connected after the boxes are filled, because adding the first item to an empty box already
    // changes its current index. The two calls at the end then bring the preset list and the
    // buttons to their starting state.
    connect(m_enableCheck, &QCheckBox::stateChanged, this, &StateConfigDialog::onEnableStateConfigChanged);
    connect(m_typeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &StateConfigDialog::onConfigTypeChanged);
    connect(m_loadPresetButton, &QPushButton::clicked, this, &StateConfigDialog::onLoadPreset);
    connect(m_stateTable, &QTableWidget::itemSelectionChanged, this, &StateConfigDialog::onStateSelectionChanged);
    connect(m_stateTable, &QTableWidget::cellDoubleClicked, this, [this](int, int) { onEditState(); });
    connect(m_addButton, &QPushButton::clicked, this, &StateConfigDialog::onAddState);
    connect(m_editButton, &QPushButton::clicked, this, &StateConfigDialog::onEditState);
    connect(m_removeButton, &QPushButton::clicked, this, &StateConfigDialog::onRemoveState);
    connect(m_upButton, &QPushButton::clicked, this, &StateConfigDialog::onMoveUpState);
    connect(m_downButton, &QPushButton::clicked, this, &StateConfigDialog::onMoveDownState);
    connect(m_defaultCombo, &QComboBox::currentTextChanged, this, &StateConfigDialog::onDefaultStateChanged);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    updatePresetCombo();
    onStateSelectionChanged();
}

// Copies the configuration and switches the feature on. A changed type index runs
// onConfigTypeChanged, which writes the same type back into m_config and refreshes the presets. If
// the index does not change, the preset list already belongs to that type.
void StateConfigDialog::setStateConfig(const StateConfig& config)
{
    m_config = config;
    m_enableCheck->setChecked(true);
    m_configGroup->setEnabled(true);
    const int typeIndex = m_typeCombo->findData(static_cast<int>(config.type));
    if (typeIndex >= 0)
        m_typeCombo->setCurrentIndex(typeIndex);
    updateStateTable();
}

// Returns the working copy whether or not the box is ticked; isStateConfigEnabled tells separately
// if the device is to use it.
StateConfig StateConfigDialog::getStateConfig() const
{
    return m_config;
}

bool StateConfigDialog::isStateConfigEnabled() const
{
    return m_enableCheck->isChecked();
}

QString StateConfigDialog::getConditionDisplayName(StateCondition condition) const
{
    return staterules::conditionDisplayName(static_cast<int>(condition));
}

// Unticking greys the group out but leaves m_config alone, so ticking again brings back the same
// states.
void StateConfigDialog::onEnableStateConfigChanged(int checkState)
{
    m_configGroup->setEnabled(checkState == Qt::Checked);
}

// Existing states are kept when the type changes. The new type decides which presets are offered
// and which value field askState's dialog shows next.
void StateConfigDialog::onConfigTypeChanged(int index)
{
    m_config.type = static_cast<StateConfigType>(m_typeCombo->itemData(index).toInt());
    updatePresetCombo();
}

void StateConfigDialog::updatePresetCombo()
{
    m_presetCombo->clear();
    m_presetCombo->addItem(kNone);
    // The cast relies on DeviceType and staterules::DeviceKind sharing their numbers: Sensor 0,
    // Actuator 1.
    m_presetCombo->addItems(staterules::presetItems(static_cast<staterules::DeviceKind>(m_type), m_config.type));
}

// Replaces the whole working copy, states and default state included, instead of adding to it.
void StateConfigDialog::onLoadPreset()
{
    const QString text = m_presetCombo->currentText();
    if (text.isEmpty() || text == kNone)
        return;
    const StateConfig preset = staterules::loadPreset(static_cast<staterules::DeviceKind>(m_type), text);
    // A configuration without states means that no preset matched; the current one is then kept.
    if (preset.getStateCount() == 0) {
        m_dialogs.get().warning(this, QStringLiteral("加载失败"), QStringLiteral("无法加载预设配置: %1").arg(text));
        return;
    }
    m_config = preset;
    updateStateTable();
    m_dialogs.get().information(this, QStringLiteral("加载成功"), QStringLiteral("已加载预设配置: %1").arg(text));
}

// Rebuilds the table and the default box from m_config. Since rows are deleted and recreated, the
// selection is lost, and callers that want to keep one select the row again afterwards.
void StateConfigDialog::updateStateTable()
{
    m_stateTable->setRowCount(0);
    // Clearing and refilling the box emits currentTextChanged. Without this flag
    // onDefaultStateChanged would see "(无)" as the new choice and wipe m_config.defaultState
    // before it is read below.
    m_rebuildingDefaultBox = true;
    m_defaultCombo->clear();
    m_defaultCombo->addItem(kNone, QString());
    for (const StateDefinition& state : m_config.states)
        m_defaultCombo->addItem(state.name, state.name);

    for (int row = 0; row < m_config.states.size(); ++row) {
        m_stateTable->insertRow(row);
        loadStateToTable(row, m_config.states.at(row));
    }

    // A default that names no existing state, for example one that has just been renamed, is
    // dropped from m_config as well, so the box and the configuration agree.
    if (!m_config.defaultState.isEmpty() && m_config.hasState(m_config.defaultState)) {
        m_defaultCombo->setCurrentIndex(m_defaultCombo->findText(m_config.defaultState));
    } else {
        m_defaultCombo->setCurrentIndex(0);
        m_config.defaultState.clear();
    }
    m_rebuildingDefaultBox = false;
    // Called directly because the number of rows affects the move buttons even when no selection
    // signal arrives.
    onStateSelectionChanged();
}

// Fills one row in the column order of the headers in setupUI. The name must stay in column 0,
// where editing and removing read it back to find the state.
void StateConfigDialog::loadStateToTable(int row, const StateDefinition& state)
{
    auto* colorCell = new QTableWidgetItem(QString());
    colorCell->setBackground(staterules::colorBrush(state.color));
    QList<QTableWidgetItem*> cells;
    cells << new QTableWidgetItem(state.name);
    if (m_type == Actuator) {
        cells << new QTableWidgetItem(staterules::valueText(state.value)) << new QTableWidgetItem(state.description);
    } else {
        cells << new QTableWidgetItem(getConditionDisplayName(state.condition))
              << new QTableWidgetItem(staterules::valueOrRangeText(state, staterules::RangeStyle::Table))
              << new QTableWidgetItem(QString::number(state.priority));
    }
    cells << colorCell << new QTableWidgetItem(state.enabled ? QStringLiteral("是") : QStringLiteral("否"))
          << new QTableWidgetItem(state.mutexWith.join(QStringLiteral(",")));
    // setItem hands the cell to the table, which deletes it on the next rebuild.
    for (int column = 0; column < cells.size(); ++column)
        m_stateTable->setItem(row, column, cells.at(column));
}

// Ignores changes caused by the rebuild; a user's choice of "(无)" is stored as an empty name.
void StateConfigDialog::onDefaultStateChanged(const QString& text)
{
    if (m_rebuildingDefaultBox)
        return;
    m_config.setDefaultState(text == kNone ? QString() : text);
}

// With three rows, row 0 allows moving down but not up, row 2 up but not down, and without a
// current row (-1) the four buttons are off.
void StateConfigDialog::onStateSelectionChanged()
{
    const int row = m_stateTable->currentRow();
    const int rows = m_stateTable->rowCount();
    m_editButton->setEnabled(row >= 0);
    m_removeButton->setEnabled(row >= 0);
    m_upButton->setEnabled(row > 0);
    m_downButton->setEnabled(row >= 0 && row < rows - 1);
}

// Shared by adding and editing: current is null for a new state, and keptName is the name the
// edited state has now, or empty. result is written before the name is checked, so callers must
// ignore it when false is returned.
bool StateConfigDialog::askState(const QStringList& otherNames, const StateDefinition* current,
                                 const QString& keptName, StateDefinition* result)
{
    StateDefinitionDialog dialog(m_config.type,
                                 m_type == Actuator ? StateDefinitionDialog::Actuator : StateDefinitionDialog::Sensor,
                                 this);
    // Hands over the same dialogs object, so the colour chooser of the nested dialog uses it too.
    dialog.setUserDialogs(m_dialogs.shared());
    // Must precede setStateDefinition, which ticks exclusions in the list that this call builds.
    dialog.setAvailableStateNames(otherNames);
    if (current)
        dialog.setStateDefinition(*current);
    if (m_dialogs.get().exec(dialog) != QDialog::Accepted)
        return false;
    *result = dialog.getStateDefinition();
    // The whole configuration is needed to judge a name, so this happens here and not in the state
    // dialog. A rejected name ends the action, and the entered data is discarded.
    const QString problem = m_config.nameProblem(result->name, keptName);
    if (!problem.isEmpty()) {
        m_dialogs.get().warning(this, QStringLiteral("输入错误"), problem);
        return false;
    }
    return true;
}

void StateConfigDialog::onAddState()
{
    StateDefinition added;
    // A new state may exclude any existing one, so the full list of names is offered.
    if (!askState(m_config.getStateNames(), nullptr, QString(), &added))
        return;
    m_config.addStateWithExclusions(added);
    updateStateTable();
    spdlog::info("添加状态: {} (互斥: {})", added.name.toStdString(), joined(added.mutexWith));
}

// Also runs on a double click in the table. The state is found by its old name, which must be read
// before the rebuild deletes the cells.
void StateConfigDialog::onEditState()
{
    const int row = m_stateTable->currentRow();
    if (row < 0)
        return;
    const QString oldName = m_stateTable->item(row, 0)->text();
    // A copy, so the pointer given to askState does not depend on m_config's list.
    const StateDefinition current = m_config.getState(oldName);
    QStringList others = m_config.getStateNames();
    // The state itself is left out, so it cannot be marked as excluding itself.
    others.removeAll(oldName);

    StateDefinition edited;
    if (!askState(others, &current, oldName, &edited))
        return;
    m_config.replaceState(oldName, edited);
    updateStateTable();
    // The rebuild dropped the selection; selecting the row again also re-enables the buttons.
    m_stateTable->selectRow(row);
    spdlog::info("编辑状态: {} -> {} (互斥: {})", oldName.toStdString(), edited.name.toStdString(),
                 joined(edited.mutexWith));
}

void StateConfigDialog::onRemoveState()
{
    const int row = m_stateTable->currentRow();
    if (row < 0)
        return;
    // Copied out of the cell, because the name is still needed for the log after the rebuild has
    // deleted the item.
    const QString name = m_stateTable->item(row, 0)->text();
    const QMessageBox::StandardButton answer =
        m_dialogs.get().question(this, QStringLiteral("确认删除"), QStringLiteral("确定要删除状态 '%1' 吗?").arg(name),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    // The state's exclusion relations are cleared first, while it is still part of the
    // configuration.
    m_config.clearMutexRelationsForState(name);
    m_config.removeState(name);
    updateStateTable();
    spdlog::info("删除状态: {}", name.toStdString());
}

void StateConfigDialog::onMoveUpState()
{
    moveCurrentState(-1);
}

void StateConfigDialog::onMoveDownState()
{
    moveCurrentState(+1);
}

// Swapping rows in the widget alone would be lost on the next rebuild, so the move is made in
// m_config. Row 2 with offset -1 asks for a move from 2 to 1, and row 1 is then selected, so
// repeated clicks keep moving the same state.
void StateConfigDialog::moveCurrentState(int offset)
{
    const int row = m_stateTable->currentRow();
    // The target is not range-checked here; when moveState refuses, the table and the selection
    // stay as they are.
    if (!m_config.moveState(row, row + offset))
        return;
    updateStateTable();
    m_stateTable->selectRow(row + offset);
}
