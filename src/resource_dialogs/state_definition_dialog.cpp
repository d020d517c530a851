/*
 * Lets the user define one state in a form whose fields depend on m_type and m_mode. setupUI
 * builds the form once; the condition, range and priority fields are created for a sensor but not
 * for an actuator, which is why other methods test those pointers. updateValueInputs chooses the
 * visible value editor, and getStateDefinition reads a value by the same type tests.
 * setAvailableStateNames has to be called before setStateDefinition, because exclusions are ticked
 * in the existing list. The chosen colour lives as text in m_color; the button just displays it.
 */
#include "resource_dialogs/state_definition_dialog.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Pairs a label with its condition. The condition is stored as item data, so the order of the list
// below affects the box and nothing else.
struct ConditionItem {
    const char* text;
    StateCondition condition;
};

const ConditionItem kConditionItems[] = {
    {"等于 (=)", EQUAL},       {"不等于 (≠)", NOT_EQUAL}, {"大于 (>)", GREATER},    {"大于等于 (≥)", GREATER_EQUAL},
    {"小于 (<)", LESS},        {"小于等于 (≤)", LESS_EQUAL}, {"在范围内", IN_RANGE}, {"在范围外", OUT_OF_RANGE},
};

// Common settings for the value and both range bounds. Qt's default range of 0 to 99.99 would clip
// negative and large values. With these limits 1000000 is clipped to 999999, and 0.12345 is
// rounded to 0.123.
QDoubleSpinBox* numberField(int minimumWidth, QWidget* parent)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setRange(-999999, 999999);
    field->setDecimals(3);
    field->setMinimumWidth(minimumWidth);
    return field;
}

// Passing the group to the layout's constructor installs the form in it, so callers just add rows.
QFormLayout* formOf(QGroupBox* group)
{
    auto* form = new QFormLayout(group);
    form->setSpacing(10);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    return form;
}

