#include "resource_dialogs/device_edit_dialog.h"

#include "dialogs/dialog_button_row.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "resource_dialogs/component_configuration_dialog.h"
#include "resource_dialogs/device_record_window.h"
#include "resource_dialogs/state_config_preview.h"
#include "resource_dialogs/state_configuration_dialog.h"
#include "resource_dialogs/variable_manager_hook.h"
#include "resources/resource_manager.h"
#include "resources/base_actuator.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

#include <climits>

using devicetypes::DeviceKind;

// One spin-box row of a settings form.
struct SpinRow {
    const char* label;
    const char* key;
    int min;
    int max;
    int value;
    const char* suffix;
};

namespace {

const QString kStepper = QStringLiteral("STEPPER");
const QString kEthercat = QStringLiteral("ETHERCAT");

bool isAxisForm(const QString& code)
{
    return code == kStepper || code == kEthercat;
}

const SpinRow kStepperRows[] = {
    {"速度:", "speed", 0, INT_MAX, 1000, " puls/sec"},
    {"加速时间:", "accelerationTime", 0, INT_MAX, 1000, " ms"},
    {"减速时间:", "decelerationTime", 0, INT_MAX, 1000, " ms"},
    {"急停减速度:", "emergencyDeceleration", 0, INT_MAX, 1000, " ms"},
    {"回零快搜速度:", "homingFastSpeed", 0, INT_MAX, 2000, " puls/sec"},
    {"回零慢搜速度:", "homingSlowSpeed", 0, INT_MAX, 500, " puls/sec"},
    {"电子齿轮分子:", "electronicGearNumerator", 0, INT_MAX, 1, ""},
    {"电子齿轮分母:", "electronicGearDenominator", 0, INT_MAX, 1, ""},
    {"反向间隙:", "reverseGap", 0, INT_MAX, 0, " puls"},
};

const SpinRow kServoRows[] = {
    {"速度:", "speed", 0, INT_MAX, 1000, " puls/sec"},
    {"加速时间:", "accelTime", 0, INT_MAX, 1000, " ms"},
    {"减速时间:", "decelTime", 0, INT_MAX, 1000, " ms"},
    {"急停减速度:", "emergencyDecel", 0, INT_MAX, 500, " ms"},
    {"坐标小数点位:", "decimalPlaces", 0, 6, 1, ""},
};

const SpinRow kEthercatRows[] = {
    {"速度:", "speed", 1, 10000, 1000, " puls/sec"},
    {"加速度:", "accelerationTime", 1, 65535, 1000, " puls/sec^2"},
    {"减速度:", "decelerationTime", 1, 65535, 1000, " puls/sec^2"},
    {"回零快搜速度:", "homingFastSpeed", 0, 10000, 2000, " puls/sec"},
    {"回零慢搜速度:", "homingSlowSpeed", 10, 10000, 500, " puls/sec"},
    {"电子齿轮分子:", "electronicGearNumerator", 0, 200000, 131072, ""},
    {"电子齿轮分母:", "electronicGearDenominator", 1, 200000, 10000, ""},
    {"回零加速度:", "homingAcceleration", 0, 65535, 1000, " puls/sec^2"},
    {"回零超时时间:", "homingTimeout", 100, 65535, 1000, " ms"},
};

template <int N>
constexpr int countOf(const SpinRow (&)[N])
{
    return N;
}

} // namespace

