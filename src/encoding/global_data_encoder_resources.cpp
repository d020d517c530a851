// The resource modules of the program image: data pipelines, sensors,
// actuators, node trigger headers, the variable-type Modbus mapping and the
// system parameter module.
#include "encoding/global_data_encoder.h"

#include "encoding/image_crc32.h"
#include "encoding/pipeline_record.h"
#include "encoding/variable_type_mapping.h"
#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/base_sensor.h"
#include "resources/component_kinds.h"
#include "resources/resource_manager.h"
#include "variables/typed_variable_manager.h"

#include <QMap>

#include <algorithm>
#include <exception>

namespace img = encoding::image;

namespace {

int sensorOrder(const QString& signalType)
{
    static const QMap<QString, int> kOrder = {
        {QStringLiteral("DI"), 1}, {QStringLiteral("AI"), 2}, {QStringLiteral("ENCODER"), 3}};
    return kOrder.value(signalType, 4);
}

int actuatorOrder(const QString& signalType)
{
    static const QMap<QString, int> kOrder = {{QStringLiteral("DO"), 1},
                                              {QStringLiteral("AO"), 2},
                                              {QStringLiteral("STEPPER"), 3},
                                              {QStringLiteral("SERVO"), 4},
                                              {QStringLiteral("ETHERCAT"), 5}};
    return kOrder.value(signalType, 10);
}

// The last piece of "actuator_motor_3" as a number; 0 without one.
int trailingNumber(const QString& id)
{
    if (!id.contains(QLatin1Char('_')))
        return 0;
    bool ok = false;
    const int n = id.section(QLatin1Char('_'), -1).toInt(&ok, 10);
    return ok ? n : 0;
}


// Numbers every device of the sorted list from 1 and appends its record.
// A device that throws, or whose record is empty because a field did not
// fit, is reported; an empty record still uses up its index.
// `failure` is the message of a device that failed: %1 its index, %2 its
// name, %3 the reason.
template <typename Device>
int appendDeviceRecords(const QList<std::shared_ptr<Device>>& devices, const QString& failure, QByteArray& out,
                        QStringList& errors)
{
    int placed = 0;
    int index = 1;
    for (const auto& device : devices) {
        if (!device)
            continue;
        try {
            const QByteArray record = device->generateDataEncoding(index);
            if (!record.isEmpty()) {
                out.append(record);
                ++placed;
            } else {
                errors.append(failure.arg(QString::number(index), device->getName(),
                                          QStringLiteral("记录为空（字段超出范围）")));
            }
            ++index;
        } catch (const std::exception& e) {
            errors.append(failure.arg(QString::number(index), device->getName(), QString::fromUtf8(e.what())));
        }
    }
    return placed;
}

} // namespace

int GlobalDataEncoder::generateResourceEncodings()
{
    pipelineEncodings.clear();
    sensorEncodings.clear();
    actuatorEncodings.clear();
    triggerHeaderEncodings.clear();
    sensorCount = 0;
    actuatorCount = 0;
    totalResourceBytes = 0;

    generatePipelineEncodings();
    generateSensorEncodings();
    generateActuatorEncodings();
    generateNodeTriggerHeaderEncodings();
    generateVariableTypeModbusMapping();

    totalResourceBytes = int(pipelineEncodings.size() + commInterfaceEncodings.size() + sensorEncodings.size()
                             + actuatorEncodings.size() + triggerHeaderEncodings.size()
                             + modbusMappingEncodings.size());
    return totalResourceBytes;
}