// Zero margins keep a composite row aligned with the plain fields of the form.
QHBoxLayout* rowLayout(QWidget* row, int spacing)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// setupUI reads m_type and m_mode, so they are initialised first, and the size is worked out last
// because sizeHint needs the finished form.
StateDefinitionDialog::StateDefinitionDialog(StateConfigType type, DeviceMode mode, QWidget* parent)
    : QDialog(parent), m_type(type), m_mode(mode)
{
    setupUI();
    setWindowTitle(mode == Actuator ? QStringLiteral("执行器状态定义") : QStringLiteral("传感器状态定义"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    window_size::setMinimumWithinScreen(this, {360, 300});
    setSizeGripEnabled(true);
    // 500 x 400 grown to what the groups ask for: at 500 x 400 alone the
    // display and exclusion groups shrank to slivers and the wrapped hints
    // lost their second lines (the minimum set above lets the layout go
    // below what it needs).
    window_size::resizeWithinScreen(this, QSize(500, 400).expandedTo(sizeHint()));
}

StateDefinitionDialog::~StateDefinitionDialog() = default;

// Null is ignored, which keeps the dialogs already held.
void StateDefinitionDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    if (dialogs)
        m_dialogs.set(std::move(dialogs));
}

void StateDefinitionDialog::setupUI()
{
    const bool actuator = m_mode == Actuator;
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    layout->setContentsMargins(20, 20, 20, 20);

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("name"));
    m_nameEdit->setMinimumWidth(300);
    m_nameEdit->setPlaceholderText(actuator ? QStringLiteral("例如: 停止, 低速, 中速, 高速等")
                                            : QStringLiteral("例如: 正常, 报警, 高温等"));
    // Created before the groups because its place depends on the mode: under the name for a
    // sensor, in the display group for an actuator. Adding it to a form moves it to that group.
    m_descriptionEdit = new QTextEdit(this);
    m_descriptionEdit->setObjectName(QStringLiteral("description"));
    m_descriptionEdit->setMaximumHeight(60);
    m_descriptionEdit->setPlaceholderText(actuator ? QStringLiteral("可选：描述此状态的用途和作用")
                                                   : QStringLiteral("可选：描述此状态的含义"));

    auto* basic = new QGroupBox(actuator ? QStringLiteral("基本信息") : QStringLiteral("状态定义"), this);
    QFormLayout* basicForm = formOf(basic);
    basicForm->addRow(QStringLiteral("状态名称*:"), m_nameEdit);
    if (!actuator)
        basicForm->addRow(QStringLiteral("描述:"), m_descriptionEdit);
    layout->addWidget(basic);

    // The value row: number field, text field, the boolean box and a stretch.
    m_valueRow = new QWidget(this);
    m_valueRow->setObjectName(QStringLiteral("valueRow"));
    // The three editors share one row, and updateValueInputs shows one of them at a time. They
    // exist in both modes, so they can be used without a null test.
    QHBoxLayout* valueLayout = rowLayout(m_valueRow, 5);
    m_numberValue = numberField(150, m_valueRow);
    m_numberValue->setObjectName(QStringLiteral("numberValue"));
    if (actuator && m_type != DISCRETE)
        m_numberValue->setToolTip(QStringLiteral("输出值：电压(V)、电流(A)、占空比(%)、速度等"));
    m_textValue = new QLineEdit(m_valueRow);
    m_textValue->setObjectName(QStringLiteral("textValue"));
    m_textValue->setMinimumWidth(150);
    if (actuator && m_type == DISCRETE)
        m_textValue->setPlaceholderText(QStringLiteral("如: 0, 1, ON, OFF, HIGH, LOW等"));
    // Hidden for now; the call at the end of setupUI sets the final visibility.
    m_textValue->hide();
    m_booleanCheck = new QCheckBox(QStringLiteral("真"), m_valueRow);
    m_booleanCheck->setObjectName(QStringLiteral("booleanValue"));
    m_booleanCheck->hide();
    valueLayout->addWidget(m_numberValue);
    valueLayout->addWidget(m_textValue);
    valueLayout->addWidget(m_booleanCheck);
    valueLayout->addStretch();

    auto* output = new QGroupBox(actuator ? QStringLiteral("输出配置") : QStringLiteral("条件配置"), this);
    QFormLayout* outputForm = formOf(output);
    if (actuator) {
        auto* row = new QWidget(output);
        QHBoxLayout* rowBox = rowLayout(row, 5);
        // Qt hides a widget when its parent changes, so updateValueInputs shows the row again
        // explicitly for an actuator.
        m_valueRow->setParent(row);
        rowBox->addWidget(m_valueRow);
        auto* unit = new QLabel(QStringLiteral("<font color='gray'>（根据设备类型填入对应单位的值）</font>"), row);
        unit->setWordWrap(true);
        rowBox->addWidget(unit);
        rowBox->addStretch();
        outputForm->addRow(QStringLiteral("输出值*:"), row);
    } else {
        m_conditionCombo = new QComboBox(output);
        m_conditionCombo->setObjectName(QStringLiteral("condition"));
        m_conditionCombo->setMinimumWidth(200);
        // Item data holds the condition as an int, the form that isRangeCondition,
        // setStateDefinition and getStateDefinition use.
        for (const ConditionItem& item : kConditionItems)
            m_conditionCombo->addItem(QString::fromUtf8(item.text), static_cast<int>(item.condition));
        outputForm->addRow(QStringLiteral("条件*:"), m_conditionCombo);
        outputForm->addRow(QStringLiteral("比较值*:"), m_valueRow);

        m_rangeRow = new QWidget(output);
        m_rangeRow->setObjectName(QStringLiteral("rangeRow"));
        QHBoxLayout* rangeLayout = rowLayout(m_rangeRow, 10);
        m_rangeMin = numberField(120, m_rangeRow);
        m_rangeMax = numberField(120, m_rangeRow);
        m_rangeMin->setObjectName(QStringLiteral("rangeMin"));
        m_rangeMax->setObjectName(QStringLiteral("rangeMax"));
        rangeLayout->addWidget(new QLabel(QStringLiteral("最小:"), m_rangeRow));
        rangeLayout->addWidget(m_rangeMin);
        rangeLayout->addSpacing(15);
        rangeLayout->addWidget(new QLabel(QStringLiteral("最大:"), m_rangeRow));
        rangeLayout->addWidget(m_rangeMax);
        rangeLayout->addStretch();
        outputForm->addRow(QStringLiteral("范围:"), m_rangeRow);
        // The first item, EQUAL, needs no bounds. setRowVisible hides the row's label together
        // with its fields.
        outputForm->setRowVisible(m_rangeRow, false);

        m_prioritySpin = new QSpinBox(output);
        m_prioritySpin->setObjectName(QStringLiteral("priority"));
        m_prioritySpin->setRange(0, 100);
        m_prioritySpin->setValue(0);
        m_prioritySpin->setMinimumWidth(100);
        m_prioritySpin->setToolTip(QStringLiteral("当多个条件同时满足时，优先级高的状态优先匹配"));
        outputForm->addRow(QStringLiteral("优先级:"), m_prioritySpin);
        // Connected after the items and the range row exist: adding the first item changes the
        // index, and updateValueInputs would then use m_rangeRow before it was created.
        connect(m_conditionCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &StateDefinitionDialog::onConditionChanged);
    }
    layout->addWidget(output);

    auto* display = new QGroupBox(QStringLiteral("显示配置"), this);
    QFormLayout* displayForm = formOf(display);
    auto* colorRow = new QWidget(display);
    QHBoxLayout* colorLayout = rowLayout(colorRow, 10);
    m_colorButton = new QPushButton(QStringLiteral("选择颜色"), colorRow);
    m_colorButton->setMinimumWidth(100);
    m_colorButton->setMaximumWidth(120);
    colorLayout->addWidget(m_colorButton);
    colorLayout->addWidget(new QLabel(QStringLiteral("<font color='gray'>（用于在界面上区分不同状态）</font>"), colorRow));
    colorLayout->addStretch();
    displayForm->addRow(QStringLiteral("状态颜色:"), colorRow);
    m_enabledCheck = new QCheckBox(QStringLiteral("启用此状态"), display);
    m_enabledCheck->setChecked(true);
    m_enabledCheck->setToolTip(actuator ? QStringLiteral("禁用后，该状态不会出现在可选列表中")
                                        : QStringLiteral("禁用后，该状态不会被匹配"));
    displayForm->addRow(QString(), m_enabledCheck);
    if (actuator)
        displayForm->addRow(QStringLiteral("描述:"), m_descriptionEdit);
    layout->addWidget(display);

    auto* mutex = new QGroupBox(QStringLiteral("互斥关系"), this);
    auto* mutexLayout = new QVBoxLayout(mutex);
    auto* hint = new QLabel(QStringLiteral("选择与该状态互斥的其他状态，生成本状态时将注销所选状态"), mutex);
    hint->setWordWrap(true);
    mutexLayout->addWidget(hint);
    m_mutexList = new QListWidget(mutex);
    m_mutexList->setObjectName(QStringLiteral("exclusions"));
    // Switches off row highlighting; the check boxes, which carry the choice, still work.
    m_mutexList->setSelectionMode(QAbstractItemView::NoSelection);
    mutexLayout->addWidget(m_mutexList);
    layout->addWidget(mutex);

    layout->addStretch();
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setMinimumWidth(80);
    // Makes Enter confirm the dialog from the single-line fields.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setMinimumWidth(80);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_colorButton, &QPushButton::clicked, this, &StateDefinitionDialog::onChooseColor);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Needs the complete form, since it reaches the value row, the range row and the three
    // editors.
    updateValueInputs();
}