DeviceEditDialog::DeviceEditDialog(DeviceType type, QWidget* parent)
    : QDialog(parent), m_type(type)
{
    setWindowTitle(type == Sensor ? QStringLiteral("编辑传感器") : QStringLiteral("编辑执行器"));
    setModal(true);
    window_size::resizeWithinScreen(this, {600, 380});
    buildLayout();
    connect(m_typeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &DeviceEditDialog::onTypeChanged);
    connect(m_okButton, &QPushButton::clicked, this, &DeviceEditDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

DeviceEditDialog::~DeviceEditDialog() = default;

void DeviceEditDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    if (dialogs)
        m_dialogs.set(std::move(dialogs));
}

DeviceKind DeviceEditDialog::kind() const
{
    return m_type == Sensor ? DeviceKind::Sensor : DeviceKind::Actuator;
}

void DeviceEditDialog::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;

    auto* basic = new QGroupBox(QStringLiteral("基本信息"), this);
    auto* basicForm = new QFormLayout(basic);
    m_idEdit = new QLineEdit(basic);
    m_idEdit->setReadOnly(true);
    m_idEdit->setEnabled(false);
    m_nameEdit = new QLineEdit(basic);
    m_typeCombo = new QComboBox(basic);
    for (const devicetypes::SignalType& signalType : devicetypes::signalTypesOf(kind()))
        m_typeCombo->addItem(signalType.text, signalType.code);
    m_descriptionEdit = new QPlainTextEdit(basic);
    m_descriptionEdit->setMaximumHeight(80);
    m_enabledCheck = new QCheckBox(QStringLiteral("启用设备"), basic);
    m_enabledCheck->setChecked(true);
    basicForm->addRow(QStringLiteral("设备ID:"), m_idEdit);
    basicForm->addRow(QStringLiteral("设备名称:"), m_nameEdit);
    basicForm->addRow(QStringLiteral("信号类型:"), m_typeCombo);
    basicForm->addRow(QStringLiteral("描述:"), m_descriptionEdit);
    basicForm->addRow(QString(), m_enabledCheck);
    columns->addWidget(basic, 1);

    m_configGroup = new QGroupBox(QStringLiteral("设备配置"), this);
    m_configLayout = new QFormLayout(m_configGroup);
    m_configLayout->setLabelAlignment(Qt::AlignRight);
    m_configLayout->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_configLayout->setHorizontalSpacing(8);
    m_configLayout->setVerticalSpacing(2);
    m_configLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    columns->addWidget(m_configGroup, 1);
    layout->addLayout(columns);

    // The device's named states, opened from the preview's "配置状态"
    m_statePreview = new StateConfigPreview(this);
    m_statePreview->clear();
    layout->addWidget(m_statePreview);
    connect(m_statePreview, &StateConfigPreview::editRequested, this, &DeviceEditDialog::onConfigureStates);

    auto* buttons = new QHBoxLayout;
    m_encodingButton = new QPushButton(QStringLiteral("查看数据编码"), this);
    m_encodingButton->setToolTip(m_type == Sensor ? QStringLiteral("查看传感器的数据编码格式（用于PLC通信）")
                                                  : QStringLiteral("查看执行器的数据编码格式（用于PLC通信）"));
    m_variablesButton = new QPushButton(QStringLiteral("管理变量"), this);
    m_variablesButton->setToolTip(QStringLiteral("打开变量管理界面"));
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(m_encodingButton);
    buttons->addWidget(m_variablesButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_encodingButton, &QPushButton::clicked, this, &DeviceEditDialog::onViewDataEncoding);
    connect(m_variablesButton, &QPushButton::clicked, this, [this] { resourcedialogs::openVariableManager(this); });

    updateConfigUI();
    initializeDeviceName();
    window_size::resizeWithinScreen(this, {600, height()});
    setMinimumHeight(300);
}

// ---------------------------------------------------------------------------
// Getters and loading

QString DeviceEditDialog::getDeviceId() const
{
    return m_idEdit->text().trimmed();
}

QString DeviceEditDialog::getDeviceName() const
{
    return m_nameEdit->text().trimmed();
}

QString DeviceEditDialog::getDeviceType() const
{
    return m_typeCombo->currentData().toString();
}

QString DeviceEditDialog::getDeviceDescription() const
{
    return m_descriptionEdit->toPlainText().trimmed();
}

bool DeviceEditDialog::isDeviceEnabled() const
{
    return m_enabledCheck->isChecked();
}

void DeviceEditDialog::setStateConfig(const StateConfig& config, bool has)
{
    m_stateConfig = config;
    m_hasStateConfig = has;
    showStates();
}

StateConfig DeviceEditDialog::getStateConfig() const
{
    return m_stateConfig;
}

bool DeviceEditDialog::hasStateConfig() const
{
    return m_hasStateConfig;
}

