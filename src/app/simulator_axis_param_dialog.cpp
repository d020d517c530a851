#include "app/simulator_axis_param_dialog.h"

#include "app/simulator_dialog.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/resource_manager.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

using Tessary::AxisSimParam;
using Tessary::SimulatorSettings;

// The six rows shown: a name, whether the row is the gear ratio, and the
// field of the record it shows (0 axisNumber, 1 speed, 2 acceleration,
// 3 deceleration, 4 emergencyDecel, 5 the gear numerator and denominator).
struct ParamRow {
    const char* name;
    bool ratio;
    int field;
};

const ParamRow ROWS[] = {
    {"轴号", false, 0},   {"速度", false, 1},       {"加速度", false, 2},
    {"减速度", false, 3}, {"急停减速度", false, 4}, {"电子齿轮", true, 5},
};

int64_t fieldValue(const AxisSimParam& p, int field)
{
    switch (field) {
    case 0: return p.axisNumber;
    case 1: return p.speed;
    case 2: return p.acceleration;
    case 3: return p.deceleration;
    case 4: return p.emergencyDecel;
    default: return 0;
    }
}

void setFieldValue(AxisSimParam& p, int field, int64_t value)
{
    switch (field) {
    case 1: p.speed = value; break;
    case 2: p.acceleration = value; break;
    case 3: p.deceleration = value; break;
    case 4: p.emergencyDecel = value; break;
    default: break;
    }
}

QString buttonStyle(const char* colour, const char* hover)
{
    return QStringLiteral("QPushButton { background-color: %1; color: white; font-weight: bold; border: none; "
                          "border-radius: 4px; padding: 6px 18px; }QPushButton:hover { background-color: %2; }")
        .arg(QLatin1String(colour), QLatin1String(hover));
}

QString ratioText(const AxisSimParam& p)
{
    return QStringLiteral("%1/%2").arg(p.gearNumerator).arg(p.gearDenominator);
}

// The first actuator whose "axisNumber" is the axis: the registry's own
// actuators first, then those of its components.
std::shared_ptr<BaseActuator> actuatorOfAxis(int axis)
{
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return nullptr;
    auto matches = [axis](const std::shared_ptr<BaseActuator>& a) {
        return a && a->getConfigValue(QStringLiteral("axisNumber"), 0).toInt() == axis;
    };
    for (const auto& actuator : registry->getAllActuators())
        if (matches(actuator))
            return actuator;
    for (const auto& component : registry->getAllComponents())
        if (component)
            for (const auto& actuator : component->getActuators())
                if (matches(actuator))
                    return actuator;
    return nullptr;
}

int64_t configNumber(const BaseActuator& a, const QString& key, const QString& fallback = QString())
{
    const QString used = fallback.isEmpty() || a.getConfig().contains(key) ? key : fallback;
    return a.getConfigValue(used, 0).toLongLong();
}

} // namespace