void GlobalDataEncoder::generatePipelineEncodings()
{
    pipelineEncodings.clear();
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return;
    QMap<int, QString> numbersUsed;   // pipeline number -> name of the first pipeline
    for (const std::shared_ptr<BaseComponent>& component : registry->getAllComponents()) {
        if (!component || component->getType() != BaseComponent::ComponentType::DATA_PIPELINE)
            continue;
        const auto* pipeline = dynamic_cast<const DataPipelineComponent*>(component.get());
        if (!pipeline)
            continue;
        const QString name = pipeline->getName();
        const int n = encoding::pipelineNumber(name);
        if (numbersUsed.contains(n))
            validationErrors.append(QStringLiteral("数据管道 %1 与 %2 的管道编号 %3 重复")
                                        .arg(numbersUsed.value(n), name, QString::number(n)));
        else
            numbersUsed.insert(n, name);
        if (n > 0xFF)
            validationErrors.append(QStringLiteral("数据管道 %1: 管道编号 %2 超出1字节范围 (0-255)").arg(name, QString::number(n)));

        const encoding::PipelineRecord record = encoding::buildPipelineRecord(
            {name, pipeline->getDataType(), pipeline->getDataHead(), pipeline->getDataTail(),
             pipeline->getDataLocation(), pipeline->getPipeEmptyFlag()});
        const std::pair<const char*, const encoding::VariableReference*> refs[] = {
            {"数据头", &record.head}, {"数据尾", &record.tail}, {"数据位置", &record.location}};
        for (const auto& [label, ref] : refs) {
            if (ref->number < 0 || ref->number > 0xFFFF)
                validationErrors.append(QStringLiteral("数据管道 %1: %2变量编号 %3 超出2字节范围 (0-65535)")
                                            .arg(name, QString::fromUtf8(label), QString::number(ref->number)));
        }
        const int emptyNumber = record.emptyFlagNumber;
        if (emptyNumber < 0 || emptyNumber > 0xFFFF)
            validationErrors.append(
                QStringLiteral("数据管道 %1: 管道空标志编号 %2 超出2字节范围 (0-65535)").arg(name, QString::number(emptyNumber)));
        const QByteArray& entry = record.bytes;
        pipelineEncodings.append(entry);
    }
}

void GlobalDataEncoder::generateSensorEncodings()
{
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return;
    QList<std::shared_ptr<BaseSensor>> sensors = registry->getAllSensors();
    if (sensors.isEmpty())
        return;
    auto order = [](const std::shared_ptr<BaseSensor>& s) {
        return s ? sensorOrder(s->getParameter(QStringLiteral("plcSignalType"), QStringLiteral("DI")).toString()) : 0;
    };
    std::stable_sort(sensors.begin(), sensors.end(),
                     [&](const auto& a, const auto& b) { return order(a) < order(b); });
    sensorCount += appendDeviceRecords(sensors, QStringLiteral("传感器 %1 (%2) 编码失败: %3"), sensorEncodings,
                                       validationErrors);
}

void GlobalDataEncoder::generateActuatorEncodings()
{
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return;
    QList<std::shared_ptr<BaseActuator>> actuators = registry->getAllActuators();
    if (actuators.isEmpty())
        return;
    struct Key {
        QString signal;
        int order = 0;
        int axis = 0;
        int trailing = 0;
    };
    QHash<const BaseActuator*, Key> keys;
    for (const auto& a : actuators) {
        if (!a)
            continue;
        Key key;
        key.signal = a->getParameter(QStringLiteral("plcSignalType"), QString()).toString();
        if (key.signal.isEmpty())
            key.signal = a->getTypeString();
        key.order = actuatorOrder(key.signal);
        key.axis = a->getConfigValue(QStringLiteral("axisNumber"), 1).toInt();
        key.trailing = trailingNumber(a->getId());
        keys.insert(a.get(), key);
    }
    std::stable_sort(actuators.begin(), actuators.end(), [&](const auto& a, const auto& b) {
        const Key ka = keys.value(a.get());
        const Key kb = keys.value(b.get());
        if (ka.order != kb.order)
            return ka.order < kb.order;
        if (ka.signal == QLatin1String("ETHERCAT") && kb.signal == QLatin1String("ETHERCAT"))
            return ka.axis < kb.axis;
        return ka.trailing < kb.trailing;
    });
    actuatorCount += appendDeviceRecords(actuators, QStringLiteral("执行器 %1 (%2) 编码失败: %3"), actuatorEncodings,
                                         validationErrors);
}

void GlobalDataEncoder::generateNodeTriggerHeaderEncodings()
{
    triggerHeaderEncodings.clear();
    for (auto it = nodeTriggerHeaders.cbegin(); it != nodeTriggerHeaders.cend(); ++it) {
        if (it->isEmpty())
            continue;
        for (const QString& line : img::instructionLines(*it))
            triggerHeaderEncodings.append(img::encodeCSVLineToBinary(line));
    }
}

void GlobalDataEncoder::generateVariableTypeModbusMapping()
{
    modbusMappingEncodings = img::buildVariableTypeModbusMapping(TypedVariableManager::getInstance(), &validationErrors);
}

QByteArray GlobalDataEncoder::encodeSystemParameterModule() const
{
    QByteArray out;
    const std::shared_ptr<const encoding::EncodableProject> current = scene.lock();
    if (current && static_cast<unsigned>(current->powerOnRestoreRegister()) <= 999u) {
        img::writeUInt16BE(out, current->powerOnRestoreRegister());
        return out;
    }
    out.append(char(0xFF));
    out.append(char(0xFF));
    return out;
}