// Edits the carried state configuration; unchecking "启用状态配置"
// drops it from the device.
void DeviceEditDialog::onConfigureStates()
{
    StateConfigDialog dialog(m_type == Sensor ? StateConfigDialog::Sensor : StateConfigDialog::Actuator,
                             getDeviceName(), this);
    dialog.setUserDialogs(m_dialogs.shared());
    if (m_hasStateConfig)
        dialog.setStateConfig(m_stateConfig);
    if (m_dialogs.get().exec(dialog) != QDialog::Accepted)
        return;
    m_stateConfig = dialog.getStateConfig();
    m_hasStateConfig = dialog.isStateConfigEnabled();
    showStates();
}

void DeviceEditDialog::showStates()
{
    if (m_hasStateConfig)
        m_statePreview->setStateConfig(m_stateConfig);
    else
        m_statePreview->clear();
    m_statePreview->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    window_size::resizeWithinScreen(this, QSize(width(), qMax(height(), sizeHint().height())));
}

QJsonObject DeviceEditDialog::getDeviceConfig() const
{
    QJsonObject config;
    for (auto it = m_configWidgets.constBegin(); it != m_configWidgets.constEnd(); ++it) {
        QWidget* field = it.value();
        if (auto* spin = qobject_cast<QSpinBox*>(field))
            config.insert(it.key(), spin->value());
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(field))
            config.insert(it.key(), real->value());
        else if (auto* line = qobject_cast<QLineEdit*>(field))
            config.insert(it.key(), line->text());
        else if (auto* combo = qobject_cast<QComboBox*>(field))
            config.insert(it.key(), combo->currentText());
        else if (auto* check = qobject_cast<QCheckBox*>(field))
            config.insert(it.key(), check->isChecked());
        else if (auto* inner = field->findChild<QLineEdit*>())
            config.insert(it.key(), inner->text());
    }
    return config;
}

void DeviceEditDialog::applyValue(QWidget* field, const QString& key, const QJsonValue& value)
{
    if (auto* spin = qobject_cast<QSpinBox*>(field))
        spin->setValue(value.isDouble() ? value.toInt() : 0);
    else if (auto* real = qobject_cast<QDoubleSpinBox*>(field))
        real->setValue(value.isDouble() ? value.toDouble() : 0.0);
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setText(value.toVariant().toString());
    else if (auto* combo = qobject_cast<QComboBox*>(field)) {
        const int index = combo->findText(value.toVariant().toString(), Qt::MatchExactly);
        if (index >= 0)
            combo->setCurrentIndex(index);
    } else if (auto* check = qobject_cast<QCheckBox*>(field))
        check->setChecked(value.isBool() && value.toBool());
    else if (auto* inner = field->findChild<QLineEdit*>()) {
        if (key == QLatin1String("rawDigitalInput")) {
            auto* ai = qobject_cast<QSpinBox*>(m_configWidgets.value(QStringLiteral("aiIndex")));
            inner->setText(QStringLiteral("Ai%1").arg(ai ? ai->value() : 1));
        } else {
            inner->setText(value.toVariant().toString());
        }
    }
}

void DeviceEditDialog::setDeviceInfo(const QString& id, const QString& name, const QString& signalType,
                                     const QString& description, const QJsonObject& config, bool enabled)
{
    m_idEdit->setText(id);
    m_nameEdit->setText(name);
    m_descriptionEdit->setPlainText(description);
    m_enabledCheck->setChecked(enabled);

    {
        const QSignalBlocker blocker(m_typeCombo);
        const int index = m_typeCombo->findData(signalType);
        if (index >= 0)
            m_typeCombo->setCurrentIndex(index);
    }
    updateConfigUI();

    for (auto it = config.constBegin(); it != config.constEnd(); ++it)
        if (QWidget* field = m_configWidgets.value(it.key()))
            applyValue(field, it.key(), it.value());

    // Devices named by their number get the name of the loaded number; the
    // others keep the name they were stored with.
    const QString code = getDeviceType();
    if (devicetypes::keepsFreeName(kind(), code) && !name.trimmed().isEmpty()) {
        m_nameEdit->setReadOnly(false);
        m_nameEdit->setText(name);
    } else {
        initializeDeviceName();
    }
}

// ---------------------------------------------------------------------------
// Name rule and axis numbers

