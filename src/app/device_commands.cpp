/*
 * Carries out the add, read, edit and remove commands for registered actuators and sensors, and
 * applies a component's records to its own devices. The public methods pick a template instance by
 * device class; the templates get what differs between the two classes from Side and MemberSide.
 * DeviceCommands changes the device first and its variables second, through createVariable and
 * releaseVariables, which treat a number below 1 as no claim. The component methods check both
 * record lists against the registry before touching either. Commands that return text use an empty
 * string for success.
 */
#include "app/device_commands.h"

#include "app/default_devices.h"
#include "app/resource_panel_rules.h"
#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/base_sensor.h"
#include "resources/component_kinds.h"
#include "resources/device_properties.h"
#include "resources/resource_manager.h"

#include <spdlog/spdlog.h>

#include <vector>

namespace {

using Kind = DeviceVariables::Kind;
// Parameter key of a device's signal type. applyRecord and applyRecordTo write it, and
// removeDevice reads it back to find what to release.
const QString kSignalType = QStringLiteral("plcSignalType");

std::string str(const QString& text)
{
    return text.toStdString();
}

// The log lines of one device variable.
struct VariableLines {
    // Two characters, as releaseVariables cuts the code back out of a variable name with left(2);
    // linesOf would not find a longer or shorter one.
    const char* typeCode;
    // The %1 in an alias is filled by QString::arg, while the {} in the log lines are filled by
    // fmt. Number 3 with kPa gives the alias 轴3物理位置 for the variable Pa3.
    const char* alias;     // when a device is added
    const char* created;   // name, alias
    const char* removed;   // name
    const char* failed;    // name
};

constexpr VariableLines kPa{"Pa", "轴%1物理位置", "Created Pa variable: {} ({})", "Removed Pa variable: {}",
                            "Failed to remove Pa variable: {}"};
constexpr VariableLines kAo{"Ao", "DAC输出值%1", "Created Ao variable: {} ({})", "Removed Ao variable: {}",
                            "Failed to remove Ao variable: {}"};
constexpr VariableLines kAi{"Ai", "原始ADC值%1", "Created Ai variable: {} ({})", "Removed Ai variable: {}",
                            "Failed to remove Ai variable: {}"};
constexpr VariableLines kPe{"Pe", "编码器%1位置", "Created Pe variable: {} ({})", "Removed Pe variable: {}",
                            "Failed to remove Pe variable: {}"};
constexpr VariableLines kSe{"Se", "编码器%1速度", "Created Se variable: {} ({})", "Removed Se variable: {}",
                            "Failed to remove Se variable: {}"};

const VariableLines& linesOf(const QString& typeCode)
{
    for (const VariableLines* lines : {&kPa, &kAo, &kAi, &kPe, &kSe}) {
        if (typeCode == QLatin1String(lines->typeCode))
            return *lines;
    }
    // A code outside the five gets the Pa lines, so the caller always receives a reference to a
    // constant that outlives the call.
    return kPa;
}

// A device kind's variables, in the order they are created and removed.
QList<const VariableLines*> variablesOf(Kind kind)
{
    switch (kind) {
    case Kind::Axis: return {&kPa};
    case Kind::AnalogOutput: return {&kAo};
    case Kind::AnalogInput: return {&kAi};
    case Kind::Encoder: break;
    }
    // Encoder leaves the switch and lands here, because one encoder number stands for two
    // variables: number 4 gives Pe4 and then Se4.
    return {&kPe, &kSe};
}

// The line that tells a kind was found on an added device.
void logDetected(Kind kind, const QString& signalType, int number)
{
    switch (kind) {
    case Kind::Axis:
        spdlog::info("Motor actuator ({}) detected, axisNumber={}", signalType.toStdString(), number);
        return;
    case Kind::AnalogOutput:
        spdlog::info("AO actuator detected, aoIndex={}", number);
        return;
    case Kind::AnalogInput:
        spdlog::info("AI sensor detected, aiIndex={}", number);
        return;
    case Kind::Encoder:
        spdlog::info("ENCODER sensor detected, encoderNumber={}", number);
        return;
    }
}

// The line that tells a number stays claimed by another device.
void logStillClaimed(Kind kind, int number)
{
    switch (kind) {
    case Kind::Axis:
        spdlog::info("Not removing Pa{} because other actuators use the same axis number", number);
        return;
    case Kind::AnalogOutput:
        spdlog::info("Not removing Ao{} because other actuators use the same index", number);
        return;
    case Kind::AnalogInput:
        spdlog::info("Not removing Ai{} because other sensors use the same index", number);
        return;
    case Kind::Encoder:
        spdlog::info("Not removing Pe{} and Se{} because other sensors use the same encoder number", number, number);
        return;
    }
}

// The editable channel: the one variable an edit moves with its device,
// with the alias it gets then and the lines that say why it moved.
struct EditedVariable {
    // Each Side holds one of these. editDevice picks the ForType pair when the claim itself
    // appears or disappears, and the ForNumber pair when the device keeps its claim under another
    // number.
    Kind kind;
    const char* typeCode;
    const char* alias;
    const char* removedForType;     // name
    const char* createdForType;     // name
    const char* removedForNumber;   // name
    const char* createdForNumber;   // name
};

struct DeviceTexts {
    const char* buildFailed;
    const char* idTaken;
    const char* notFound;
    const char* removeFailed;
};

// Left without a general definition, so a device class other than the two specialised below fails
// to compile. Both specialisations have to offer the same member names.
template <typename Device>
struct Side;

template <>
struct Side<BaseActuator> {
    static std::shared_ptr<BaseActuator> build(const DeviceRecord& record)
    {
        const auto type = BaseActuator::stringToActuatorType(DeviceTypeNames::convertActuatorTypeString(record.signalType));
        return BaseActuator::createActuator(type, record.id, record.name);
    }
    static std::shared_ptr<BaseActuator> get(const QString& id) { return ResourceManager::getInstance()->getActuator(id); }
    static bool exists(const QString& id) { return ResourceManager::getInstance()->isActuatorExists(id); }
    static bool enrol(const std::shared_ptr<BaseActuator>& device)
    {
        return ResourceManager::getInstance()->registerActuator(device);
    }
    static bool drop(const QString& id) { return ResourceManager::getInstance()->unregisterActuator(id); }
    static void storeConfig(const QString& id, const QJsonObject& config)
    {
        ResourceManager::getInstance()->setActuatorConfig(id, config);
    }
    static void logToDelete(const QString& signalType, const QJsonObject& config)
    {
        // toInt(0) makes a missing number show as 0, so a motor's line prints aoIndex=0 when its
        // configuration has no such key.
        spdlog::info("Actuator to delete: type={}, axisNumber={}, aoIndex={}", signalType.toStdString(),
                     config.value(QStringLiteral("axisNumber")).toInt(0),
                     config.value(QStringLiteral("aoIndex")).toInt(0));
    }
    static constexpr Kind kinds[] = {Kind::Axis, Kind::AnalogOutput};
    static constexpr EditedVariable edited{Kind::Axis,
                                           "Pa",
                                           "轴%1物理位置",
                                           "Removed Pa variable due to type change: {}",
                                           "Created Pa variable due to type change: {}",
                                           "Removed Pa variable due to axis number change: {}",
                                           "Created Pa variable due to axis number change: {}"};
    static constexpr DeviceTexts texts{"创建执行器失败", "添加执行器失败！可能ID已存在。", "无法获取执行器信息",
                                       "删除执行器失败！"};
    static constexpr const char* noun = "执行器";
};

template <>
struct Side<BaseSensor> {
    static std::shared_ptr<BaseSensor> build(const DeviceRecord& record)
    {
        const auto type = BaseSensor::stringToSensorType(DeviceTypeNames::convertSensorTypeString(record.signalType));
        return BaseSensor::createSensor(type, record.id, record.name);
    }
    static std::shared_ptr<BaseSensor> get(const QString& id) { return ResourceManager::getInstance()->getSensor(id); }
    static bool exists(const QString& id) { return ResourceManager::getInstance()->isSensorExists(id); }
    static bool enrol(const std::shared_ptr<BaseSensor>& device)
    {
        return ResourceManager::getInstance()->registerSensor(device);
    }
    static bool drop(const QString& id) { return ResourceManager::getInstance()->unregisterSensor(id); }
    static void storeConfig(const QString& id, const QJsonObject& config)
    {
        ResourceManager::getInstance()->setSensorConfig(id, config);
    }
    static void logToDelete(const QString& signalType, const QJsonObject& config)
    {
        spdlog::info("Sensor to delete: type={}, aiIndex={}, encoderNumber={}", signalType.toStdString(),
                     config.value(QStringLiteral("aiIndex")).toInt(0),
                     config.value(QStringLiteral("encoderNumber")).toInt(0));
    }
    static constexpr Kind kinds[] = {Kind::AnalogInput, Kind::Encoder};
    // This alias differs from the one in kAi: an Ai variable made by an edit is labelled 模拟量输入2,
    // one made by adding the sensor 原始ADC值2.
    static constexpr EditedVariable edited{Kind::AnalogInput,
                                           "Ai",
                                           "模拟量输入%1",
                                           "Removed Ai variable due to type change: {}",
                                           "Created Ai variable due to type change: {}",
                                           "Removed Ai variable due to index change: {}",
                                           "Created Ai variable due to index change: {}"};
    static constexpr DeviceTexts texts{"创建传感器失败", "添加传感器失败！可能ID已存在。", "无法获取传感器信息",
                                       "删除传感器失败！"};
    static constexpr const char* noun = "传感器";
};

// Reads the kind's number from a configuration. A missing key or a value that is not a whole
// number gives 0, which createVariable and releaseVariables take as no claim.
int numberOf(const QJsonObject& config, Kind kind)
{
    return config.value(DeviceVariables::numberKeyOf(kind)).toInt(0);
}

// Creates one device variable and returns its name; empty when nothing was
// created: a number below 1 claims no variable, an entry of that name is
// taken over as it is, and the store may refuse the entry.
QString createVariable(const char* typeCode, const char* alias, int number)
{
    if (number < 1)
        return QString();
    const QString aliasText = QString::fromUtf8(alias).arg(number);
    if (!DeviceVariables::create(QString::fromLatin1(typeCode), number, aliasText))
        return QString();
    return QString::fromLatin1(typeCode) + QString::number(number);
}

// Releases a number and tells what became of it; `removedLine` replaces the
// plain removal line where an edit gives its reason.
void releaseVariables(Kind kind, int number, const QString& exceptDeviceId, const char* removedLine = nullptr)
{
    if (number < 1)
        return;
    const DeviceVariables::Release outcome = DeviceVariables::release(kind, number, exceptDeviceId);
    if (outcome.claimed) {
        logStillClaimed(kind, number);
        return;
    }
    for (const QString& name : outcome.removed) {
        // An encoder may free Pe and Se together, so the line is chosen for each name: Se4 is cut
        // to Se and finds kSe. A removedLine given by an edit takes precedence over that choice.
        const char* line = removedLine ? removedLine : linesOf(name.left(2)).removed;
        spdlog::info(fmt::runtime(line), name.toStdString());
    }
    for (const QString& name : outcome.missing)
        spdlog::warn(fmt::runtime(linesOf(name.left(2)).failed), name.toStdString());
}

template <typename Device>
void applyRecord(Device& device, const DeviceRecord& record)
{
    device.setDescription(record.description);
    device.setEnabled(record.enabled);
    device.setParameter(kSignalType, record.signalType);
}

template <typename Device>
QString addDevice(const DeviceRecord& record)
{
    using S = Side<Device>;
    std::shared_ptr<Device> device = S::build(record);
    if (!device)
        return QString::fromUtf8(S::texts.buildFailed);
    applyRecord(*device, record);
    device->setConfig(record.config);
    mirrorParametersIntoConfig(*device);
    if (record.hasStateConfig)
        device->setStateConfig(record.stateConfig);
    // A registration under a taken id would replace the registered device.
    if (S::exists(record.id) || !S::enrol(device))
        return QString::fromUtf8(S::texts.idTaken);
    // The device is registered from here on. A variable that cannot be created below loses its log
    // line but does not undo the add or change the result.
    spdlog::info("添加新{}: {} ({}), PLC类型: {}", S::noun, str(record.name), str(record.id), str(record.signalType));
    for (Kind kind : S::kinds) {
        if (!DeviceVariables::isClaimingType(kind, record.signalType))
            continue;
        const int number = numberOf(record.config, kind);
        logDetected(kind, record.signalType, number);
        // Encoder number 2 passes here twice and gives Pe2 with the alias 编码器2位置, then Se2 with
        // 编码器2速度.
        for (const VariableLines* lines : variablesOf(kind)) {
            const QString name = createVariable(lines->typeCode, lines->alias, number);
            if (!name.isEmpty())
                spdlog::info(fmt::runtime(lines->created), str(name), str(QString::fromUtf8(lines->alias).arg(number)));
        }
    }
    return QString();
}

// Copies the registered device into the caller's record, which must not be null. When the id is
// unknown the record is left as it was.
template <typename Device>
bool readDevice(const QString& id, DeviceRecord* record)
{
    const std::shared_ptr<Device> device = Side<Device>::get(id);
    if (!device)
        return false;
    record->id = device->getId();
    record->name = device->getName();
    record->signalType = DeviceListOrder::signalTypeOf(*device);
    record->description = device->getDescription();
    record->config = device->getConfig();
    record->enabled = device->isEnabled();
    record->hasStateConfig = device->hasStateConfig();
    // Without a state configuration the record's stateConfig keeps what the caller had put there,
    // so hasStateConfig has to be tested before it is used.
    if (record->hasStateConfig)
        record->stateConfig = device->getStateConfig();
    return true;
}

template <typename Device>
QString editDevice(const QString& id, const DeviceRecord& record)
{
    using S = Side<Device>;
    const std::shared_ptr<Device> device = S::get(id);
    if (!device)
        return QString::fromUtf8(S::texts.notFound);
    const EditedVariable& moved = S::edited;
    // The old type and number are taken before any setter runs; applyRecord and storeConfig below
    // overwrite both, and the variable to release could then no longer be found.
    const QString oldType = DeviceListOrder::signalTypeOf(*device);
    const int oldNumber = numberOf(device->getConfig(), moved.kind);

    device->setName(record.name);
    applyRecord(*device, record);
    S::storeConfig(id, record.config);
    // Also the settings of the device's former kind, which its parameters
    // keep and a reopened project would show in its configuration.
    mirrorParametersIntoConfig(*device);
    // A record without a state configuration removes the one the device held before instead of
    // keeping it.
    if (record.hasStateConfig)
        device->setStateConfig(record.stateConfig);
    else
        device->clearStateConfig();

    const int newNumber = numberOf(record.config, moved.kind);
    // For an axis going from 2 to 5 both flags are true, so numberChanged holds, Pa2 is released
    // and Pa5 created. A change between two claiming types with the same number sets neither
    // change flag, and the variable stays.
    const bool oldClaims = DeviceVariables::isClaimingType(moved.kind, oldType);
    const bool newClaims = DeviceVariables::isClaimingType(moved.kind, record.signalType);
    // The type decides first; a number change counts only within the kind.
    const bool typeChanged = oldClaims != newClaims;
    // Needs both claims: when only one side claims, typeChanged already covers it, and when
    // neither does, the numbers belong to no variable of this kind.
    const bool numberChanged = oldClaims && newClaims && oldNumber != newNumber;
    if (typeChanged || numberChanged) {
        // Release comes first. If another device shares the old number, the old variable stays and
        // the new one is still created.
        if (oldClaims)
            releaseVariables(moved.kind, oldNumber, id, typeChanged ? moved.removedForType : moved.removedForNumber);
        if (newClaims) {
            // A number below 1 comes back as an empty name, so an edit from axis 2 to axis 0
            // releases the old variable and creates none.
            const QString name = createVariable(moved.typeCode, moved.alias, newNumber);
            if (!name.isEmpty())
                spdlog::info(fmt::runtime(typeChanged ? moved.createdForType : moved.createdForNumber), str(name));
        }
    }
    spdlog::info("编辑{}: {} ({}), PLC类型: {}", S::noun, str(record.name), str(id), str(record.signalType));
    return QString();
}

// Works in the order read, unregister, release. Releasing first would take away the variables of a
// device whose removal is then refused.
template <typename Device>
QString removeDevice(const QString& id, const QString& shownName)
{
    using S = Side<Device>;
    // What the device claimed, read before it goes; no kind-name fallback.
    QString signalType;
    // Held by value so that it outlives the device, which may be gone once S::drop has run.
    QJsonObject config;
    if (const std::shared_ptr<Device> device = S::get(id)) {
        signalType = device->getParameter(kSignalType, QString()).toString();
        config = device->getConfig();
    }
    S::logToDelete(signalType, config);
    if (!S::drop(id))
        return QString::fromUtf8(S::texts.removeFailed);
    spdlog::info("删除{}: {} ({})", S::noun, str(shownName), str(id));
    for (Kind kind : S::kinds) {
        if (DeviceVariables::isClaimingType(kind, signalType))
            releaseVariables(kind, numberOf(config, kind), id);
    }
    return QString();
}

} // namespace

