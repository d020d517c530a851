#include "resource_dialogs/resource_selection.h"

#include "graph/node_node.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <type_traits>

namespace resourceselection {

namespace {

const QString kSignalTypeKey = QStringLiteral("plcSignalType");

bool isAnalogueInput(const BaseSensor& sensor)
{
    return sensor.getParameter(kSignalTypeKey).toString() == QLatin1String("AI");
}

int aiIndexOf(const BaseSensor& sensor)
{
    const QJsonValue value = sensor.getConfig().value(QLatin1String("aiIndex"));
    const double number = value.toDouble(0);
    return value.isDouble() && number == static_cast<int>(number) ? static_cast<int>(number) : 0;
}

template <class Device>
DeviceRow rowOf(const Device& device)
{
    DeviceRow row;
    row.id = device.getId();
    row.name = device.getName();
    row.typeName = device.getTypeString();
    row.enabled = device.isEnabled();
    if constexpr (std::is_same_v<Device, BaseSensor>)
        row.value = device.getCurrentValue().toString();
    return row;
}

} // namespace

QList<DeviceRow> actuatorRows(const ResourceManager& registry)
{
    QList<DeviceRow> rows;
    for (const QString& id : registry.getActuatorIds()) {
        const std::shared_ptr<BaseActuator> actuator = registry.getActuator(id);
        if (actuator)
            rows.append(rowOf(*actuator));
    }
    return rows;
}

QList<DeviceRow> sensorRows(const ResourceManager& registry)
{
    QList<std::pair<int, DeviceRow>> inputs;
    QList<DeviceRow> others;
    for (const QString& id : registry.getSensorIds()) {
        const std::shared_ptr<BaseSensor> sensor = registry.getSensor(id);
        if (!sensor)
            continue;
        if (isAnalogueInput(*sensor))
            inputs.append({aiIndexOf(*sensor), rowOf(*sensor)});
        else
            others.append(rowOf(*sensor));
    }
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    QList<DeviceRow> rows;
    for (const auto& input : inputs)
        rows.append(input.second);
    rows.append(others);
    return rows;
}

bool rowMatches(const DeviceRow& row, const QString& typeFilter, const QString& searchText)
{
    if (!typeFilter.isEmpty() && row.typeName != typeFilter)
        return false;
    const QString search = searchText.trimmed();
    return search.isEmpty() || row.name.contains(search, Qt::CaseInsensitive)
           || row.id.contains(search, Qt::CaseInsensitive);
}

QString enabledText(bool enabled)
{
    return enabled ? QStringLiteral("启用") : QStringLiteral("禁用");
}

void DeviceChoice::updateFromShown(const QStringList& shown, const QStringList& selectedShown)
{
    if (!m_multi) {
        // The one selected device stays selected while a filter hides it;
        // a row chosen among the shown ones replaces it.
        const bool hiddenChoice = m_selected.size() == 1 && !shown.contains(m_selected.first());
        if (!selectedShown.isEmpty())
            m_selected = selectedShown.mid(0, 1);
        else if (!hiddenChoice)
            m_selected.clear();
        return;
    }
    QStringList next;
    for (const QString& id : std::as_const(m_selected)) {
        if (!shown.contains(id) || selectedShown.contains(id))
            next.append(id);
    }
    for (const QString& id : selectedShown) {
        if (!next.contains(id))
            next.append(id);
    }
    m_selected = next;
}

void DeviceChoice::keepOnly(const QStringList& stillThere)
{
    m_selected.erase(std::remove_if(m_selected.begin(), m_selected.end(),
                                    [&](const QString& id) { return !stillThere.contains(id); }),
                     m_selected.end());
}

QString DeviceChoice::currentId() const
{
    return m_selected.size() == 1 ? m_selected.first() : QString();
}

AppliedReferences applyToNode(Node& node, const DeviceChoice& actuators, const DeviceChoice& sensors)
{
    AppliedReferences applied;
    for (const QString& id : actuators.selected()) {
        if (node.addActuatorReference(id, actuators.aliasOf(id)))
            ++applied.actuators;
        else
            applied.refusedActuators.append(id);
    }
    for (const QString& id : sensors.selected()) {
        if (node.addSensorReference(id, sensors.aliasOf(id)))
            ++applied.sensors;
        else
            applied.refusedSensors.append(id);
    }
    return applied;
}

QString appliedMessage(const QString& nodeTitle, const AppliedReferences& applied)
{
    QString text = QStringLiteral("已为节点 '%1' 添加 %2 个执行器和 %3 个传感器引用")
                       .arg(nodeTitle, QString::number(applied.actuators), QString::number(applied.sensors));
    const QStringList refused = applied.refusedActuators + applied.refusedSensors;
    if (!refused.isEmpty())
        text += QStringLiteral("\n未添加（设备未注册或ID无效）: %1").arg(refused.join(QStringLiteral(", ")));
    return text;
}

QString summaryText(int actuators, int sensors, const Node* node)
{
    QString text = QStringLiteral("共选择 %1 个执行器和 %2 个传感器").arg(actuators).arg(sensors) + QLatin1Char('\n');
    if (node)
        text += QStringLiteral("将应用到节点: %1").arg(node->getTitle());
    return text;
}

QString proposedDeviceId(const QString& prefix, qint64 msecsSinceEpoch)
{
    return QStringLiteral("%1_%2").arg(prefix).arg(msecsSinceEpoch % 10000);
}

bool isDeviceIdTaken(const ResourceManager& registry, const QString& id)
{
    return registry.isActuatorExists(id) || registry.isSensorExists(id);
}

QString idTakenMessage(const QString& id)
{
    return QStringLiteral("设备ID '%1' 已被使用，请换一个ID").arg(id);
}

} // namespace resourceselection