void DeviceEditDialog::setName(const QString& name)
{
    m_nameEdit->setText(name);
}

void DeviceEditDialog::initializeDeviceName()
{
    const devicetypes::DerivedName derived = devicetypes::derivedDeviceName(kind(), getDeviceType(), getDeviceConfig());
    if (!derived.name.isEmpty())
        m_nameEdit->setText(derived.name);
    m_nameEdit->setReadOnly(derived.fixed);
}

int DeviceEditDialog::findNextAvailableAxisNumber() const
{
    QList<int> used;
    if (auto* component = qobject_cast<ComponentConfigurationDialog*>(parentWidget())) {
        if (!component->hasActuatorList())
            return 1;
        for (const ComponentConfigDialog::DeviceConfig& record : component->getActuatorConfigs())
            used << devicetypes::axisNumberOf(record.config);
    } else if (ResourceManager* registry = ResourceManager::getInstance()) {
        for (const std::shared_ptr<BaseActuator>& actuator : registry->getAllActuators())
            if (actuator)
                used << devicetypes::axisNumberOf(actuator->getConfig());
    }
    return devicetypes::firstFreeAxis(used).value_or(0);
}

void DeviceEditDialog::warnIfNoFreeAxis()
{
    if (findNextAvailableAxisNumber() == 0)
        m_dialogs.get().warning(this, QStringLiteral("提示"),
                                QStringLiteral("轴号1到16均已被占用，没有空闲的轴号，请先释放一个轴号"));
}

// ---------------------------------------------------------------------------
// Forms

void DeviceEditDialog::onTypeChanged()
{
    const bool carried = isAxisForm(m_currentFormType) && isAxisForm(getDeviceType());
    updateConfigUI();
    initializeDeviceName();
    if (isAxisForm(getDeviceType()) && !carried)
        warnIfNoFreeAxis();
}

void DeviceEditDialog::clearForm()
{
    for (QWidget* field : std::as_const(m_configWidgets))
        field->deleteLater();
    for (QLabel* label : std::as_const(m_configLabels))
        label->deleteLater();
    m_configWidgets.clear();
    m_configLabels.clear();
    while (m_configLayout->rowCount() > 0) {
        const QFormLayout::TakeRowResult row = m_configLayout->takeRow(0);
        for (QLayoutItem* item : {row.labelItem, row.fieldItem}) {
            if (item && item->widget())
                item->widget()->hide();
            delete item;
        }
    }
}

void DeviceEditDialog::updateConfigUI()
{
    int carriedAxis = 0;
    if (isAxisForm(m_currentFormType))
        if (auto* axis = qobject_cast<QSpinBox*>(m_configWidgets.value(QStringLiteral("axisNumber"))))
            carriedAxis = axis->value();

    clearForm();
    const QString code = getDeviceType();
    spdlog::debug("更新设备配置UI: 设备类型={}, 信号类型={}",
                  m_type == Sensor ? "传感器" : "执行器", code.toStdString());
    if (m_type == Sensor)
        buildSensorForm(code);
    else
        buildActuatorForm(code);

    if (carriedAxis > 0 && isAxisForm(code))
        if (auto* axis = qobject_cast<QSpinBox*>(m_configWidgets.value(QStringLiteral("axisNumber"))))
            axis->setValue(carriedAxis);
    m_currentFormType = code;

    layout()->activate();
    window_size::resizeWithinScreen(this, QSize(width(), qMax(380, sizeHint().height())));
}

QLabel* DeviceEditDialog::addConfigWidget(const QString& key, const QString& labelText, QWidget* field)
{
    auto* label = new QLabel(labelText, m_configGroup);
    label->setFixedWidth(100);
    label->setWordWrap(false);
    field->setParent(m_configGroup);
    m_configLayout->addRow(label, field);
    m_configWidgets.insert(key, field);
    m_configLabels.insert(key, label);
    return label;
}

QSpinBox* DeviceEditDialog::createSpinBox(int min, int max, int value, const QString& suffix)
{
    auto* spin = new QSpinBox(m_configGroup);
    spin->setRange(min, max);
    spin->setValue(value);
    if (!suffix.isEmpty())
        spin->setSuffix(suffix);
    return spin;
}