// The class known at run time selects the template instance here and in the three methods below; a
// value other than Actuator goes to the sensor side.
QString DeviceCommands::add(DeviceClass deviceClass, const DeviceRecord& record)
{
    return deviceClass == DeviceClass::Actuator ? addDevice<BaseActuator>(record) : addDevice<BaseSensor>(record);
}

bool DeviceCommands::read(DeviceClass deviceClass, const QString& id, DeviceRecord* record)
{
    return deviceClass == DeviceClass::Actuator ? readDevice<BaseActuator>(id, record)
                                                : readDevice<BaseSensor>(id, record);
}

QString DeviceCommands::edit(DeviceClass deviceClass, const QString& id, const DeviceRecord& record)
{
    return deviceClass == DeviceClass::Actuator ? editDevice<BaseActuator>(id, record)
                                                : editDevice<BaseSensor>(id, record);
}

QString DeviceCommands::remove(DeviceClass deviceClass, const QString& id, const QString& shownName)
{
    return deviceClass == DeviceClass::Actuator ? removeDevice<BaseActuator>(id, shownName)
                                                : removeDevice<BaseSensor>(id, shownName);
}

// --- components ----------------------------------------------------------------

std::shared_ptr<BaseComponent> ComponentCommands::build(const QString& typeCode, const QString& id, const QString& name)
{
    if (typeCode == QStringLiteral("ELECTRIC_SLIDE"))
        return std::make_shared<ElectricSlideComponent>(id, name);
    if (typeCode == QStringLiteral("ROBOT_ARM"))
        return std::make_shared<RobotArmComponent>(id, name);
    if (typeCode == QStringLiteral("CONVEYOR_BELT"))
        return std::make_shared<ConveyorBeltComponent>(id, name);
    if (typeCode == QStringLiteral("DATA_PIPELINE"))
        return std::make_shared<DataPipelineComponent>(id, name);
    return nullptr;
}