// An actuator has no condition box and therefore never uses a range.
bool StateDefinitionDialog::isRangeCondition() const
{
    if (!m_conditionCombo)
        return false;
    const int condition = m_conditionCombo->currentData().toInt();
    return condition == IN_RANGE || condition == OUT_OF_RANGE;
}

// Brings the visible inputs in line with the type, the condition and the kind of value loaded. It
// must run after a change to any of these, in particular after m_booleanValue is set.
void StateDefinitionDialog::updateValueInputs()
{
    if (m_mode == Sensor) {
        // The form is a local variable of setupUI, so it is fetched again through the group that
        // holds the range row.
        auto* form = qobject_cast<QFormLayout*>(m_rangeRow->parentWidget()->layout());
        const bool range = isRangeCondition();
        // The two rows replace each other: a range condition shows the bounds, another condition
        // the single comparison value.
        form->setRowVisible(m_rangeRow, range);
        form->setRowVisible(m_valueRow, !range);
    } else {
        m_valueRow->show();
    }
    // Types other than DISCRETE use the number field. For DISCRETE, a loaded value true shows the
    // check box, while "ON" shows the text field.
    const bool discrete = m_type == DISCRETE;
    m_numberValue->setVisible(!discrete);
    m_textValue->setVisible(discrete && !m_booleanValue);
    m_booleanCheck->setVisible(discrete && m_booleanValue);
}

void StateDefinitionDialog::onConditionChanged(int)
{
    updateValueInputs();
}