SimulatorAxisParamDialog::SimulatorAxisParamDialog(SimulatorDialog* simulator, std::shared_ptr<UserDialogs> dialogs)
    : QDialog(nullptr), m_simulator(simulator)
{
    m_dialogs.set(std::move(dialogs));
    setWindowTitle(QStringLiteral("轴参数配置"));
    window_size::setMinimumWithinScreen(this, {620, 520});
    setAttribute(Qt::WA_DeleteOnClose);
    for (int n = 1; n <= SimulatorSettings::kAxes; ++n)
        m_work[n] = simulator->getAxisSimParam(n);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(14, 14, 14, 14);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择轴:"), this));
    m_chooser = new QComboBox(this);
    m_chooser->setMinimumWidth(160);
    for (int n = 1; n <= SimulatorSettings::kAxes; ++n)
        m_chooser->addItem(QStringLiteral("轴%1参数配置").arg(n), n);
    top->addWidget(m_chooser);
    top->addStretch();
    auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setStyleSheet(buttonStyle("#4CAF50", "#43A047"));
    auto* loadButton = new QPushButton(QStringLiteral("加载"), this);
    loadButton->setStyleSheet(buttonStyle("#2196F3", "#1E88E5"));
    top->addWidget(saveButton);
    top->addWidget(loadButton);
    layout->addLayout(top);

    m_table = new QTableWidget(int(std::size(ROWS)), 3, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("值")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->setColumnWidth(0, 60);
    m_table->verticalHeader()->setVisible(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #8B5FA7; color: white; "
                                          "font-weight: bold; padding: 6px; border-right: 1px solid #7A4E96; }"));
    for (int r = 0; r < int(std::size(ROWS)); ++r) {
        auto* index = new QTableWidgetItem(QString::number(r));
        index->setTextAlignment(Qt::AlignCenter);
        index->setFlags(index->flags() & ~Qt::ItemIsEditable);
        auto* name = new QTableWidgetItem(QString::fromUtf8(ROWS[r].name));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        auto* value = new QTableWidgetItem;
        value->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(r, 0, index);
        m_table->setItem(r, 1, name);
        m_table->setItem(r, 2, value);
    }
    layout->addWidget(m_table, 1);

    auto* bottom = new QHBoxLayout;
    auto* resetButton = new QPushButton(QStringLiteral("重置"), this);
    resetButton->setStyleSheet(buttonStyle("#FFA726", "#FB8C00"));
    bottom->addWidget(resetButton);
    bottom->addSpacing(20);
    auto* hint = new QLabel(QStringLiteral("双击编辑参数"), this);
    hint->setStyleSheet(QStringLiteral("color: #666;"));
    bottom->addWidget(hint);
    bottom->addStretch();
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 18px; }"));
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);

    connect(m_chooser, &QComboBox::currentIndexChanged, this,
            [this](int index) { showAxis(m_chooser->itemData(index).toInt()); });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &SimulatorAxisParamDialog::editCell);
    connect(resetButton, &QPushButton::clicked, this, &SimulatorAxisParamDialog::resetAxis);
    connect(loadButton, &QPushButton::clicked, this, &SimulatorAxisParamDialog::loadFromActuators);
    connect(saveButton, &QPushButton::clicked, this, &SimulatorAxisParamDialog::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

int SimulatorAxisParamDialog::currentAxis() const
{
    return m_chooser->currentData().toInt();
}

void SimulatorAxisParamDialog::showAxis(int axis)
{
    if (!m_work.contains(axis))
        m_work[axis] = m_simulator ? m_simulator->getAxisSimParam(axis) : SimulatorSettings::defaultAxisSimParam(axis);
    const AxisSimParam& p = m_work[axis];
    for (int r = 0; r < int(std::size(ROWS)); ++r) {
        m_table->item(r, 2)->setText(ROWS[r].ratio ? ratioText(p) : QString::number(fieldValue(p, ROWS[r].field)));
    }
}

bool SimulatorAxisParamDialog::askInteger(const QString& title, const QString& label, int value, int minimum,
                                          int maximum, int* answer)
{
    QInputDialog input(this);
    input.setWindowTitle(title);
    input.setLabelText(label);
    input.setInputMode(QInputDialog::IntInput);
    input.setIntRange(minimum, maximum);
    input.setIntStep(1);
    input.setIntValue(value);
    if (dialogs().exec(input) != QDialog::Accepted)
        return false;
    *answer = input.intValue();
    return true;
}

void SimulatorAxisParamDialog::editCell(int row, int column)
{
    if (column != 2 || row < 0 || row >= int(std::size(ROWS)))
        return;
    const int axis = currentAxis();
    AxisSimParam& p = m_work[axis];
    if (ROWS[row].ratio) {
        bool ok = false;
        const QString text = dialogs().getText(this, QStringLiteral("编辑电子齿轮"),
                                               QStringLiteral("格式：分子/分母（例如 131072/10000）"), ratioText(p), &ok);
        if (!ok)
            return;
        static const QRegularExpression ratio(QStringLiteral("^\\s*(-?\\d+)\\s*/\\s*(-?\\d+)\\s*$"));
        const QRegularExpressionMatch m = ratio.match(text);
        if (!m.hasMatch()) {
            dialogs().warning(this, QStringLiteral("格式错误"),
                              QStringLiteral("电子齿轮格式必须为「分子/分母」，如 0/0、131072/10000"));
            return;
        }
        p.gearNumerator = m.captured(1).toLongLong();
        p.gearDenominator = m.captured(2).toLongLong();
        showAxis(axis);
        return;
    }
    const QString name = QString::fromUtf8(ROWS[row].name);
    const bool axisRow = ROWS[row].field == 0;
    const int64_t current = fieldValue(p, ROWS[row].field);
    int answer = 0;
    if (!askInteger(QStringLiteral("编辑%1").arg(name), name + QLatin1Char(':'), int(current), axisRow ? 1 : 0,
                    axisRow ? 16 : 2147483647, &answer))
        return;
    if (!axisRow) {
        setFieldValue(p, ROWS[row].field, answer);
    } else if (answer >= 1 && answer <= SimulatorSettings::kAxes && answer != axis) {
        AxisSimParam moved = p;
        moved.axisNumber = answer;
        m_work[answer] = moved;
        m_work[axis] = SimulatorSettings::defaultAxisSimParam(axis);
        {
            const QSignalBlocker block(m_chooser);
            m_chooser->setCurrentIndex(m_chooser->findData(answer));
        }
        if (m_simulator)
            m_simulator->logMessage(QStringLiteral("[轴参数] 轴号由 %1 调整为 %2，数据已同步迁移").arg(axis).arg(answer));
    }
    showAxis(currentAxis());
}

void SimulatorAxisParamDialog::resetAxis()
{
    const int axis = currentAxis();
    if (dialogs().question(this, QStringLiteral("重置确认"), QStringLiteral("确定要将轴%1参数恢复为默认值吗？").arg(axis),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    m_work[axis] = SimulatorSettings::defaultAxisSimParam(axis);
    showAxis(axis);
    if (m_simulator)
        m_simulator->logMessage(QStringLiteral("[轴参数] 轴%1已重置为默认值").arg(axis));
}

void SimulatorAxisParamDialog::loadFromActuators()
{
    const int axis = currentAxis();
    AxisSimParam p = SimulatorSettings::defaultAxisSimParam(axis);
    if (const std::shared_ptr<BaseActuator> a = actuatorOfAxis(axis)) {
        p.axisNumber = axis;
        p.speed = configNumber(*a, QStringLiteral("speed"));
        p.acceleration = configNumber(*a, QStringLiteral("accelerationTime"), QStringLiteral("accelTime"));
        p.deceleration = configNumber(*a, QStringLiteral("decelerationTime"), QStringLiteral("decelTime"));
        p.emergencyDecel = configNumber(*a, QStringLiteral("emergencyDeceleration"), QStringLiteral("emergencyDecel"));
        p.gearNumerator = configNumber(*a, QStringLiteral("electronicGearNumerator"));
        p.gearDenominator = configNumber(*a, QStringLiteral("electronicGearDenominator"));
        spdlog::info("[轴参数] 从执行器 {}({}) 加载轴{} 参数：speed={}, accel={}, decel={}, emer={}, gear={}/{}",
                     a->getName().toStdString(), a->getTypeString().toStdString(), axis, p.speed, p.acceleration,
                     p.deceleration, p.emergencyDecel, p.gearNumerator, p.gearDenominator);
    } else {
        dialogs().information(
            this, QStringLiteral("加载"),
            QStringLiteral("轴%1未在当前执行器配置中找到（顶层执行器和组件内都未找到轴号=%1的执行器），使用默认值填充。"
                           "请确认全局资源管理的执行器Tab/组件Tab中存在对应轴号的执行器。")
                .arg(axis));
    }
    m_work[axis] = p;
    showAxis(axis);
    if (m_simulator)
        m_simulator->logMessage(QStringLiteral("[轴参数] 轴%1已从执行器配置加载/刷新").arg(axis));
}

void SimulatorAxisParamDialog::save()
{
    if (!m_simulator)
        return;
    for (int n = 1; n <= SimulatorSettings::kAxes; ++n)
        if (m_work.contains(n))
            m_simulator->setAxisSimParam(n, m_work.value(n));
    m_simulator->saveAllAxisSimParams();
    m_simulator->syncAxisSimParamsToExecutor();
    const int axis = currentAxis();
    const AxisSimParam p = m_simulator->getAxisSimParam(axis);
    m_simulator->logMessage(QStringLiteral("[轴参数] 已保存（仅仿真内部使用）：轴%1 速度=%2 加速度=%3 减速度=%4 急停减=%5 "
                                           "电子齿轮=%6/%7")
                                .arg(p.axisNumber)
                                .arg(p.speed)
                                .arg(p.acceleration)
                                .arg(p.deceleration)
                                .arg(p.emergencyDecel)
                                .arg(p.gearNumerator)
                                .arg(p.gearDenominator));
    dialogs().information(this, QStringLiteral("保存成功"), QStringLiteral("轴%1参数已保存（仅作用于仿真软件内部）。").arg(axis));
}