bool ComponentCommands::applyPipeline(BaseComponent& component, const PipelineFields& fields)
{
    // The cast gives null for other component classes, and the method returns before a field is
    // set. A pipeline has all five fields overwritten, empty ones included.
    auto* pipeline = qobject_cast<DataPipelineComponent*>(&component);
    if (!pipeline)
        return false;
    pipeline->setDataHead(fields.head);
    pipeline->setDataTail(fields.tail);
    pipeline->setDataLocation(fields.location);
    pipeline->setPipeEmptyFlag(fields.emptyFlag);
    pipeline->setDataType(fields.dataType);
    return true;
}

namespace {

// One side of a component's device lists.
template <typename Device>
struct MemberSide;

// Counterpart of Side for devices that belong to a component. A member is held in two places, the
// component's list and the registry: attach and detach serve the first, enrol and drop the second.
template <>
struct MemberSide<BaseActuator> {
    static QStringList ids(const BaseComponent& c) { return c.getActuatorIds(); }
    static std::shared_ptr<BaseActuator> member(const BaseComponent& c, const QString& id) { return c.getActuator(id); }
    static std::shared_ptr<BaseActuator> build(const ComponentCommands::DeviceConfig& r)
    {
        // The record's signal type is passed unchanged, as the component
        // dialog names its devices' kinds.
        return BaseActuator::createActuator(BaseActuator::stringToActuatorType(r.type), r.id, r.name);
    }
    static void attach(BaseComponent& c, const std::shared_ptr<BaseActuator>& d) { c.addActuator(d); }
    static void detach(BaseComponent& c, const QString& id) { c.removeActuator(id); }
    static bool enrol(const std::shared_ptr<BaseActuator>& d) { return ResourceManager::getInstance()->registerActuator(d); }
    static void drop(const QString& id) { ResourceManager::getInstance()->unregisterActuator(id); }
    static bool registered(const QString& id) { return ResourceManager::getInstance()->isActuatorExists(id); }
    static constexpr const char* taken = "执行器ID已被组件外的设备使用：%1";
    static constexpr const char* added = "组件 {} 添加执行器: {} ({})";
    static constexpr const char* removed = "组件 {} 删除执行器: {}";
};

template <>
struct MemberSide<BaseSensor> {
    static QStringList ids(const BaseComponent& c) { return c.getSensorIds(); }
    static std::shared_ptr<BaseSensor> member(const BaseComponent& c, const QString& id) { return c.getSensor(id); }
    static std::shared_ptr<BaseSensor> build(const ComponentCommands::DeviceConfig& r)
    {
        return BaseSensor::createSensor(BaseSensor::stringToSensorType(r.type), r.id, r.name);
    }
    static void attach(BaseComponent& c, const std::shared_ptr<BaseSensor>& d) { c.addSensor(d); }
    static void detach(BaseComponent& c, const QString& id) { c.removeSensor(id); }
    static bool enrol(const std::shared_ptr<BaseSensor>& d) { return ResourceManager::getInstance()->registerSensor(d); }
    static void drop(const QString& id) { ResourceManager::getInstance()->unregisterSensor(id); }
    static bool registered(const QString& id) { return ResourceManager::getInstance()->isSensorExists(id); }
    static constexpr const char* taken = "传感器ID已被组件外的设备使用：%1";
    static constexpr const char* added = "组件 {} 添加传感器: {} ({})";
    static constexpr const char* removed = "组件 {} 删除传感器: {}";
};

// Finds the first record that would take over a device the component does not own. If the
// component has A1 and the records list A1 and A2, A1 passes as its own, and A2 is refused when
// the registry already knows it.
template <typename Device>
QString foreignId(const BaseComponent& component, const QList<ComponentCommands::DeviceConfig>& records)
{
    using M = MemberSide<Device>;
    const QStringList own = M::ids(component);
    for (const auto& record : records) {
        if (!own.contains(record.id) && M::registered(record.id))
            return QString::fromUtf8(M::taken).arg(record.id);
    }
    return QString();
}

template <typename Device>
void applyRecordTo(Device& device, const ComponentCommands::DeviceConfig& record)
{
    device.setDescription(record.description);
    device.setEnabled(record.enabled);
    device.setConfig(record.config);
    device.setParameter(kSignalType, record.type);
    // A member given another kind keeps its former kind's settings among its
    // parameters; a reopened project would show them in its configuration.
    mirrorParametersIntoConfig(device);
    if (record.hasStateConfig)
        device.setStateConfig(record.stateConfig);
}

// Brings the component's members in line with the records, matching by id. With members A1 and A2
// and records for A2 and A3, A2 is updated, A3 is built and attached, and A1 is detached and
// unregistered.
template <typename Device>
void applyMembers(BaseComponent& component, const QList<ComponentCommands::DeviceConfig>& records)
{
    using M = MemberSide<Device>;
    // A snapshot from before the changes: attach adds devices to the component during the loop,
    // and the removal pass must look at the former members only.
    const QStringList oldIds = M::ids(component);
    QStringList kept;
    for (const auto& record : records) {
        // Noted before the build or lookup can fail, so a former member named in a record is not
        // removed by the second pass even when its record was skipped.
        kept << record.id;
        if (!oldIds.contains(record.id)) {
            std::shared_ptr<Device> device = M::build(record);
            if (!device)
                continue;
            // The values go in before attach and enrol, so the component and the registry both
            // receive a finished device.
            applyRecordTo(*device, record);
            M::attach(component, device);
            M::enrol(device);
            spdlog::info(fmt::runtime(M::added), str(component.getId()), str(record.name), str(record.id));
            continue;
        }
        // An existing member keeps its object, so holders of a pointer to it see the new values. A
        // record with another type changes the stored type parameter, not the object's class.
        const std::shared_ptr<Device> device = M::member(component, record.id);
        if (!device)
            continue;
        device->setName(record.name);
        applyRecordTo(*device, record);
        M::enrol(device);   // the same object again: the registry takes its flag and configuration
    }
    // Former members with no record go last. Both steps are needed: detach takes the id out of the
    // component, drop takes it out of the registry. An empty record list removes all former
    // members of this device class.
    for (const QString& id : oldIds) {
        if (kept.contains(id))
            continue;
        M::detach(component, id);
        M::drop(id);
        spdlog::info(fmt::runtime(M::removed), str(component.getId()), str(id));
    }
}

} // namespace