// Rebuilds the exclusion list with nothing ticked, so calling it after setStateDefinition would
// lose the ticks.
void StateDefinitionDialog::setAvailableStateNames(const QList<QString>& names)
{
    m_availableNames = names;
    m_mutexList->clear();
    for (const QString& name : names) {
        // Passing the list as parent inserts the item and gives the list ownership.
        auto* item = new QListWidgetItem(name, m_mutexList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An explicit check state is needed, because Qt draws no check box for an item that has
        // none.
        item->setCheckState(Qt::Unchecked);
    }
}

// Loads a state into the form, resetting the ticks and the boolean flag so that nothing remains
// from a state loaded earlier. Fields that the current mode lacks are skipped.
void StateDefinitionDialog::setStateDefinition(const StateDefinition& state)
{
    m_nameEdit->setText(state.name);
    m_descriptionEdit->setPlainText(state.description);
    if (m_prioritySpin)
        m_prioritySpin->setValue(state.priority);
    m_enabledCheck->setChecked(state.enabled);
    m_color = state.color;

    if (m_conditionCombo) {
        const int index = m_conditionCombo->findData(static_cast<int>(state.condition));
        // An unknown condition leaves the box at its present item.
        if (index >= 0)
            m_conditionCombo->setCurrentIndex(index);
    }

    // Remembers whether the discrete value arrived as a boolean, so that getStateDefinition can
    // return a boolean again. Any other discrete value is edited as text: a number 1 appears as
    // "1" and is returned as text.
    m_booleanValue = false;
    if (m_type != DISCRETE) {
        m_numberValue->setValue(state.value.toDouble());
    } else if (state.value.metaType().id() == QMetaType::Bool) {
        m_booleanValue = true;
        m_booleanCheck->setChecked(state.value.toBool());
    } else {
        m_textValue->setText(state.value.toString());
    }
    updateValueInputs();

    // An unset bound leaves its field alone; converting it would write 0 instead.
    if (m_rangeMin && state.rangeMin.isValid())
        m_rangeMin->setValue(state.rangeMin.toDouble());
    if (m_rangeMax && state.rangeMax.isValid())
        m_rangeMax->setValue(state.rangeMax.toDouble());

    showColor();

    for (int row = 0; row < m_mutexList->count(); ++row)
        m_mutexList->item(row)->setCheckState(Qt::Unchecked);
    // The list holds the names that may be excluded. A name missing from it is skipped and so will
    // not be in the result of getStateDefinition.
    for (const QString& name : state.mutexWith) {
        const QList<QListWidgetItem*> found = m_mutexList->findItems(name, Qt::MatchExactly);
        if (!found.isEmpty())
            found.first()->setCheckState(Qt::Checked);
    }
}

// Builds a new state from the fields alone, so anything the form does not show gets a default:
// priority 0 and EQUAL for an actuator. Outer spaces are cut from the name and description. The
// name is not checked here; the caller has to do that.
StateDefinition StateDefinitionDialog::getStateDefinition() const
{
    StateDefinition state;
    state.name = m_nameEdit->text().trimmed();
    state.description = m_descriptionEdit->toPlainText().trimmed();
    state.priority = m_prioritySpin ? m_prioritySpin->value() : 0;
    state.enabled = m_enabledCheck->isChecked();
    state.color = m_color;
    state.condition = m_conditionCombo ? static_cast<StateCondition>(m_conditionCombo->currentData().toInt()) : EQUAL;

    // Uses the same tests as updateValueInputs, so the value comes from the editor meant for this
    // type. It is stored for a range condition too, although its row is hidden then.
    if (m_type != DISCRETE)
        state.value = m_numberValue->value();
    else if (m_booleanValue)
        state.value = m_booleanCheck->isChecked();
    else
        state.value = m_textValue->text();

    // For other conditions the bounds are not assigned, so hidden field contents do not end up in
    // the state.
    if (isRangeCondition()) {
        state.rangeMin = m_rangeMin->value();
        state.rangeMax = m_rangeMax->value();
    }

    // Names are collected in list order, not in the order in which they were ticked.
    for (int row = 0; row < m_mutexList->count(); ++row) {
        const QListWidgetItem* item = m_mutexList->item(row);
        if (item->checkState() == Qt::Checked)
            state.mutexWith.append(item->text());
    }
    return state;
}

void StateDefinitionDialog::onChooseColor()
{
    // The present colour is the starting choice; an invalid result leaves m_color and the button
    // unchanged.
    const QColor chosen = m_dialogs.get().getColor(this, QStringLiteral("选择状态颜色"), QColor(m_color));
    if (!chosen.isValid())
        return;
    // HexRgb gives the form "#ff8000" without transparency, which can be used both in a style
    // sheet and as a colour name.
    m_color = chosen.name(QColor::HexRgb);
    showColor();
}

// Must be called after m_color changes, because the button does not follow it by itself.
void StateDefinitionDialog::showColor()
{
    m_colorButton->setStyleSheet(QStringLiteral("background-color: %1").arg(m_color));
}