QDoubleSpinBox* DeviceEditDialog::createDoubleSpinBox(double min, double max, double value, const QString& suffix)
{
    auto* spin = new QDoubleSpinBox(m_configGroup);
    spin->setRange(min, max);
    spin->setValue(value);
    if (!suffix.isEmpty())
        spin->setSuffix(suffix);
    return spin;
}

void DeviceEditDialog::addSpinRows(const SpinRow* rows, int count)
{
    for (int i = 0; i < count; ++i) {
        const SpinRow& row = rows[i];
        addConfigWidget(QString::fromLatin1(row.key), QString::fromUtf8(row.label),
                        createSpinBox(row.min, row.max, row.value, QString::fromUtf8(row.suffix)));
    }
}

void DeviceEditDialog::addAxisRow(const QString& label)
{
    const int free = findNextAvailableAxisNumber();
    QSpinBox* axis = createSpinBox(devicetypes::kFirstAxis, devicetypes::kLastAxis, free > 0 ? free : 1);
    addConfigWidget(QStringLiteral("axisNumber"), label, axis);
    connect(axis, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int value) { setName(QStringLiteral("轴%1").arg(value)); });
}

QComboBox* DeviceEditDialog::addComboRow(const QString& key, const QString& label, const QStringList& items,
                                         const QString& current)
{
    auto* combo = new QComboBox(m_configGroup);
    combo->addItems(items);
    const int index = combo->findText(current);
    combo->setCurrentIndex(index >= 0 ? index : 0);
    addConfigWidget(key, label, combo);
    return combo;
}

QCheckBox* DeviceEditDialog::addCheckRow(const QString& key, const QString& label, bool checked, const QString& text)
{
    auto* check = new QCheckBox(text, m_configGroup);
    check->setChecked(checked);
    addConfigWidget(key, label, check);
    return check;
}

void DeviceEditDialog::addShownByRow(const QString& checkKey, const QString& key, const QString& label, int max)
{
    auto* check = qobject_cast<QCheckBox*>(m_configWidgets.value(checkKey));
    QSpinBox* spin = createSpinBox(0, max, 0);
    addConfigWidget(key, label, spin);
    m_configLayout->setRowVisible(spin, check && check->isChecked());
    if (check)
        connect(check, &QCheckBox::toggled, spin, [this, spin](bool on) { m_configLayout->setRowVisible(spin, on); });
}

QWidget* DeviceEditDialog::addVariableRow(const QString& key, const QString& label, const QList<QString>& typeCodes)
{
    auto* row = new QWidget(m_configGroup);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QLineEdit(row);
    line->setReadOnly(true);
    line->setFixedWidth(80);
    rowLayout->addWidget(line);
    if (!typeCodes.isEmpty()) {
        auto* pick = new QPushButton(QStringLiteral("选择变量"), row);
        pick->setFixedWidth(70);
        rowLayout->addWidget(pick);
        connect(pick, &QPushButton::clicked, this, [this, line, typeCodes] {
            const QString chosen = showVariableSelectDialog(typeCodes);
            if (!chosen.isEmpty())
                line->setText(chosen);
        });
    }
    addConfigWidget(key, label, row);
    return row;
}

void DeviceEditDialog::addIoPointRows(const QString& code, const QString& key, const QString& label,
                                      const QString& aliasHint)
{
    // The chosen point names the device while the form is of that signal type.
    QComboBox* point = addComboRow(key, label, devicetypes::ioPointIds(code), QString());
    connect(point, &QComboBox::currentTextChanged, this, [this, code](const QString& text) {
        if (getDeviceType() == code)
            setName(text);
    });
    auto* alias = new QLineEdit(m_configGroup);
    alias->setPlaceholderText(aliasHint);
    addConfigWidget(QStringLiteral("alias"), QStringLiteral("别名:"), alias);
}