QString ComponentCommands::foreignDeviceRefusal(const BaseComponent& component, const QList<DeviceConfig>& actuators,
                                                const QList<DeviceConfig>& sensors)
{
    // Actuators are checked first, and a refusal there hides one on the sensor side; the text
    // names a single id.
    const QString refusal = foreignId<BaseActuator>(component, actuators);
    return refusal.isEmpty() ? foreignId<BaseSensor>(component, sensors) : refusal;
}

QString ComponentCommands::applyDevices(BaseComponent& component, const QList<DeviceConfig>& actuators,
                                        const QList<DeviceConfig>& sensors)
{
    // Both lists are checked before either is applied. With a check per list, a refused sensor
    // would leave the actuators already changed.
    if (const QString refusal = foreignDeviceRefusal(component, actuators, sensors); !refusal.isEmpty())
        return refusal;
    applyMembers<BaseActuator>(component, actuators);
    applyMembers<BaseSensor>(component, sensors);
    return QString();
}

void ComponentCommands::applyLayout(BaseComponent& component, const QJsonObject& layout)
{
    if (layout.isEmpty())
        return;
    // Read, extended and written back as a whole, so the other configuration keys are kept and an
    // earlier layout under the same key is replaced.
    QJsonObject config = component.getConfig();
    config.insert(QStringLiteral("graphicalConfig"), layout);
    component.setConfig(config);
    spdlog::info("保存图形化配置到组件 {}", str(component.getId()));
}