void DeviceEditDialog::buildActuatorForm(const QString& code)
{
    if (code == QLatin1String("DO")) {
        addIoPointRows(code, QStringLiteral("outputIndex"), QStringLiteral("输出序号:"),
                       QStringLiteral("请输入别名，例如：气缸伸出"));
    } else if (code == QLatin1String("AO")) {
        QSpinBox* ao = createSpinBox(1, 16, 1);
        addConfigWidget(QStringLiteral("aoIndex"), QStringLiteral("模拟量输出序号:"), ao);
        connect(ao, qOverload<int>(&QSpinBox::valueChanged), this,
                [this](int value) { setName(QStringLiteral("模拟量输出%1").arg(value)); });
    } else if (code == kStepper) {
        addAxisRow(QStringLiteral("轴号:"));
        addSpinRows(kStepperRows, countOf(kStepperRows));
        addCheckRow(QStringLiteral("useLmtLimitSwitch"), QStringLiteral("启用限位开关:"), false);
        addCheckRow(QStringLiteral("useLmtRecordPos"), QStringLiteral("启用记录位置:"), false);
        addShownByRow(QStringLiteral("useLmtRecordPos"), QStringLiteral("merryReg"), QStringLiteral("记录位置寄存器:"), 999);
        addCheckRow(QStringLiteral("useLmtSoftLimit"), QStringLiteral("启用软限位:"), false);
        addShownByRow(QStringLiteral("useLmtSoftLimit"), QStringLiteral("spacingReg"), QStringLiteral("软限位寄存器:"), 999);
    } else if (code == QLatin1String("SERVO")) {
        QSpinBox* axis = createSpinBox(0, 0, 0);
        axis->setReadOnly(true);
        axis->setEnabled(false);
        addConfigWidget(QStringLiteral("axisNumber"), QStringLiteral("插补轴号:"), axis);
        addSpinRows(kServoRows, countOf(kServoRows));
    } else if (code == kEthercat) {
        addAxisRow(QStringLiteral("轴号:"));
        addSpinRows(kEthercatRows, countOf(kEthercatRows));
    }
}

void DeviceEditDialog::buildSensorForm(const QString& code)
{
    if (code == QLatin1String("DI")) {
        addIoPointRows(code, QStringLiteral("inputIndex"), QStringLiteral("输入序号:"),
                       QStringLiteral("请输入别名，例如：启动按钮"));
    } else if (code == QLatin1String("AI")) {
        QSpinBox* ai = createSpinBox(1, 63, 1);
        addConfigWidget(QStringLiteral("aiIndex"), QStringLiteral("模拟量输入序号:"), ai);
        QComboBox* convert = addComboRow(QStringLiteral("needConvert"), QStringLiteral("是否需要转换:"),
                                         {QStringLiteral("否"), QStringLiteral("是")}, QStringLiteral("否"));
        convert->setFixedWidth(160);
        const QList<QString> actualTypes = {"G", "W", "V", "F"};
        const QList<QString> limitTypes = {"G", "V", "F", "W"};
        addVariableRow(QStringLiteral("actualValue"), QStringLiteral("实际值:"), actualTypes);
        QWidget* raw = addVariableRow(QStringLiteral("rawDigitalInput"), QStringLiteral("原始数字量:"), {});
        QLineEdit* rawLine = raw->findChild<QLineEdit*>();
        rawLine->setText(QStringLiteral("Ai%1").arg(ai->value()));
        addVariableRow(QStringLiteral("sensorMaxValue"), QStringLiteral("传感器最大值:"), limitTypes);
        addVariableRow(QStringLiteral("sensorMinValue"), QStringLiteral("传感器最小值:"), limitTypes);
        addConfigWidget(QStringLiteral("digitalMax"), QStringLiteral("数字量最大值:"), createSpinBox(0, INT_MAX, 4095));
        addConfigWidget(QStringLiteral("digitalMin"), QStringLiteral("数字量最小值:"), createSpinBox(0, INT_MAX, 0));
        connect(ai, qOverload<int>(&QSpinBox::valueChanged), this, [this, rawLine](int value) {
            if (getDeviceType() == QLatin1String("AI"))
                setName(QStringLiteral("模拟量输入%1").arg(value));
            rawLine->setText(QStringLiteral("Ai%1").arg(value));
        });
    } else if (code == QLatin1String("ENCODER")) {
        QSpinBox* encoder = createSpinBox(1, 100, 1);
        addConfigWidget(QStringLiteral("encoderNumber"), QStringLiteral("编码器序号:"), encoder);
        connect(encoder, qOverload<int>(&QSpinBox::valueChanged), this,
                [this](int value) { setName(QStringLiteral("编码器%1").arg(value)); });
    } else if (code == QLatin1String("PULSE")) {
        addConfigWidget(QStringLiteral("maxFrequency"), QStringLiteral("最大频率:"),
                        createDoubleSpinBox(1.0, 1000000.0, 100000.0, QStringLiteral(" Hz")));
        addComboRow(QStringLiteral("pulseType"), QStringLiteral("脉冲类型:"),
                    {QStringLiteral("单相脉冲"), QStringLiteral("双相脉冲"), QStringLiteral("正交脉冲")}, QString());
        addConfigWidget(QStringLiteral("counterBits"), QStringLiteral("计数器位数:"),
                        createSpinBox(16, 64, 32, QStringLiteral(" bit")));
        addCheckRow(QStringLiteral("direction"), QStringLiteral("方向检测:"), true, QStringLiteral("支持方向检测"));
    } else if (code == QLatin1String("COMM")) {
        QSpinBox* comm = createSpinBox(1, 255, 1);
        addConfigWidget(QStringLiteral("commIndex"), QStringLiteral("COMM号:"), comm);
        addComboRow(QStringLiteral("protocol"), QStringLiteral("通信协议:"),
                    {QStringLiteral("ModbusRTU"), QStringLiteral("CAN")}, QStringLiteral("ModbusRTU"));
        addComboRow(QStringLiteral("baudRate"), QStringLiteral("波特率:"),
                    {"1200 bps", "2400 bps", "4800 bps", "9600 bps", "19200 bps", "38400 bps", "57600 bps",
                     "115200 bps"},
                    QStringLiteral("19200 bps"));
        addComboRow(QStringLiteral("dataBits"), QStringLiteral("数据位:"), {"7 bit", "8 bit"}, QStringLiteral("8 bit"));
        addComboRow(QStringLiteral("parity"), QStringLiteral("校验位:"), {"None", "Odd", "Even"}, QStringLiteral("None"));
        addComboRow(QStringLiteral("stopBits"), QStringLiteral("停止位:"), {"1 bit", "2 bit"}, QStringLiteral("1 bit"));
        QComboBox* mode = addComboRow(QStringLiteral("deviceMode"), QStringLiteral("设备模式:"),
                                      {QStringLiteral("从机"), QStringLiteral("主机")}, QStringLiteral("从机"));
        addConfigWidget(QStringLiteral("slaveAddress"), QStringLiteral("从站号:"), createSpinBox(1, 247, 1));
        connect(comm, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
            setName(QStringLiteral("A%1B%1").arg(value));
            updateCommRules();
        });
        connect(mode, &QComboBox::currentTextChanged, this, [this] { updateCommRules(); });
        updateCommRules();
    }
}

// COMM 1 is always a slave; the station number only applies to a slave.
void DeviceEditDialog::updateCommRules()
{
    auto* comm = qobject_cast<QSpinBox*>(m_configWidgets.value(QStringLiteral("commIndex")));
    auto* mode = qobject_cast<QComboBox*>(m_configWidgets.value(QStringLiteral("deviceMode")));
    auto* station = qobject_cast<QSpinBox*>(m_configWidgets.value(QStringLiteral("slaveAddress")));
    if (!comm || !mode)
        return;
    if (comm->value() == 1) {
        mode->setCurrentIndex(mode->findText(QStringLiteral("从机")));
        mode->setEnabled(false);
    } else {
        mode->setEnabled(true);
    }
    if (station)
        station->setEnabled(mode->currentText() == QStringLiteral("从机"));
}

// ---------------------------------------------------------------------------
// Variable picker

QString DeviceEditDialog::showVariableSelectDialog(const QList<QString>& typeCodes)
{
    QDialog picker;
    picker.setWindowTitle(QStringLiteral("选择变量"));
    window_size::resizeWithinScreen(&picker, {500, 400});
    auto* layout = new QVBoxLayout(&picker);
    layout->addWidget(new QLabel(QStringLiteral("选择变量（支持类型: %1）").arg(QStringList(typeCodes).join(", ")),
                                 &picker));
    auto* list = new QListWidget(&picker);
    layout->addWidget(list);
    if (TypedVariableManager* store = TypedVariableManager::getInstance()) {
        for (const QString& code : typeCodes) {
            TypedVariableTable* table = store->getTable(code);
            if (!table)
                continue;
            QList<VariableEntry*> entries = table->getGlobalVariables();
            std::stable_sort(entries.begin(), entries.end(),
                             [](const VariableEntry* a, const VariableEntry* b) { return a->index < b->index; });
            for (const VariableEntry* entry : entries) {
                const QString shown = entry->alias.isEmpty() ? entry->name : entry->alias;
                auto* item = new QListWidgetItem(
                    QStringLiteral("[%1]%2 - %3").arg(code).arg(entry->index).arg(shown)
                        + (entry->isGlobal ? QStringLiteral(" (全局)") : QStringLiteral(" (局部)")),
                    list);
                item->setData(Qt::UserRole, entry->name);
            }
        }
    }
    if (list->count() == 0) {
        auto* none = new QListWidgetItem(QStringLiteral("（没有可用的变量）"), list);
        none->setFlags(Qt::NoItemFlags);
    }
    connect(dialog_button_row::add(picker, *layout, QStringLiteral("确定")).accept, &QPushButton::clicked, &picker,
            &QDialog::accept);

    if (m_dialogs.get().exec(picker) != QDialog::Accepted)
        return QString();
    QListWidgetItem* current = list->currentItem();
    return current && (current->flags() & Qt::ItemIsEnabled) ? current->data(Qt::UserRole).toString() : QString();
}

// ---------------------------------------------------------------------------
// Record view and acceptance

DeviceDraft DeviceEditDialog::currentDraft() const
{
    DeviceDraft draft;
    draft.kind = kind();
    draft.signalType = getDeviceType();
    draft.config = getDeviceConfig();
    draft.stateConfig = m_stateConfig;
    draft.hasStateConfig = m_hasStateConfig;
    return draft;
}

void DeviceEditDialog::onViewDataEncoding()
{
    const DeviceDraft draft = currentDraft();
    const DeviceDraftRecord record = recordOfDraft(draft);
    if (!record.made) {
        m_dialogs.get().warning(this, QStringLiteral("错误"),
                                m_type == Sensor ? QStringLiteral("无法创建传感器对象") : QStringLiteral("无法创建执行器对象"));
        return;
    }
    DeviceRecordWindow window(deviceKindWord(draft.kind), m_nameEdit->text(), m_typeCombo->currentText(),
                              record.bytes, record.hex, explainDeviceRecord(draft.kind, record.bytes), m_dialogs.shared());
    window.setModal(true);
    m_dialogs.get().exec(window);
}

QString DeviceEditDialog::registerTypeToString(int code)
{
    return devicetypes::registerTypeName(code);
}

void DeviceEditDialog::accept()
{
    static const QRegularExpression blank(QStringLiteral("[\\s\\t\\n]"));
    const QString title = QStringLiteral("输入错误");
    const QString id = getDeviceId();
    if (id.isEmpty()) {
        m_dialogs.get().warning(this, title, QStringLiteral("设备ID不能为空！"));
        m_idEdit->setFocus();
        return;
    }
    if (id.contains(blank)) {
        m_dialogs.get().warning(this, title, QStringLiteral("设备ID不能包含空格！"));
        m_idEdit->setFocus();
        return;
    }
    if (getDeviceName().isEmpty()) {
        m_dialogs.get().warning(this, title, QStringLiteral("设备名称不能为空！"));
        m_nameEdit->setFocus();
        return;
    }
    if (m_typeCombo->currentIndex() < 0) {
        m_dialogs.get().warning(this, title, QStringLiteral("请选择信号类型！"));
        m_typeCombo->setFocus();
        return;
    }
    spdlog::info("DeviceEditDialog 验证通过: ID={}, Name={}, Type={}", id.toStdString(),
                 getDeviceName().toStdString(), getDeviceType().toStdString());
    QDialog::accept();
}
